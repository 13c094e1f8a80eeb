#pragma once
// The client of the ERP maker's postal-code web service (SOAP interface ISDMCep): the addresses
// of a postal code, and the postal codes of an address. The service's host and the installation's
// two texts are settings ([PostalCode] Host, HashAut, Info of the library's settings file, or
// ESTOQUEVENDAS_CEP_HOST, ESTOQUEVENDAS_CEP_HASHAUT, ESTOQUEVENDAS_CEP_INFO).
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http.h"

namespace stock_query {

// XML type "CepStruct" of "urn:ActionWebService".
struct CepStruct {
  std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};
using CepStructArray = std::vector<CepStruct>;

inline constexpr const char* kNamespaceISDMCep = "urn:U_ZEZ-ISDMCep";
inline constexpr const char* kCaminhoWsdlISDMCep = "/WS/ConsultaCepWS.dll/wsdl/ISDMCep";
inline constexpr const char* kCaminhoSoapISDMCep = "/WS/ConsultaCepWS.dll/soap/ISDMCep";

class ISDMCep {
 public:
  virtual ~ISDMCep() = default;
  virtual CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) = 0;
  virtual CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                          const std::string& bairro, const std::string& nome_munic,
                                          const std::string& uf, int limit, const std::string& pInfo) = 0;
};

// The remote-interface object a client talks through: its endpoint, or the WSDL it reads the
// endpoint from (service and port), and the HTTP client and time-out of each call.
struct THTTPRIO {
  std::string URL;
  std::string WSDLLocation, Service, Port;
  net::HttpClient* Http = nullptr;  // the program's own when null
  int TimeoutMs = 20000;
};

// The installation's settings of the service.
struct ConfiguracaoCep {
  std::string host;      // "https://name[:port]"
  std::string hashAut;   // pHashAut
  std::string info;      // pInfo
};
ConfiguracaoCep LeConfiguracaoCep();

// An empty address takes the service's default on the configured host (the WSDL document with the
// flag, the SOAP endpoint without). A given remote-interface object is used and stays the caller's;
// otherwise the client owns one of its own. Raises when the host is not configured.
std::shared_ptr<ISDMCep> CriaClienteISDMCep(bool UseWSDL, const std::string& Addr = {},
                                            std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace stock_query
