/*
 * Sends one HTTP request through its own libcurl handle and turns the outcome into an HttpResponse
 * or an HttpError. Send checks the scheme and host first, then sets the handle's options and
 * blocks while the transfer runs. Meanwhile curl hands header lines to OnHeader and pieces of the
 * body to OnBody, and both write into the one Transfer on Send's stack. Afterwards Send maps
 * curl's result code to a failure kind and a Portuguese reason, or moves the collected response
 * out.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>

#include "platform/net/url.h"

namespace net {

const char* MethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
    case HttpMethod::Patch: return "PATCH";
  }
  // Reached only by a value outside the enum; the switch covers every declared method.
  return "GET";
}

std::string HttpResponse::Header(const std::string& name) const {
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can hold.
  auto same = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  };
  for (const auto& [n, v] : headers)
    if (same(n, name)) return v;
  return {};
}

std::string SecondsText(int milliseconds) {
  if (milliseconds % 1000 == 0) return std::to_string(milliseconds / 1000) + " s";
  // Adding 1000 and dropping the first digit keeps the leading zeros of the fraction: 1050 gives
  // "1," and "050", then "1,05 s" once the end zeros go. The remainder is not zero here, so the
  // trimming stops at a digit before it reaches the comma.
  std::string text = std::to_string(milliseconds / 1000) + "," + std::to_string(1000 + milliseconds % 1000).substr(1);
  while (text.back() == '0') text.pop_back();
  return text + " s";
}

std::string BytesText(size_t bytes) {
  // A unit is used only when it divides exactly, so the limit is never rounded: 1536 stays "1536
  // bytes". The lower bound keeps 0 from reading "0 MB".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string ReplyExcerpt(const std::string& body, size_t maxBytes) {
  // A cut inside a UTF-8 character moves back to its first byte. With "aé" (61 C3 A9) and a
  // maximum of 2, byte 2 is a continuation byte, so the end becomes 1 and the result is "a...".
  size_t end = std::min(body.size(), maxBytes);
  while (end > 0 && end < body.size() && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
  std::string out = body.substr(0, end);
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (end < body.size()) out += "...";
  return out;
}

namespace {

// call_once lets several threads make their first request together while curl's global setup still
// runs once.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  HttpResponse response;
  size_t limit = 0;
  bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the stored body never passes the limit; a body of exactly the
  // limit is accepted.
  if (t->response.body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->response.body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // curl calls this for every header line, status lines included, so each new status line discards
  // the headers of the answer before it.
  if (line.rfind("HTTP/", 0) == 0) {
    t->response.headers.clear();  // a new answer (after a redirect or a 100 Continue)
  } else if (size_t colon = line.find(':'); colon != std::string::npos) {
    // The blanks after the colon are skipped; a header with nothing after them is kept with an
    // empty value. The blank line that ends the headers has no colon and adds nothing.
    size_t value = line.find_first_not_of(" \t", colon + 1);
    t->response.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
  }
  return n;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

HttpResponse HttpClient::Send(const HttpRequest& request) {
  const std::string what = std::string(MethodName(request.method)) + " " + UrlForMessage(request.url);
  // Builds the error without throwing it. The default kind, NotSent, serves the failures raised
  // before the transfer starts; later ones name their own kind.
  auto fail = [&what](const std::string& why, HttpFailure kind = HttpFailure::NotSent) -> HttpError {
    return HttpError(what + ": " + why, kind, why);
  };
  const std::string scheme = UrlScheme(request.url);
  if (scheme != "http" && scheme != "https") throw fail("só endereços http e https são aceitos");
  const bool loopback = IsLoopbackHost(UrlHost(request.url));
  if (scheme == "http" && !loopback && !request.allowPlainHttp)
    throw fail("http sem criptografia só é aceito na máquina local; use https");

  GlobalInit();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw fail("a biblioteca HTTP não pôde iniciar a transferência");
  CURL* c = curl.get();
  Transfer t;
  t.limit = request.maxReplyBytes;
  char errors[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may not leave https for plain http (except on the local machine).
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);

  switch (request.method) {
    case HttpMethod::Get: curl_easy_setopt(c, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Post: curl_easy_setopt(c, CURLOPT_POST, 1L); break;
    // This replaces only the method word; whether a body goes along is decided by the options
    // below.
    default: curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, MethodName(request.method)); break;
  }
  if (request.hasBody) {
    // The explicit size lets a body contain zero bytes. curl does not copy the data, so
    // request.body must stay unchanged until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
  } else if (request.method == HttpMethod::Post) {
    // Without an explicit empty body, curl would try to read the POST data from its read callback,
    // by default standard input.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
  }

  // curl keeps credentials it was given apart from the headers and drops them on a redirect to
  // another host.
  switch (request.auth.kind) {
    case AuthKind::None: break;
    case AuthKind::Basic:
      curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(c, CURLOPT_USERNAME, request.auth.user.c_str());
      curl_easy_setopt(c, CURLOPT_PASSWORD, request.auth.password.c_str());
      break;
    case AuthKind::Bearer:
      curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER));
      curl_easy_setopt(c, CURLOPT_XOAUTH2_BEARER, request.auth.token.c_str());
      break;
  }

  curl_slist* raw = nullptr;
  for (const auto& [name, value] : request.headers) {
    std::string line = name + (value.empty() ? ";" : ": " + value);  // "Name;" sends an empty value
    curl_slist* next = curl_slist_append(raw, line.c_str());
    // A failed append returns null and leaves the old list intact, so the list built so far must
    // be freed here.
    if (!next) {
      curl_slist_free_all(raw);
      throw fail("memória insuficiente para os cabeçalhos da requisição");
    }
    raw = next;
  }
  // No "Expect: 100-continue" pause before larger bodies.
  raw = curl_slist_append(raw, "Expect:");
  std::unique_ptr<curl_slist, SlistDeleter> headers(raw);
  // curl keeps only the pointer, so the list's owner has to outlive the transfer.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  CURLcode code = curl_easy_perform(c);
  // Tested before the result code, because the stop made by OnBody reaches here as an ordinary
  // write error and would end in the default case.
  if (t.tooLarge) throw fail("resposta maior que " + BytesText(request.maxReplyBytes), HttpFailure::TooLarge);
  if (code != CURLE_OK) {
    // The buffer starts zeroed, so an empty first byte means curl left no detail and its general
    // text for the code is used.
    std::string detail = errors[0] ? errors : curl_easy_strerror(code);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    long osErrno = 0;
    curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osErrno);
    curl_off_t connected = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
    switch (code) {
      case CURLE_OPERATION_TIMEDOUT:
        // A connect time of zero means no connection was made, and the shorter of the two limits
        // is the one that ran out: 5000 and 30000 give "5 s".
        if (connected == 0)
          throw fail("tempo esgotado ao conectar após " +
                         SecondsText(std::min(request.connectTimeoutMs, request.timeoutMs)),
                     HttpFailure::ConnectTimeout);
        throw fail("tempo esgotado após " + SecondsText(request.timeoutMs), HttpFailure::Timeout);
      case CURLE_COULDNT_CONNECT:
        // Both cases have the kind Refused; the system error only chooses the wording.
        throw fail(osErrno == ECONNREFUSED ? "conexão recusada" : "servidor inacessível", HttpFailure::Refused);
      case CURLE_COULDNT_RESOLVE_HOST: throw fail("servidor desconhecido (nome não encontrado)", HttpFailure::Refused);
      case CURLE_GOT_NOTHING: throw fail("o servidor fechou a conexão sem responder", HttpFailure::Closed);
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      case CURLE_PARTIAL_FILE: throw fail("a conexão caiu antes do fim da resposta", HttpFailure::Closed);
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CACERT_BADFILE:
        throw fail("falha na conexão segura (TLS): " + detail, HttpFailure::Tls);
      case CURLE_TOO_MANY_REDIRECTS: throw fail("redirecionamentos demais", HttpFailure::Other);
      default: throw fail("sem resposta (" + detail + ")", HttpFailure::Other);
    }
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = static_cast<int>(status);
  // The explicit move is needed because a member of a local is not moved implicitly on return;
  // without it the body would be copied.
  return std::move(t.response);
}

}  // namespace net
