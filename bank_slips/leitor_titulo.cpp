/*
 * Turns "name=value" text into the fields of a TTitulo and of the objects it owns. LerTitulo feeds
 * lines to AplicarLinhaPropriedade, which drops blanks and remarks and splits the rest;
 * AtribuirPropriedade then looks the name up in a table of setters and runs the one it finds.
 * Setters for numbers, money, dates and enumerations convert the text first, and a value that does
 * not convert ends in invalido, which throws. The table is built on the first lookup and holds no
 * title, because the title is passed to the setter on each call. Lines take effect one by one, so
 * an exception leaves the earlier ones applied.
 */
#include "bank_slips/leitor_titulo.h"

#include <algorithm>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "bank_slips/rotinas.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace cobranca {
namespace {

// Shared ending of the converters below. Being noreturn, it lets a function such as enumeracao
// finish here without a return value. The message quotes the value as received, before trimming,
// so stray blanks show up in it.
[[noreturn]] void invalido(std::string_view propriedade, std::string_view valor) {
  throw core::Exception("Valor inválido para a propriedade " + std::string(propriedade) + ": \"" +
                        std::string(valor) + "\"");
}

// Blanks around the number are accepted; anything else TryStrToInt refuses raises an error that
// names the property.
int inteiro(std::string_view p, std::string_view v) {
  int out = 0;
  if (!core::TryStrToInt(core::Trim(v), out)) invalido(p, v);
  return out;
}

// The integer part without its thousands separators: groups after the first have three digits.
bool SemMilhares(std::string& inteira) {
  // The result is collected in a copy and stored in `inteira` only on success, so a refused text
  // is left as it was. Only the dots are judged here: other odd characters pass through and are
  // left to TryStrToFloat in moeda.
  std::string out;
  size_t grupo = 0, grupos = 0;
  for (char c : inteira) {
    if (c == '.') {
      const bool semDigitos = out.empty() || out == "-" || out == "+";
      // A dot needs digits before it, and groups between two dots must be three long. The first
      // group may be shorter, and since a sign is counted in `grupo` its limit rises from 3 to 4:
      // "-123.456" reaches the dot with grupo 4 and passes, "1234.567" also has 4 but no sign and
      // fails. The semDigitos test comes first, so out[0] is read only when `out` has a character.
      if (semDigitos || (grupos > 0 && grupo != 3) || (grupos == 0 && grupo > (out[0] == '-' || out[0] == '+' ? 4u : 3u)))
        return false;
      grupo = 0;
      ++grupos;
      continue;
    }
    out += c;
    ++grupo;
  }
  // No dot follows the last group, so it is checked after the loop: "1.23" ends with grupo 2 and
  // is refused. A number without dots skips this check and may have any length.
  if (grupos > 0 && grupo != 3) return false;
  inteira = out;
  return true;
}

// "1234,56", "1234.56" and, with a decimal comma, thousands separated by dots ("1.234,56");
// without a comma a single dot is the decimal point ("1.5") and several dots group thousands.
Currency moeda(std::string_view p, std::string_view v) {
  // Rewrites the text to one form, no thousands dots and a decimal comma, before parsing it.
  // "1.234,56" splits into "1.234" and ",56", becomes "1234,56" and gives 1234.56. "1.234" has no
  // comma and a single dot, so it becomes "1,234" and means a little over one, not one thousand.
  // "1.234.567" has two dots and is read as 1234567.
  std::string s = core::Trim(v);
  const size_t virgula = s.find(',');
  std::string inteira = s.substr(0, virgula);
  // Keeps the comma itself, so that joining both parts again below restores the decimal separator.
  // Without a comma, substr(0, npos) has already put the whole text in `inteira`.
  const std::string decimais = virgula == std::string::npos ? std::string() : s.substr(virgula);
  const auto pontos = std::count(inteira.begin(), inteira.end(), '.');
  // A dot after the comma, as in "1,234.56", is refused rather than guessed at, since the comma is
  // taken to be the decimal separator.
  if (decimais.find('.') != std::string::npos) invalido(p, v);
  if (virgula != std::string::npos || pontos > 1) {
    if (!SemMilhares(inteira)) invalido(p, v);
  } else {
    std::replace(inteira.begin(), inteira.end(), '.', ',');
  }
  double d = 0;
  if (!core::TryStrToFloat(inteira + decimais, d)) invalido(p, v);
  return Currency(d);
}

TDateTime data(std::string_view p, std::string_view v) {
  std::string s = core::Trim(v);
  // An empty value or "0" stands for no date and stores 0, so a line such as "DataCredito=" clears
  // the field instead of raising an error.
  if (s.empty() || s == "0") return 0;
  TDateTime d = 0;
  if (!core::TryStrToDateTime(s, d)) invalido(p, v);
  return d;
}

// The position of a name in `nomes` is cast straight to E, so the list must follow the declaration
// order of an enumeration that counts up from 0 without gaps. Names are compared exactly, case
// included, after trimming.
template <class E>
E enumeracao(std::string_view p, std::string_view v, std::span<const char* const> nomes) {
  std::string s = core::Trim(v);
  int i = 0;
  for (const char* n : nomes) {
    if (s == n) return static_cast<E>(i);
    ++i;
  }
  // Text that is no known name may still be an ordinal. The range check keeps the cast within the
  // list: with the two names of AceiteDocumento, "1" is accepted and "2" is refused.
  int ordinal = 0;
  if (core::TryStrToInt(s, ordinal) && ordinal >= 0 && ordinal < static_cast<int>(nomes.size()))
    return static_cast<E>(ordinal);
  invalido(p, v);
}
// Lets callers write the names as a braced list. The span only borrows the list's array, which
// lives until the call is over.
template <class E>
E enumeracao(std::string_view p, std::string_view v, std::initializer_list<const char*> nomes) {
  return enumeracao<E>(p, v, std::span<const char* const>(nomes.begin(), nomes.size()));
}

// The order of the names is the numbering: "edCheque" and "2" give the same value, and so do
// "edRecibo" and "27". A name inserted or moved here without the same change in TEspecieDocumento
// would shift the ones after it.
TEspecieDocumento especie(std::string_view p, std::string_view v) {
  return enumeracao<TEspecieDocumento>(
      p, v,
      {"edAluguel", "edApoliceSeguro", "edCheque", "edContrato", "edContribuicaoConfederativa", "edCosseguros",
       "edDividaAtivaEstado", "edDividaAtivaMunicipio", "edDividaAtivaUniao", "edDuplicataMercantil",
       "edDuplicataMercantialIndicacao", "edDuplicataRural", "edDuplicataServico", "edDuplicataServicoIndicacao",
       "edFatura", "edLetraCambio", "edMensalidadeEscolar", "edNotaCreditoComercial", "edNotaCreditoExportacao",
       "edNotaCreditoIndustrial", "edNotaCreditoRural", "edNotaDebito", "edNotaPromissoria",
       "edNotaPromissoriaRural", "edNotaSeguro", "edOutros", "edParcelaConsorcio", "edRecibo",
       "edTriplicataMercantil", "edTriplicataServico", "edWarrant"});
}

// Same rule of order as in especie. The names for sending take 0 to 13, so
// "toRetornoRegistroConfirmado" is 14.
TTipoOcorrencia ocorrencia(std::string_view p, std::string_view v) {
  return enumeracao<TTipoOcorrencia>(
      p, v,
      {"toRemessaRegistrar", "toRemessaBaixar", "toRemessaDebitarEmConta", "toRemessaConcederAbatimento",
       "toRemessaCancelarAbatimento", "toRemessaConcederDesconto", "toRemessaCancelarDesconto",
       "toRemessaAlterarVencimento", "toRemessaProtestar", "toRemessaCancelarInstrucaoProtesto",
       "toRemessaDispensarJuros", "toRemessaAlterarNomeEnderecoSacado", "toRemessaAlterarNumeroControle",
       "toRemessaOutrasOcorrencias", "toRetornoRegistroConfirmado", "toRetornoRegistroRecusado",
       "toRetornoComandoRecusado", "toRetornoLiquidado", "toRetornoLiquidadoEmCartorio",
       "toRetornoLiquidadoParcialmente", "toRetornoLiquidadoSaldoRestante", "toRetornoLiquidadoSemRegistro",
       "toRetornoLiquidadoPorConta", "toRetornoBaixaSolicitada", "toRetornoBaixado", "toRetornoBaixadoPorDevolucao",
       "toRetornoBaixadoFrancoPagamento", "toRetornoBaixaPorProtesto", "toRetornoRecebimentoInstrucaoBaixar",
       "toRetornoBaixaOuLiquidacaoEstornada", "toRetornoTituloEmSer",
       "toRetornoRecebimentoInstrucaoConcederAbatimento", "toRetornoAbatimentoConcedido",
       "toRetornoRecebimentoInstrucaoCancelarAbatimento", "toRetornoAbatimentoCancelado",
       "toRetornoRecebimentoInstrucaoConcederDesconto", "toRetornoDescontoConcedido",
       "toRetornoRecebimentoInstrucaoCancelarDesconto", "toRetornoDescontoCancelado",
       "toRetornoRecebimentoInstrucaoAlterarDados", "toRetornoDadosAlterados",
       "toRetornoRecebimentoInstrucaoAlterarVencimento", "toRetornoVencimentoAlterado",
       "toRetornoAlteracaoDadosNovaEntrada", "toRetornoAlteracaoDadosBaixa",
       "toRetornoRecebimentoInstrucaoProtestar", "toRetornoProtestado",
       "toRetornoRecebimentoInstrucaoSustarProtesto", "toRetornoProtestoSustado",
       "toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente", "toRetornoDebitoEmConta",
       "toRetornoRecebimentoInstrucaoAlterarNomeSacado", "toRetornoNomeSacadoAlterado",
       "toRetornoRecebimentoInstrucaoAlterarEnderecoSacado", "toRetornoEnderecoSacadoAlterado",
       "toRetornoEncaminhadoACartorio", "toRetornoRetiradoDeCartorio", "toRetornoRecebimentoInstrucaoDispensarJuros",
       "toRetornoJurosDispensados", "toRetornoManutencaoTituloVencido",
       "toRetornoRecebimentoInstrucaoAlterarTipoCobranca", "toRetornoTipoCobrancaAlterado",
       "toRetornoDespesasProtesto", "toRetornoDespesasSustacaoProtesto", "toRetornoDebitoCustasAntecipadas",
       "toRetornoCustasCartorioDistribuidor", "toRetornoCustasEdital", "toRetornoProtestoOuSustacaoEstornado",
       "toRetornoDebitoTarifas", "toRetornoAcertoDepositaria", "toRetornoOutrasOcorrencias"});
}

// The table is built once: each setter reaches its field from the title it is given, so that a
// line costs a lookup, not a table.
using Setter = std::function<void(TTitulo&, std::string_view nome, std::string_view valor)>;
// is_transparent here, together with std::equal_to<> in the table, lets find take a string_view
// directly. Without both, a lookup would have to build a std::string for the key first.
struct HashNome {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Tabela = std::unordered_map<std::string, Setter, HashNome, std::equal_to<>>;

// `g` gives the object (the title or a nested one) whose member `m` is set.
template <class G, class M>
auto membro(G g, M m) {
  // The returned function calls `g` again for the title at hand, so nested pointers are followed
  // when a value is assigned, not when the table is built. The `auto&` return type matters:
  // without the reference the setters would assign to a copy of the field.
  return [g, m](TTitulo& ti) -> auto& { return g(ti).*m; };
}
// Text goes to the field without trimming, unlike numbers, dates and enumerations, so blanks after
// the "=" are part of the value.
template <class C>
void texto(Tabela& t, const std::string& nome, C campo) {
  t[nome] = [campo](TTitulo& ti, std::string_view, std::string_view v) { campo(ti) = v; };
}
// If inteiro throws, the assignment does not take place and the field keeps its old value. The
// same goes for the money, date and enumeration setters below.
template <class C>
void numero(Tabela& t, const std::string& nome, C campo) {
  t[nome] = [campo](TTitulo& ti, std::string_view p, std::string_view v) { campo(ti) = inteiro(p, v); };
}
template <class C>
void valor(Tabela& t, const std::string& nome, C campo) {
  t[nome] = [campo](TTitulo& ti, std::string_view p, std::string_view v) { campo(ti) = moeda(p, v); };
}
template <class C>
void dataHora(Tabela& t, const std::string& nome, C campo) {
  t[nome] = [campo](TTitulo& ti, std::string_view p, std::string_view v) { campo(ti) = data(p, v); };
}
template <class E, class C>
void enumerado(Tabela& t, const std::string& nome, C campo, std::initializer_list<const char*> nomes) {
  // The setter outlives this call, but the array behind an initializer_list does not, so the
  // pointers are copied into a vector that the lambda owns. The names they point to are string
  // literals and stay valid.
  std::vector<const char*> lista(nomes);
  t[nome] = [campo, lista](TTitulo& ti, std::string_view p, std::string_view v) {
    campo(ti) = enumeracao<E>(p, v, lista);
  };
}

// `pre` already ends in a dot and `e` leads from the title to the address, so one function
// registers the address of any person: with "Sacado.Endereco." the first key is
// "Sacado.Endereco.Rua".
template <class G>
void endereco(Tabela& t, const std::string& pre, G e) {
  texto(t, pre + "Rua", membro(e, &TEndereco::Rua));
  texto(t, pre + "Numero", membro(e, &TEndereco::Numero));
  texto(t, pre + "Complemento", membro(e, &TEndereco::Complemento));
  texto(t, pre + "Bairro", membro(e, &TEndereco::Bairro));
  texto(t, pre + "Cidade", membro(e, &TEndereco::Cidade));
  texto(t, pre + "Estado", membro(e, &TEndereco::Estado));
  texto(t, pre + "CEP", membro(e, &TEndereco::CEP));
  texto(t, pre + "EMail", membro(e, &TEndereco::EMail));
}

template <class G>
void conta(Tabela& t, const std::string& pre, G c) {
  // The bank's code is set through SetCodigo instead of a plain member write, so it cannot go
  // through texto and membro like the fields below.
  t[pre + "Banco.Codigo"] = [c](TTitulo& ti, std::string_view, std::string_view v) { c(ti).Banco->SetCodigo(v); };
  using C = TContaBancaria;
  // Pairs the key's last part with a pointer to the member. A further text field of the account
  // needs only a row here, while numeric ones are registered separately because they need inteiro.
  for (auto [nome, m] : std::initializer_list<std::pair<const char*, TTexto C::*>>{
           {"CodigoAgencia", &C::CodigoAgencia},
           {"DigitoAgencia", &C::DigitoAgencia},
           {"PostoAgencia", &C::PostoAgencia},
           {"NumeroConta", &C::NumeroConta},
           {"DigitoConta", &C::DigitoConta},
           {"BancoCorrespondente", &C::BancoCorrespondente},
           {"CodigoAgenciaCorrespondente", &C::CodigoAgenciaCorrespondente},
           {"DigitoAgenciaCorrespondente", &C::DigitoAgenciaCorrespondente},
           {"NumeroContaCorrespondente", &C::NumeroContaCorrespondente},
           {"DigitoContaCorrespondente", &C::DigitoContaCorrespondente},
           {"CIP", &C::CIP},
           {"NomeCliente", &C::NomeCliente},
           {"TipoConta", &C::TipoConta},
           {"UsoBanco", &C::UsoBanco},
           {"TipoContrato", &C::TipoContrato},
           {"NumeroContrato", &C::NumeroContrato},
           {"DigitoContrato", &C::DigitoContrato},
           {"BoletoResponsabilidade", &C::BoletoResponsabilidade}})
    texto(t, pre + nome, membro(c, m));
  numero(t, pre + "ImprimirDigitoBoleto", membro(c, &C::ImprimirDigitoBoleto));
  numero(t, pre + "NossoNumeroRegraPadrao", membro(c, &C::NossoNumeroRegraPadrao));
}

// Registers what TPessoa offers under the prefix of one person, then passes longer prefixes to
// endereco and conta, which is how "Cedente." grows into "Cedente.ContaBancaria.Banco.Codigo".
template <class G>
void pessoa(Tabela& t, const std::string& pre, G p) {
  enumerado<TTipoInscricao>(t, pre + "TipoInscricao", membro(p, &TPessoa::TipoInscricao),
                            {"tiPessoaFisica", "tiPessoaJuridica", "tiOutro"});
  texto(t, pre + "NumeroCPFCGC", membro(p, &TPessoa::NumeroCPFCGC));
  texto(t, pre + "Nome", membro(p, &TPessoa::Nome));
  texto(t, pre + "EnderecoCedente", membro(p, &TPessoa::EnderecoCedente));
  texto(t, pre + "RazaoSocial", membro(p, &TPessoa::RazaoSocial));
  // Wraps `p` in a further step that follows the person's pointer. Neither this step nor the next
  // tests for null, so the title must come with its persons, their addresses and their accounts
  // already created.
  endereco(t, pre + "Endereco.", [p](TTitulo& ti) -> TEndereco& { return *p(ti).Endereco; });
  conta(t, pre + "ContaBancaria.", [p](TTitulo& ti) -> TContaBancaria& { return *p(ti).ContaBancaria; });
}

// Keys must be unique, because a setter stored under an existing name silently replaces the
// earlier one.
Tabela montarTabela() {
  Tabela t;
  auto titulo = [](TTitulo& ti) -> TTitulo& { return ti; };
  auto cedente = [](TTitulo& ti) -> TCedente& { return *ti.Cedente; };
  using T = TTitulo;
  t["TipoOcorrencia"] = [](TTitulo& ti, std::string_view n, std::string_view v) { ti.TipoOcorrencia = ocorrencia(n, v); };
  t["EspecieDocumento"] = [](TTitulo& ti, std::string_view n, std::string_view v) { ti.EspecieDocumento = especie(n, v); };
  // The accessor returns a TCedente, and the TPessoa member pointers used in pessoa apply to it as
  // well. The fields that TCedente adds are registered in the loop that follows, under the same
  // prefix.
  pessoa(t, "Cedente.", cedente);
  for (auto [nome, m] : std::initializer_list<std::pair<const char*, TTexto TCedente::*>>{
           {"CodigoConvenio", &TCedente::CodigoConvenio},
           {"IdentificacaoEmpresa", &TCedente::IdentificacaoEmpresa},
           {"CodigoEmpresaBanco", &TCedente::CodigoEmpresaBanco},
           {"CodigoCedente", &TCedente::CodigoCedente},
           {"DigitoCodigoCedente", &TCedente::DigitoCodigoCedente},
           {"LinhaDigitavelRecibPagador", &TCedente::LinhaDigitavelRecibPagador}})
    texto(t, std::string("Cedente.") + nome, membro(cedente, m));
  // Accepts true, false, 1 and 0. Anything else, an empty value included, raises an error instead
  // of counting as false.
  t["Cedente.Cedente7posicoes"] = [](TTitulo& ti, std::string_view n, std::string_view v) {
    std::string s = core::Trim(v);
    if (core::SameText(s, "true") || s == "1")
      ti.Cedente->Cedente7posicoes = true;
    else if (core::SameText(s, "false") || s == "0")
      ti.Cedente->Cedente7posicoes = false;
    else
      invalido(n, v);
  };
  pessoa(t, "Sacado.", [](TTitulo& ti) -> TPessoa& { return *ti.Sacado; });
  pessoa(t, "SacadoAvalista.", [](TTitulo& ti) -> TPessoa& { return *ti.SacadoAvalista; });
  for (auto [nome, m] : std::initializer_list<std::pair<const char*, TTexto T::*>>{
           {"OcorrenciaOriginal", &T::OcorrenciaOriginal},
           {"MotivoRejeicaoComando", &T::MotivoRejeicaoComando},
           {"LocalPagamento", &T::LocalPagamento},
           {"SeuNumero", &T::SeuNumero},
           {"NossoNumero", &T::NossoNumero},
           {"NumeroDocumento", &T::NumeroDocumento},
           {"Carteira", &T::Carteira},
           {"Parcela", &T::Parcela},
           {"DataJuliana", &T::DataJuliana},
           {"ChaveASBACE", &T::ChaveASBACE}})
    texto(t, nome, membro(titulo, m));
  // The names listed in these calls follow the order of their enumerations, as enumeracao
  // requires, so "adSim" can also be written as 0 and "adNao" as 1.
  enumerado<TAceiteDocumento>(t, "AceiteDocumento", membro(titulo, &T::AceiteDocumento), {"adSim", "adNao"});
  enumerado<TImprimeComprovanteEntrega>(t, "ImprimeComprovanteEntrega", membro(titulo, &T::ImprimeComprovanteEntrega),
                                        {"aSim", "aNao"});
  enumerado<TImprimeFichaRegistro>(t, "ImprimeFichaRegistro", membro(titulo, &T::ImprimeFichaRegistro),
                                   {"tSim", "tNao"});
  enumerado<TEmissaoBoleto>(t, "EmissaoBoleto", membro(titulo, &T::EmissaoBoleto),
                            {"ebBancoEmite", "ebClienteEmite", "ebBancoReemite", "ebBancoNaoReemite"});
  for (auto [nome, m] : std::initializer_list<std::pair<const char*, TDateTime T::*>>{
           {"DataProcessamento", &T::DataProcessamento},
           {"DataDocumento", &T::DataDocumento},
           {"DataVencimento", &T::DataVencimento},
           {"DataOcorrencia", &T::DataOcorrencia},
           {"DataCredito", &T::DataCredito},
           {"DataAbatimento", &T::DataAbatimento},
           {"DataDesconto", &T::DataDesconto},
           {"DataMoraJuros", &T::DataMoraJuros},
           {"DataProtesto", &T::DataProtesto},
           {"DataBaixa", &T::DataBaixa}})
    dataHora(t, nome, membro(titulo, m));
  for (auto [nome, m] : std::initializer_list<std::pair<const char*, Currency T::*>>{
           {"ValorDocumento", &T::ValorDocumento},
           {"ValorDespesaCobranca", &T::ValorDespesaCobranca},
           {"ValorAbatimento", &T::ValorAbatimento},
           {"ValorDesconto", &T::ValorDesconto},
           {"ValorMoraJuros", &T::ValorMoraJuros},
           {"ValorIOF", &T::ValorIOF},
           {"ValorOutrasDespesas", &T::ValorOutrasDespesas},
           {"ValorOutrosCreditos", &T::ValorOutrosCreditos},
           {"DescontoAbatimento", &T::DescontoAbatimento},
           {"ValorCobrado", &T::ValorCobrado}})
    valor(t, nome, membro(titulo, m));
  // The one setter that adds instead of replacing: repeated lines build up the list in their
  // order, and reading a second text into the same title appends to what is there.
  t["Instrucoes"] = [](TTitulo& ti, std::string_view, std::string_view v) { ti.Instrucoes.emplace_back(v); };
  for (auto [nome, m] : std::initializer_list<std::pair<const char*, int T::*>>{
           {"TipoIdentificadorBoleto", &T::TipoIdentificadorBoleto},
           {"CobrancaRegistrada", &T::CobrancaRegistrada},
           {"GeraObsevacaoPadraoVariaveis", &T::GeraObsevacaoPadraoVariaveis}})
    numero(t, nome, membro(titulo, m));
  return t;
}

// A local static is initialised once, even when several threads arrive together. The table is
// const from then on, so lookups need no lock.
const Tabela& tabela() {
  static const Tabela t = montarTabela();
  return t;
}

}  // namespace

// Blanks around the name are ignored, but its case is not. An unknown name throws before the title
// is touched. The trimmed name is passed on so that a setter can quote it in its error.
void AtribuirPropriedade(TTitulo& titulo, std::string_view propriedade, std::string_view valor) {
  const Tabela& t = tabela();
  const std::string_view nome = Aparar(propriedade);
  auto it = t.find(nome);
  if (it == t.end()) throw core::Exception("Propriedade desconhecida: " + std::string(nome));
  it->second(titulo, nome, valor);
}

void AplicarLinhaPropriedade(TTitulo& titulo, std::string_view linha) {
  // getline splits at "\n" only, so a text with Windows line ends leaves a "\r" here. It has to go
  // before the split because text fields are stored untrimmed and would keep it.
  if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
  const std::string_view t = Aparar(linha);
  // The test uses the trimmed view, so a "#" after leading blanks also starts a remark. Checking
  // for empty first keeps t[0] valid.
  if (t.empty() || t[0] == '#') return;
  // Splits at the first "=" of the untrimmed line, so a value may contain more of them:
  // "SeuNumero=A=B" stores "A=B", and blanks at the end of a text value survive.
  size_t eq = linha.find('=');
  if (eq == std::string::npos) throw core::Exception("Linha sem \"=\": " + std::string(t));
  AtribuirPropriedade(titulo, linha.substr(0, eq), linha.substr(eq + 1));
}

// Lines are applied in order, so for a name given twice the last value wins, except for
// Instrucoes. Reading stops at the first line that throws, and fields without a line keep what
// they held.
void LerTitulo(std::istream& entrada, TTitulo& titulo) {
  std::string linha;
  while (std::getline(entrada, linha)) AplicarLinhaPropriedade(titulo, linha);
}

}  // namespace cobranca
