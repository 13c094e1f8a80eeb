/*
 * Builds the envelope of one operation, posts it and picks the result element out of the reply.
 * CallSoap joins the steps: SoapEnvelope writes the body, the HttpClient sends it, and
 * ReadSoapReply returns a SoapReply or raises SoapFault or SoapError. Messages start with SoapWhat
 * and may quote the answer through Excerpt, but take nothing from the request's parameters.
 */
#include "platform/net/soap.h"

#include "platform/net/url.h"

namespace net {

namespace {

// Enough of an unexpected answer to recognise it, on one line.
std::string Excerpt(const std::string& body) {
  constexpr size_t kMax = 200;
  std::string out = body.substr(0, kMax);
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  if (body.size() > kMax) out += "...";
  return out.empty() ? "corpo vazio" : "\"" + out + "\"";
}

// Searches depth first below node, not node itself, and gives the first match in document order,
// or an empty node that tests as false.
XmlNode FindById(XmlNode node, const std::string& id) {
  for (XmlNode c : node.Children()) {
    if (c.Attribute("id") == id) return c;
    if (XmlNode found = FindById(c, id)) return found;
  }
  return {};
}

}  // namespace

std::string SoapWhat(const SoapRequest& request) {
  return "SOAP " + request.operation + " em " + UrlForMessage(request.endpoint);
}

std::string SoapEnvelope(const SoapRequest& request) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + std::string(kSoapEnvelopeNs) +
      "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:SOAP-ENC=\"" + kSoapEncodingNs + "\">"
      "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"" + kSoapEncodingNs + "\">"
      "<NS1:" + request.operation + " xmlns:NS1=\"" + XmlEscape(request.ns) + "\">";
  // Values are escaped, but parameter names, types and the operation go in as they stand, so they
  // must be valid XML names.
  for (const SoapParam& p : request.params)
    out += "<" + p.name + " xsi:type=\"xsd:" + p.xsdType + "\">" + XmlEscape(p.value) + "</" + p.name + ">";
  out += "</NS1:" + request.operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return out;
}

XmlNode SoapReply::Resolve(XmlNode node) const {
  const std::string href = node.Attribute("href");
  // An href of "#7" looks for the id "7". An element without such a reference, or whose target is
  // missing, comes back as it is.
  if (href.size() < 2 || href[0] != '#') return node;
  XmlNode body = document.Root().Child("Body");
  XmlNode target = FindById(body, href.substr(1));
  return target ? target : node;
}

SoapReply ReadSoapReply(const SoapRequest& request, int status, const std::string& body) {
  const std::string what = SoapWhat(request);
  const std::string statusText = "HTTP " + std::to_string(status);
  XmlDocument doc = [&] {
    try {
      return XmlDocument::Parse(body, "a resposta", {request.maxReplyBytes, 64});
    } catch (const XmlError& e) {
      throw SoapError(what + ": " + statusText + ", sem resposta SOAP (" + e.Message() + "): " + Excerpt(body));
    }
  }();
  XmlNode envelope = doc.Root();
  XmlNode soapBody = envelope.Child("Body");
  if (envelope.LocalName() != "Envelope" || envelope.NamespaceUri() != kSoapEnvelopeNs || !soapBody)
    throw SoapError(what + ": " + statusText + ", sem envelope SOAP: " + Excerpt(body));
  // Checked before the HTTP status because SOAP 1.1 services send faults with status 500; the
  // other order would lose the code and text in a general SoapError.
  if (XmlNode fault = soapBody.Child("Fault")) {
    std::string code = fault.ChildText("faultcode"), text = fault.ChildText("faultstring");
    throw SoapFault(what + ": falha " + (code.empty() ? "(sem código)" : code) + ": " + (text.empty() ? "(sem texto)" : text),
                    code, text);
  }
  if (status < 200 || status > 299) throw SoapError(what + ": " + statusText + ": " + Excerpt(body));
  XmlNode response = soapBody.Child(request.operation + "Response");
  if (!response) throw SoapError(what + ": a resposta não contém " + request.operation + "Response: " + Excerpt(body));
  XmlNode result = response.Child({});
  // The document moves in first because Resolve searches reply.document. The nodes were taken
  // before the move, so XmlDocument must keep them valid when it is moved.
  SoapReply reply{std::move(doc), response, {}};
  reply.result = result ? reply.Resolve(result) : result;
  return reply;
}

SoapReply CallSoap(HttpClient& http, const SoapRequest& request) {
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = request.endpoint;
  r.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"" + request.soapAction + "\""}};
  r.hasBody = true;
  r.body = SoapEnvelope(request);
  r.connectTimeoutMs = request.connectTimeoutMs;
  r.timeoutMs = request.timeoutMs;
  // The same limit applies twice: to the HTTP answer here and to the XML parse in ReadSoapReply.
  r.maxReplyBytes = request.maxReplyBytes;
  r.allowPlainHttp = request.allowPlainHttp;
  HttpResponse answer = http.Send(r);
  return ReadSoapReply(request, answer.status, answer.body);
}

}  // namespace net
