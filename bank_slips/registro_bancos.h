#pragma once
// The bank rule classes: one class per bank, named "TBanco" + three-digit code, registered by name
// at library start-up and reached only through a lookup by name; each publishes its operations by
// name. A class that lacks an operation simply has no entry for it, so "no such class" and "no
// such operation" fail apart with their own messages.
//
// The rule classes hold no data, so an operation is a plain callable and a dispatch needs no
// object of the class.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bank_slips/cobranca.h"

namespace cobranca {

class TCobranca;
class TRegistrosRemessa;

// Signatures of the published operations, under their names.
using TGetNomeBanco = std::string();
using TCalcularDigitoNossoNumero = std::string(const TTitulo& ATitulo);
using TGetCampoLivreCodigoBarra = std::string(const TTitulo& ATitulo);
using TFormatarBoleto = void(const TTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                             std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco);
using TGerarRemessa = bool(TCobranca& ACobranca, TRegistrosRemessa& Remessa);
using TLerRetorno = bool(TCobranca& ACobranca, const TStringList& Retorno);
using TDataJuliano = int(TDateTime DT);

inline constexpr const char* opGetNomeBanco = "GetNomeBanco";
inline constexpr const char* opCalcularDigitoNossoNumero = "CalcularDigitoNossoNumero";
inline constexpr const char* opGetCampoLivreCodigoBarra = "GetCampoLivreCodigoBarra";
inline constexpr const char* opFormatarBoleto = "FormatarBoleto";
inline constexpr const char* opGerarRemessa = "GerarRemessa";
inline constexpr const char* opLerRetorno = "LerRetorno";
inline constexpr const char* opDataJuliano = "DataJuliano";

class TClasseBanco {
 public:
  explicit TClasseBanco(std::string nome) : nome_(std::move(nome)) {}
  const std::string& ClassName() const { return nome_; }

  // Publishes (or replaces) an operation under its name.
  template <class Sig>
  void Publicar(const std::string& operacao, std::function<Sig> fn) {
    metodos_[operacao] = std::move(fn);
  }
  bool Publica(std::string_view operacao) const { return metodos_.find(operacao) != metodos_.end(); }
  // The operation published under that name, or nullptr. A name published with another signature
  // is a programming error.
  template <class Sig>
  const std::function<Sig>* Operacao(std::string_view operacao) const {
    auto it = metodos_.find(operacao);
    if (it == metodos_.end()) return nullptr;
    auto* fn = std::any_cast<std::function<Sig>>(&it->second);
    if (!fn) throw std::logic_error("operation " + nome_ + "." + std::string(operacao) + " has another signature");
    return fn;
  }

 private:
  std::string nome_;
  std::map<std::string, std::any, std::less<>> metodos_;
};

// The class registered under that name, created on first registration (registering twice gives
// the same class). Classes keep their registration order.
TClasseBanco& RegistrarClasseBanco(const std::string& nomeClasse);
// nullptr when no class of that name is registered.
const TClasseBanco* ProcurarClasseBanco(std::string_view nomeClasse);
// Publishes an operation on a registered class; an unknown class is a programming error.
template <class Sig>
void PublicarOperacaoBanco(const std::string& nomeClasse, const std::string& operacao, std::function<Sig> fn) {
  if (!ProcurarClasseBanco(nomeClasse)) throw std::logic_error("bank class " + nomeClasse + " is not registered");
  RegistrarClasseBanco(nomeClasse).Publicar<Sig>(operacao, std::move(fn));
}
// Names of the registered classes, in registration order.
std::vector<std::string> ClassesBancoRegistradas();

// Registers the 27 bank classes with their name, digit, free-field and slip-field operations, in
// the order of the list of supported banks. Called once by the library at start-up; calling it
// again changes nothing.
void RegistrarBancos();

// The codes of the supported banks, in registration order.
const std::vector<std::string>& CodigosBancosSuportados();

// The bank code fitted to three digits ("000" for an empty code).
std::string CodigoBanco3(std::string_view codigo);
// The code that messages name: "237" for the code "229", otherwise the three-digit code.
std::string CodigoBancoMensagem(std::string_view codigo3);
// `mensagem` with its first %s replaced by `valor`.
std::string FormatarMensagem(std::string_view mensagem, std::string_view valor);

// Finds the operation of the class TBanco + code, raising core::Exception with `semClasse` when
// the class is missing and `semOperacao` when it does not publish the operation (%s = codigoMensagem).
template <class Sig>
const std::function<Sig>& OperacaoBanco(const std::string& codigo3, const std::string& operacao,
                                        std::string_view semClasse, std::string_view semOperacao,
                                        const std::string& codigoMensagem) {
  const TClasseBanco* classe = ProcurarClasseBanco("TBanco" + codigo3);
  if (!classe) throw core::Exception(FormatarMensagem(semClasse, codigoMensagem));
  const std::function<Sig>* fn = classe->Operacao<Sig>(operacao);
  if (!fn || !*fn) throw core::Exception(FormatarMensagem(semOperacao, codigoMensagem));
  return *fn;
}

}  // namespace cobranca
