#pragma once
// Doubles of the two outside services an order's save asks, on loopback: the e-document manager's
// taxpayer-registry query (GET .../nfe/conscad, answering the registry's XML) and the postal-code
// SOAP service (ConsultaCep, ConsultaEndereco). Each answers from the records it was given, or
// from answers a test queues on its server.
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/testing/loopback_server.h"

namespace net::testing {

// One registration of a taxpayer as the registry describes it (infCad).
struct RegistryEntry {
  std::string cnpj, ie, uf, cSit = "1";
  std::string xNome, xFant, xRegApur, cnae;
  bool withAddress = true;
  std::string xLgr, nro, xCpl, xBairro, cMun, xMun, cep;
};

// The registry's answer: a status, its reason and the registrations (retConsCad).
std::string RegistryAnswer(const std::string& cStat, const std::string& xMotivo, const std::string& uf,
                           const std::string& cnpj, const std::vector<RegistryEntry>& entries);

class EdocManagerDouble {
 public:
  static constexpr const char* kPath = "/ManagerAPIWeb/nfe/conscad";
  EdocManagerDouble();

  LoopbackServer& Server() { return server_; }
  int Port() const { return server_.Port(); }
  // Answered by CNPJConsCad (digits compared) and UF: 111 with one, 112 with several, otherwise
  // 259 "CNPJ da consulta não cadastrado como contribuinte na UF".
  void Add(RegistryEntry entry);
  // How many registry queries arrived (any path).
  size_t Queries() const { return server_.RequestCount(); }

 private:
  ScriptedAnswer Answer(const RecordedRequest& request);
  LoopbackServer server_;
  mutable std::mutex mutex_;
  std::vector<RegistryEntry> entries_;
};

// One address the postal-code service knows (CepStruct).
struct PostalEntry {
  std::string cod_munic, cep, endereco, uf, nome_munic, bairro;  // cep as 8 digits
};

class PostalCodeDouble {
 public:
  static constexpr const char* kPath = "/WS/ConsultaCepWS.dll/soap/ISDMCep";
  PostalCodeDouble();

  LoopbackServer& Server() { return server_; }
  std::string BaseUrl() const { return server_.BaseUrl(); }
  void Add(PostalEntry entry);
  // Every later call answers this SOAP fault (an empty code clears it).
  void SetFault(const std::string& code, const std::string& text);

  // The reply envelope of an operation with the entries as its CepStructArray.
  static std::string Reply(const std::string& operation, const std::vector<PostalEntry>& entries);
  static std::string Fault(const std::string& code, const std::string& text);

 private:
  ScriptedAnswer Answer(const RecordedRequest& request);
  LoopbackServer server_;
  mutable std::mutex mutex_;
  std::vector<PostalEntry> entries_;
  std::string faultCode_, faultText_;
};

}  // namespace net::testing
