#pragma once
// One HTTP exchange over libcurl: method, URL, headers, body and authentication in; status, headers
// and body out. Every call has a connect and a total time-out; https checks the peer's certificate
// and name; plain http goes only to the local machine unless a request allows it. A call that gets
// no answer raises HttpError saying, in Portuguese, what was asked and what happened; an answer of
// any status is returned. No credential, token or Authorization header ever appears in an error text.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/exceptions.h"

namespace net {

enum class HttpMethod { Get, Post, Put, Delete, Patch };
const char* MethodName(HttpMethod method);

enum class AuthKind { None, Basic, Bearer };
struct HttpAuth {
  AuthKind kind = AuthKind::None;
  std::string user, password;  // Basic
  std::string token;           // Bearer
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;  // absolute; path and query already encoded (see url.h)
  HttpHeaders headers;
  bool hasBody = false;  // a body, even an empty one, is sent as given
  std::string body;
  HttpAuth auth;
  int connectTimeoutMs = 5000;  // a person waits for it
  int timeoutMs = 30000;        // the whole exchange
  bool followRedirects = true;
  int maxRedirects = 5;
  size_t maxReplyBytes = 4u << 20;  // a longer reply is refused, not read to the end
  bool allowPlainHttp = false;      // plain http to a host other than the local machine
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // of the final answer, after redirects
  std::string body;
  // The first header of that name (any letter case), empty when none.
  std::string Header(const std::string& name) const;
};

// What kept an answer from coming.
enum class HttpFailure {
  NotSent,         // refused before sending (scheme, plain http outside the machine)
  Refused,         // the peer refused the connection, or could not be reached
  ConnectTimeout,  // no connection within the connect time-out
  Timeout,         // no whole answer within the request's time-out
  Closed,          // the peer closed or reset the connection without a whole answer
  TooLarge,        // the reply passed the size limit
  Tls,             // the secure connection failed (certificate, protocol)
  Other,
};

// No answer: refused, reset, timed out, a TLS or name failure, a reply over the size limit, or a
// request refused before sending. The message names the method and the URL, then the reason.
class HttpError : public core::Exception {
 public:
  explicit HttpError(const std::string& message, HttpFailure kind = HttpFailure::Other, std::string reason = {})
      : core::Exception(message), kind_(kind), reason_(reason.empty() ? message : std::move(reason)) {}
  HttpFailure Kind() const { return kind_; }
  // The reason alone, in words ("tempo esgotado após 30 s", "conexão recusada").
  const std::string& Reason() const { return reason_; }

 private:
  HttpFailure kind_;
  std::string reason_;
};

// "30 s", "0,8 s"; "4 MB", "512 KB", "1000 bytes": the limits as the messages give them.
std::string SecondsText(int milliseconds);
std::string BytesText(size_t bytes);
// The start of a peer's reply on one line, cut at a character, for a message ("..." when cut).
std::string ReplyExcerpt(const std::string& body, size_t maxBytes = 300);

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse Send(const HttpRequest& request);
};

}  // namespace net
