#pragma once
// SOAP 1.1 calls in the RPC/encoded style: the envelope of one operation with its parameters in
// order, sent over HTTP with its SOAPAction, and the reply read back into the operation's result
// element. A fault or an answer that is no SOAP raises an exception naming the operation and the
// endpoint and quoting what came back; parameter values (an installation key among them) never
// appear in a message.
#include <string>
#include <vector>

#include "platform/net/http.h"
#include "platform/net/xml.h"

namespace net {

inline constexpr const char* kSoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoapEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";

struct SoapParam {
  std::string name;
  std::string value;
  std::string xsdType = "string";  // "int" for whole numbers
};

struct SoapRequest {
  std::string endpoint;    // absolute URL
  std::string ns;          // the operation's namespace
  std::string operation;
  std::string soapAction;  // sent quoted in the SOAPAction header
  std::vector<SoapParam> params;
  int connectTimeoutMs = 5000;
  int timeoutMs = 30000;
  size_t maxReplyBytes = 4u << 20;
  bool allowPlainHttp = false;
};

// The envelope's text, UTF-8.
std::string SoapEnvelope(const SoapRequest& request);

// What a call asked ("SOAP <operation> at <endpoint>"), for messages.
std::string SoapWhat(const SoapRequest& request);

// A fault the service answered.
class SoapFault : public core::Exception {
 public:
  SoapFault(const std::string& message, std::string code, std::string text)
      : core::Exception(message), code_(std::move(code)), text_(std::move(text)) {}
  const std::string& FaultCode() const { return code_; }
  const std::string& FaultString() const { return text_; }

 private:
  std::string code_, text_;
};

// An answer that is no SOAP reply to the operation (an HTTP error page, a stray element...).
class SoapError : public core::Exception {
 public:
  using core::Exception::Exception;
};

struct SoapReply {
  XmlDocument document;
  XmlNode response;  // <operation>Response
  XmlNode result;    // its first child element, empty when it has none
  // The element itself, or the one a multi-reference ("href" "#id") points to in the body.
  XmlNode Resolve(XmlNode node) const;
};

// Reads the reply to the request out of an answer's status and body.
SoapReply ReadSoapReply(const SoapRequest& request, int status, const std::string& body);

// Sends the request and reads its reply; HttpError when no answer came.
SoapReply CallSoap(HttpClient& http, const SoapRequest& request);

}  // namespace net
