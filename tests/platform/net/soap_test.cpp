#include "platform/net/soap.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/testing/loopback_server.h"
#include "platform/net/testing/registry_doubles.h"

namespace net {
namespace {

using testing::LoopbackServer;
using testing::PostalCodeDouble;

SoapRequest Pedido(const std::string& endpoint) {
  SoapRequest r;
  r.endpoint = endpoint;
  r.ns = "urn:U_ZEZ-ISDMCep";
  r.operation = "ConsultaCep";
  r.soapAction = "urn:U_ZEZ-ISDMCep#ConsultaCep";
  r.params = {{"pHashAut", "chave<secreta>&"}, {"cep", "01310100"}, {"limit", "30", "int"}};
  r.timeoutMs = 2000;
  return r;
}

TEST(Soap, SendsTheOperationWithItsParametersInOrderAndItsAction) {
  LoopbackServer server;
  server.Queue({200, PostalCodeDouble::Reply("ConsultaCep", {{"3550308", "01310100", "Av. Paulista", "SP", "São Paulo", "Bela Vista"}}),
                "text/xml", {}, {}});
  HttpClient http;
  SoapReply reply = CallSoap(http, Pedido(server.BaseUrl() + "/soap"));
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].target, "/soap");
  EXPECT_EQ(got[0].Header("SOAPAction"), "\"urn:U_ZEZ-ISDMCep#ConsultaCep\"");
  EXPECT_EQ(got[0].Header("Content-Type"), "text/xml; charset=utf-8");
  XmlDocument sent = XmlDocument::Parse(got[0].body);
  EXPECT_EQ(sent.Root().NamespaceUri(), kSoapEnvelopeNs);
  XmlNode call = sent.Root().Child("Body").Child("ConsultaCep");
  EXPECT_EQ(call.NamespaceUri(), "urn:U_ZEZ-ISDMCep");
  auto params = call.Children();
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0].Name(), "pHashAut");
  EXPECT_EQ(params[0].Text(), "chave<secreta>&");
  EXPECT_EQ(params[1].Name(), "cep");
  EXPECT_EQ(params[2].Attribute("xsi:type"), "xsd:int");

  ASSERT_TRUE(reply.result);
  auto items = reply.result.Children("item");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].ChildText("nome_munic"), "São Paulo");
}

TEST(Soap, ResolvesMultiReferences) {
  const std::string body = std::string("<E:Envelope xmlns:E=\"") + kSoapEnvelopeNs +
                           "\"><E:Body><ns:ConsultaCepResponse xmlns:ns=\"urn:x\"><return href=\"#1\"/>"
                           "</ns:ConsultaCepResponse><multiRef id=\"1\"><item><cep>1</cep></item></multiRef></E:Body></E:Envelope>";
  SoapReply reply = ReadSoapReply(Pedido("http://127.0.0.1/soap"), 200, body);
  EXPECT_EQ(reply.result.LocalName(), "multiRef");
  EXPECT_EQ(reply.result.Child("item").ChildText("cep"), "1");
}

// Faults and answers that are no SOAP: what was asked, what came back, and never a parameter value.
TEST(Soap, FaultsAndStrayAnswersSayWhatWasAskedAndWhatCameBack) {
  const std::string env = std::string("<s:Envelope xmlns:s=\"") + kSoapEnvelopeNs + "\"><s:Body>";
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool fault;
    std::string says;
  } cases[] = {
      {"fault", 500, PostalCodeDouble::Fault("SOAP-ENV:Server", "Hash de autenticação inválido"), true,
       "SOAP ConsultaCep em http://127.0.0.1/soap: falha SOAP-ENV:Server: Hash de autenticação inválido"},
      {"fault without text", 500, env + "<s:Fault/></s:Body></s:Envelope>", true, "falha (sem código): (sem texto)"},
      {"HTML error page", 502, "<html><body>Bad Gateway</body></html>", false, "HTTP 502, sem envelope SOAP: \"<html>"},
      {"not XML", 200, "Service Unavailable", false, "HTTP 200, sem resposta SOAP"},
      {"empty", 500, "", false, "corpo vazio"},
      {"wrong namespace", 200, "<s:Envelope xmlns:s=\"urn:other\"><s:Body/></s:Envelope>", false, "sem envelope SOAP"},
      {"another operation", 200, env + "<x:OtherResponse xmlns:x=\"urn:x\"/></s:Body></s:Envelope>", false,
       "a resposta não contém ConsultaCepResponse"},
      {"error status with a body", 404, env + "<x:ConsultaCepResponse xmlns:x=\"urn:x\"/></s:Body></s:Envelope>", false,
       "HTTP 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadSoapReply(Pedido("http://127.0.0.1/soap"), c.status, c.body);
      ADD_FAILURE() << "accepted";
    } catch (const SoapFault& e) {
      EXPECT_TRUE(c.fault);
      EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find("chave"), std::string::npos);
    } catch (const SoapError& e) {
      EXPECT_FALSE(c.fault);
      EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("SOAP ConsultaCep em http://127.0.0.1/soap"), std::string::npos);
      EXPECT_EQ(e.Message().find("chave"), std::string::npos);
    }
  }
  try {
    ReadSoapReply(Pedido("http://127.0.0.1/soap"), 500, PostalCodeDouble::Fault("c", "t"));
  } catch (const SoapFault& e) {
    EXPECT_EQ(e.FaultCode(), "c");
    EXPECT_EQ(e.FaultString(), "t");
  }
}

TEST(Soap, NoAnswerIsAnHttpErrorWithoutTheBody) {
  testing::ClosingServer closing;
  HttpClient http;
  try {
    CallSoap(http, Pedido(closing.BaseUrl() + "/soap"));
    ADD_FAILURE() << "accepted";
  } catch (const HttpError& e) {
    EXPECT_NE(e.Message().find("POST " + closing.BaseUrl() + "/soap"), std::string::npos) << e.Message();
    EXPECT_EQ(e.Message().find("chave"), std::string::npos);
  }
}

}  // namespace
}  // namespace net
