/*
 * Asks the postal-code service over SOAP and turns each reply into a list of CepStruct.
 * CriaClienteISDMCep settles the address and returns a client holding a THTTPRIO; both queries go
 * through Chama, which picks the HTTP client and the endpoint, sends the request and hands the
 * reply to LeLista. With an empty URL the endpoint is looked up in the WSDL at each call and not
 * kept. Failures reach the caller as exceptions.
 */
#include "stock_query/registry/isdm_cep.h"

#include "platform/core/exceptions.h"
#include "platform/net/soap.h"
#include "platform/ui/forms.h"
#include "spine/settings.h"

namespace stock_query {

namespace {

// Built on first use and then shared by the clients whose THTTPRIO has a null Http.
net::HttpClient& ClientePadrao() {
  static net::HttpClient http;
  return http;
}

CepStructArray LeLista(const net::SoapReply& reply, const std::string& operacao) {
  CepStructArray out;
  // A reply without a result element counts as an empty list, not as an error.
  if (!reply.result) return out;
  for (net::XmlNode item : reply.result.Children()) {
    // An item that does not resolve raises instead of being skipped, so a shortened list is not
    // passed off as the whole answer.
    net::XmlNode e = reply.Resolve(item);
    if (!e) throw core::Exception("SOAP " + operacao + ": falta um elemento da lista da resposta");
    // The values fill CepStruct by position. All six are strings, so a changed order here or in
    // the struct would still compile and put texts in the wrong fields.
    out.push_back({e.ChildText("cod_munic"), e.ChildText("cep"), e.ChildText("endereco"), e.ChildText("uf"),
                   e.ChildText("nome_munic"), e.ChildText("bairro")});
  }
  return out;
}

class ClienteISDMCep : public ISDMCep {
 public:
  explicit ClienteISDMCep(std::shared_ptr<THTTPRIO> rio) : rio_(std::move(rio)) {}

  CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) override {
    return Chama("ConsultaCep", {{"pHashAut", pHashAut}, {"cep", cep}, {"pInfo", pInfo}});
  }
  CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco, const std::string& bairro,
                                  const std::string& nome_munic, const std::string& uf, int limit,
                                  const std::string& pInfo) override {
    return Chama("ConsultaEndereco", {{"pHashAut", pHashAut},
                                      {"endereco", endereco},
                                      {"bairro", bairro},
                                      {"nome_munic", nome_munic},
                                      {"uf", uf},
                                      {"limit", std::to_string(limit), "int"},
                                      {"pInfo", pInfo}});
  }

 private:
  CepStructArray Chama(const std::string& operacao, std::vector<net::SoapParam> params) {
    ui::TCursorGuard ocupado;  // the postal-code service is asked
    net::HttpClient& http = rio_->Http ? *rio_->Http : ClientePadrao();
    net::SoapRequest r;
    // A non-empty URL wins. Otherwise each call costs one more request, for the WSDL, through the
    // same HTTP client.
    r.endpoint = rio_->URL.empty() ? EnderecoDoWsdl(http) : rio_->URL;
    r.ns = kNamespaceISDMCep;
    r.operation = operacao;
    // For ConsultaCep this gives "urn:U_ZEZ-ISDMCep#ConsultaCep".
    r.soapAction = std::string(kNamespaceISDMCep) + "#" + operacao;
    r.params = std::move(params);
    r.timeoutMs = rio_->TimeoutMs;
    return LeLista(net::CallSoap(http, r), operacao);
  }

  // The SOAP address of the WSDL's service and port.
  std::string EnderecoDoWsdl(net::HttpClient& http) {
    net::HttpRequest get;
    get.url = rio_->WSDLLocation;
    get.timeoutMs = rio_->TimeoutMs;
    net::HttpResponse wsdl = http.Send(get);
    net::XmlDocument doc = net::XmlDocument::Parse(wsdl.body, "o WSDL em " + rio_->WSDLLocation);
    // Service and port must both match by exact name. A matching port with an empty location is
    // passed over, and the search goes on to the exception below.
    for (net::XmlNode service : doc.Root().Children("service")) {
      if (service.Attribute("name") != rio_->Service) continue;
      for (net::XmlNode port : service.Children("port"))
        if (port.Attribute("name") == rio_->Port)
          if (std::string at = port.Child("address").Attribute("location"); !at.empty()) return at;
    }
    throw core::Exception("o WSDL em " + rio_->WSDLLocation + " não tem endereço para " + rio_->Service + "/" +
                          rio_->Port);
  }

  std::shared_ptr<THTTPRIO> rio_;
};

}  // namespace

ConfiguracaoCep LeConfiguracaoCep() {
  return {spine::LoadSetting("PostalCode", "Host", "ESTOQUEVENDAS_CEP_HOST"),
          spine::LoadSetting("PostalCode", "HashAut", "ESTOQUEVENDAS_CEP_HASHAUT"),
          spine::LoadSetting("PostalCode", "Info", "ESTOQUEVENDAS_CEP_INFO")};
}

std::shared_ptr<ISDMCep> CriaClienteISDMCep(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO) {
  std::string endereco = Addr;
  if (endereco.empty()) {
    const std::string host = LeConfiguracaoCep().host;
    if (host.empty()) throw core::Exception("O endereço do serviço de CEP não está configurado");
    endereco = host + (UseWSDL ? kCaminhoWsdlISDMCep : kCaminhoSoapISDMCep);
  }
  // A given object is shared, not copied: the fields written below change the caller's object too.
  std::shared_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : std::make_shared<THTTPRIO>();
  if (UseWSDL) {
    rio->WSDLLocation = endereco;
    rio->Service = "ISDMCepservice";
    rio->Port = "ISDMCepPort";
    // Chama prefers a non-empty URL, so one left over in a given object would keep the WSDL from
    // being read.
    rio->URL.clear();
  } else {
    rio->URL = endereco;
  }
  return std::make_shared<ClienteISDMCep>(std::move(rio));
}

}  // namespace stock_query
