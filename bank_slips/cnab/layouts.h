#pragma once
// The file operations of the banks that exchange files, and the shared pieces of their layouts.
#include <memory>
#include <string>
#include <string_view>

#include "bank_slips/cnab/fields.h"
#include "bank_slips/cnab/record.h"
#include "bank_slips/cnab/tcobranca.h"

namespace cobranca::cnab {

// CNAB 400 of 341 and 653: one implementation, the bank's code and the name its messages cite.
bool GerarRemessa400Itau(TCobranca& cobranca, TRegistrosRemessa& remessa, std::string_view codigo, std::string_view nome);
bool LerRetorno400Itau(TCobranca& cobranca, const TStringList& retorno, std::string_view codigo, std::string_view nome);

// Bank 104: the published operations choose the layout.
bool GerarRemessa104(TCobranca& cobranca, TRegistrosRemessa& remessa);
bool LerRetorno104(TCobranca& cobranca, const TStringList& retorno);
bool GerarRemessa104Cnab240(TCobranca& cobranca, TRegistrosRemessa& remessa);
bool GerarRemessa104Cnab400(TCobranca& cobranca, TRegistrosRemessa& remessa);
bool LerRetorno104Cnab240(TCobranca& cobranca, const TStringList& retorno);
bool LerRetorno104Cnab400(TCobranca& cobranca, const TStringList& retorno);

inline constexpr int kCnab400 = 400;
inline constexpr int kCnab240 = 240;
inline constexpr std::string_view kCabecalhoRetorno400 = "02RETORNO01COBRANCA";
// Bank 104 as its messages name it, in both layouts.
inline constexpr const char* kNome104 = "Caixa Econ. Federal";

// Raises the refusal of a value that cannot be written: the title, the property and why.
[[noreturn]] void RecusarCampo(const TTitulo& titulo, const char* campo, const std::string& motivo);
// The bank code of the title's beneficiary account as a three-digit "9" field.
std::string CodigoBancoTitulo(const TTitulo& titulo);
// Rua + " " + Numero + " " + Complemento.
std::string EnderecoLinha(const TEndereco& endereco);
// The instruction lines joined by a line break each ("\r\n" between lines, as a text would read).
std::string TextoInstrucoes(const TStringList& instrucoes);
// A return file whose last line is not its trailer (type 9) has lost records: raises.
void ExigirTrailer400(const TStringList& retorno);
// The report's text of an occurrence.
const char* TextoOcorrencia(TTipoOcorrencia ocorrencia);
// "%s" replaced in order by the values.
std::string Formatar(std::string_view mensagem, std::initializer_list<std::string_view> valores);

// The taxpayer kind as the CNAB 400 files of 104, 341 and 653 write and read it: "01", "02", "03".
const char* Inscricao400(TTipoInscricao tipo);
TTipoInscricao TipoInscricao400(std::string_view codigo);

// ---- shared by the readers ----------------------------------------------------------------------

// A return file of records of `tamanho` characters, or raises (an empty file, another record
// length: the layout becomes laOutro). Sets the layout on success.
void ExigirRegistrosRetorno(TCobranca& cobranca, const TStringList& retorno, size_t tamanho, TLayoutArquivo layout);
void ExigirRetornoNaoVazio(const TStringList& retorno);
// The bank code a return file's header carries must be the reader's.
void ExigirBancoRetorno(std::string_view lido, std::string_view codigo, std::string_view nome);
// What a reading that succeeded leaves in the collection (a failed one leaves nothing).
void ConcluirRetorno(TCobranca& cobranca, TDateTime data, int numero, std::unique_ptr<TTituloList> titulos);

// Appends the title; a beneficiary equal to the previous title's, and texts equal to its texts,
// are shared with it (a file's titles nearly always name the same beneficiary and repeat most
// texts).
void AcrescentarTitulo(TTituloList& titulos, std::unique_ptr<TTitulo> titulo);

// The titles of a CNAB 400 return file: one per detail line (type 1) between header and trailer,
// each a fresh title filled by `ler(line, title)`.
template <class Ler>
std::unique_ptr<TTituloList> LerDetalhes400(const TStringList& retorno, Ler&& ler) {
  auto titulos = std::make_unique<TTituloList>();
  for (size_t i = 1; i + 1 < retorno.size(); ++i) {
    if (retorno[i].empty() || retorno[i][0] != '1') continue;
    auto titulo = std::make_unique<TTitulo>();
    ler(ReturnLine(retorno[i], static_cast<int>(i) + 1), *titulo);
    AcrescentarTitulo(*titulos, std::move(titulo));
  }
  return titulos;
}

// ---- shared by the writers ----------------------------------------------------------------------

// The titles of a remittance, with `remessa` emptied; raises on an empty collection.
TTituloList& TitulosDaRemessa(TCobranca& cobranca, TRegistrosRemessa& remessa);
// Raises "Ocorrência inválida em remessa - " + IdentificarTitulo(titulo) + detalhe.
[[noreturn]] void RecusarOcorrencia(const TTitulo& titulo, std::string_view detalhe = {});
// The CNAB 400 writers refuse a title of another bank than their own.
[[noreturn]] void RecusarBancoTitulo400(std::string_view codigo, std::string_view nome);
inline void ExigirBancoTitulo400(const TTitulo& titulo, std::string_view codigo, std::string_view nome) {
  if (CodigoBancoTitulo(titulo) != codigo) RecusarBancoTitulo400(codigo, nome);
}

// The refusal of a record's field, for any layout whose context names its title.
template <class Ctx>
void RecusarNoTitulo(const void* ctx, const char* campo, const std::string& motivo) {
  RecusarCampo(static_cast<const Ctx*>(ctx)->titulo, campo, motivo);
}

// Field sources every layout takes the same way from the collection and its title (a context with
// `cobranca` and `titulo`; `sequencia` for the record number of the CNAB 400 files).
template <class Ctx>
struct Fontes {
  using V = FieldValue;
  // Pointers from lambdas, not member functions: the record tables are checked at compile time,
  // and with -fsanitize=undefined GCC cannot prove a template function's address non-null there.
  using Fonte = V (*)(const Ctx&);
  static const TContaBancaria& Conta(const Ctx& c) { return *c.titulo.Cedente->ContaBancaria; }

  static constexpr Fonte DataArquivo = +[](const Ctx& c) -> V { return V::Date(c.cobranca.DataArquivo); };
  static constexpr Fonte NumeroArquivo = +[](const Ctx& c) -> V { return std::to_string(c.cobranca.NumeroArquivo); };
  static constexpr Fonte Sequencia = +[](const Ctx& c) -> V { return std::to_string(c.sequencia); };

  static constexpr Fonte CedenteInscricao400 = +[](const Ctx& c) -> V {
    return Inscricao400(c.titulo.Cedente->TipoInscricao);
  };
  static constexpr Fonte CedenteNumero = +[](const Ctx& c) -> V { return c.titulo.Cedente->NumeroCPFCGC; };
  static constexpr Fonte CedenteNome = +[](const Ctx& c) -> V { return c.titulo.Cedente->Nome; };
  static constexpr Fonte CodigoCedente = +[](const Ctx& c) -> V { return c.titulo.Cedente->CodigoCedente; };
  static constexpr Fonte CodigoBanco = +[](const Ctx& c) -> V { return Conta(c).Banco->Codigo(); };
  static constexpr Fonte Agencia = +[](const Ctx& c) -> V { return Conta(c).CodigoAgencia; };
  static constexpr Fonte DigitoAgencia = +[](const Ctx& c) -> V { return Conta(c).DigitoAgencia; };
  static constexpr Fonte NumeroConta = +[](const Ctx& c) -> V { return Conta(c).NumeroConta; };
  static constexpr Fonte DigitoConta = +[](const Ctx& c) -> V { return Conta(c).DigitoConta; };

  static constexpr Fonte SeuNumero = +[](const Ctx& c) -> V { return c.titulo.SeuNumero; };
  static constexpr Fonte NossoNumero = +[](const Ctx& c) -> V { return c.titulo.NossoNumero; };
  static constexpr Fonte Carteira = +[](const Ctx& c) -> V { return c.titulo.Carteira; };
  static constexpr Fonte Aceite = +[](const Ctx& c) -> V { return c.titulo.AceiteDocumento == adSim ? "A" : "N"; };
  static constexpr Fonte DataVencimento = +[](const Ctx& c) -> V { return V::Date(c.titulo.DataVencimento); };
  static constexpr Fonte DataDocumento = +[](const Ctx& c) -> V { return V::Date(c.titulo.DataDocumento); };
  static constexpr Fonte ValorDocumento = +[](const Ctx& c) -> V { return c.titulo.ValorDocumento; };
  static constexpr Fonte ValorMoraJuros = +[](const Ctx& c) -> V { return c.titulo.ValorMoraJuros; };
  static constexpr Fonte ValorDesconto = +[](const Ctx& c) -> V { return c.titulo.ValorDesconto; };
  static constexpr Fonte ValorIOF = +[](const Ctx& c) -> V { return c.titulo.ValorIOF; };
  static constexpr Fonte ValorAbatimento = +[](const Ctx& c) -> V { return c.titulo.ValorAbatimento; };

  static constexpr Fonte SacadoInscricao400 = +[](const Ctx& c) -> V {
    return Inscricao400(c.titulo.Sacado->TipoInscricao);
  };
  static constexpr Fonte SacadoNumero = +[](const Ctx& c) -> V { return c.titulo.Sacado->NumeroCPFCGC; };
  static constexpr Fonte SacadoNome = +[](const Ctx& c) -> V { return c.titulo.Sacado->Nome; };
  static constexpr Fonte SacadoEndereco = +[](const Ctx& c) -> V { return EnderecoLinha(*c.titulo.Sacado->Endereco); };
  static constexpr Fonte SacadoBairro = +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->Bairro; };
  static constexpr Fonte SacadoCEP = +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->CEP.str(); };
  static constexpr Fonte SacadoCidade = +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->Cidade; };
  static constexpr Fonte SacadoEstado = +[](const Ctx& c) -> V { return c.titulo.Sacado->Endereco->Estado.str(); };
};

}  // namespace cobranca::cnab
