// CNAB 400 files of banks 341 and 653 (the same layout; only the bank's code and name differ).
#include <memory>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/record.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/exceptions.h"

namespace cobranca::cnab {

namespace {

// The unnamed namespace matters: the bank 104 source has its own Ctx with different members in the
// same outer namespace, and it keeps the two types, and the templates instantiated on them, apart.
// The view and the references own nothing, so their targets must outlive each BuildRecord call.
struct Ctx {
  const TCobranca& cobranca;
  const TTitulo& titulo;
  std::string_view nomeBanco;  // written into the header
  int sequencia;
};

// Gives the two-digit instruction for column 109, or nullptr when this layout has none.
// GerarRemessa400Itau tests for nullptr before building the record, so a new occurrence needs just
// a case here to be accepted.
const char* CodigoOcorrencia(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaAlterarNumeroControle: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "18";
    case toRemessaDispensarJuros: return "47";
    default: return nullptr;
  }
}

// Unlike CodigoOcorrencia, an unlisted kind is not refused but sent as "99". Variants share a
// code, so the round trip loses detail: edNotaPromissoriaRural goes out as "02", which
// EspecieRetorno reads as edNotaPromissoria.
const char* CodigoEspecie(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return "02";
    case edNotaSeguro: return "03";
    case edMensalidadeEscolar: return "04";
    case edRecibo: return "05";
    case edContrato: return "06";
    case edCosseguros: return "07";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edLetraCambio: return "09";
    case edNotaDebito: return "13";
    default: return "99";
  }
}

using F = Field<Ctx>;
using V = FieldValue;
using S = Fontes<Ctx>;

// The account takes five columns after a literal "00", against eleven columns in the bank 104
// header. The bank name comes from Ctx because one table serves both banks.
constexpr F kHeader[] = {
    Lit<Ctx>(1, 11, "01REMESSA01"),
    {12, 15, Pic::X, "", +[](const Ctx&) -> V { return "COBRANCA"; }, kAsIs},
    {27, 4, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", S::Agencia, kSignificant},
    Lit<Ctx>(31, 2, "00"),
    {33, 5, Pic::N, "Cedente.ContaBancaria.NumeroConta", S::NumeroConta, kSignificant},
    {38, 1, Pic::X, "", S::DigitoConta, kAsIs},
    Blanks<Ctx>(39, 8),
    {47, 30, Pic::X, "", S::CedenteNome, kAsIs},
    {77, 3, Pic::N, "", S::CodigoBanco, kAsIs},
    {80, 15, Pic::X, "", +[](const Ctx& c) -> V { return c.nomeBanco; }, kAsIs},
    {95, 6, Pic::D6, "", S::DataArquivo, kAsIs},
    Blanks<Ctx>(101, 294),
    Lit<Ctx>(395, 6, "000001"),
};
static_assert(CoversRecord(kHeader, kCnab400));

// Here interest, discount with its date, IOF and abatement have getters, at columns 161 to 218, so
// titles carrying them need no refusal as in the bank 104 layout. The occurrence at 109 and the
// document kind at 148 are translated by the two functions above. Column 111 takes
// NumeroDocumento, while SeuNumero goes only to column 38.
constexpr F kDetalhe[] = {
    Lit<Ctx>(1, 1, "1"),
    {2, 2, Pic::N, "", S::CedenteInscricao400, kAsIs},
    {4, 14, Pic::N, "Cedente.NumeroCPFCGC", S::CedenteNumero, kRegistry},
    {18, 4, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", S::Agencia, kSignificant},
    Lit<Ctx>(22, 2, "00"),
    {24, 5, Pic::N, "Cedente.ContaBancaria.NumeroConta", S::NumeroConta, kSignificant},
    {29, 1, Pic::X, "", S::DigitoConta, kAsIs},
    Blanks<Ctx>(30, 8),
    {38, 25, Pic::X, "", S::SeuNumero, kAsIs},
    {63, 8, Pic::N, "NossoNumero", S::NossoNumero, kSignificant},
    Zeros<Ctx>(71, 13),
    {84, 3, Pic::N, "", S::Carteira, kAsIs},
    Blanks<Ctx>(87, 21),
    Lit<Ctx>(108, 1, "I"),
    {109, 2, Pic::Code, "", +[](const Ctx& c) -> V { return CodigoOcorrencia(c.titulo.TipoOcorrencia); }, kAsIs},
    {111, 10, Pic::X, "", +[](const Ctx& c) -> V { return c.titulo.NumeroDocumento; }, kAsIs},
    {121, 6, Pic::D6, "", S::DataVencimento, kAsIs},
    {127, 13, Pic::V, "ValorDocumento", S::ValorDocumento, kAsIs},
    {140, 3, Pic::N, "", S::CodigoBanco, kAsIs},
    Zeros<Ctx>(143, 5),
    {148, 2, Pic::Code, "", +[](const Ctx& c) -> V { return CodigoEspecie(c.titulo.EspecieDocumento); }, kAsIs},
    {150, 1, Pic::Code, "", S::Aceite, kAsIs},
    {151, 6, Pic::D6, "", S::DataDocumento, kAsIs},
    Blanks<Ctx>(157, 4),
    {161, 13, Pic::V, "ValorMoraJuros", S::ValorMoraJuros, kAsIs},
    {174, 6, Pic::D6Z, "", +[](const Ctx& c) -> V { return V::Date(c.titulo.DataDesconto); }, kAsIs},
    {180, 13, Pic::V, "ValorDesconto", S::ValorDesconto, kAsIs},
    {193, 13, Pic::V, "ValorIOF", S::ValorIOF, kAsIs},
    {206, 13, Pic::V, "ValorAbatimento", S::ValorAbatimento, kAsIs},
    {219, 2, Pic::N, "", S::SacadoInscricao400, kAsIs},
    {221, 14, Pic::N, "Sacado.NumeroCPFCGC", S::SacadoNumero, kRegistry},
    {235, 30, Pic::X, "", S::SacadoNome, kAsIs},
    Blanks<Ctx>(265, 10),
    {275, 40, Pic::X, "", S::SacadoEndereco, kAsIs},
    {315, 12, Pic::X, "", S::SacadoBairro, kAsIs},
    {327, 8, Pic::X0, "", S::SacadoCEP, kAsIs},
    {335, 15, Pic::X, "", S::SacadoCidade, kAsIs},
    {350, 2, Pic::Nb, "", S::SacadoEstado, kAsIs},
    Blanks<Ctx>(352, 43),
    {395, 6, Pic::N, "", S::Sequencia, kAsIs},
};
// Fields must stay contiguous up to column 400. For instance the payer's name takes 30 columns
// from 235, and ten blanks from 265 lead to the address at 275.
static_assert(CoversRecord(kDetalhe, kCnab400));

constexpr F kTrailer[] = {
    Lit<Ctx>(1, 1, "9"),
    Blanks<Ctx>(2, 393),
    {395, 6, Pic::N, "", S::Sequencia, kAsIs},
};
static_assert(CoversRecord(kTrailer, kCnab400));

constexpr RefuseFn Recusar = RecusarNoTitulo<Ctx>;

}  // namespace

// Shared by both banks: codigo and nome say which one every title must belong to. The header's
// bank name is not nome but the one held by the first title's bank object.
bool GerarRemessa400Itau(TCobranca& cobranca, TRegistrosRemessa& remessa, std::string_view codigo, std::string_view nome) {
  TTituloList& titulos = TitulosDaRemessa(cobranca, remessa);
  const TTitulo& primeiro = titulos[0];
  // Ctx holds just a string_view, so the text needs an owner that lives until the trailer is
  // built.
  const std::string nomeBanco = primeiro.Cedente->ContaBancaria->Banco->Nome();
  remessa.push_back(BuildRecord(kHeader, Ctx{cobranca, primeiro, nomeBanco, 1}, kCnab400, Recusar));
  for (int i = 0; i < titulos.Count(); ++i) {
    const TTitulo& titulo = titulos[i];
    ExigirBancoTitulo400(titulo, codigo, nome);
    // Keeps a nullptr from reaching the column 109 getter in kDetalhe, which calls
    // CodigoOcorrencia again without a test. This depends on RecusarOcorrencia not returning.
    if (!CodigoOcorrencia(titulo.TipoOcorrencia)) RecusarOcorrencia(titulo);
    // Sequence 1 is the header's, so index 0 becomes 2. For two titles the details are 2 and 3 and
    // the trailer below is 4.
    remessa.push_back(BuildRecord(kDetalhe, Ctx{cobranca, titulo, nomeBanco, i + 2}, kCnab400, Recusar));
  }
  remessa.push_back(BuildRecord(kTrailer, Ctx{cobranca, primeiro, nomeBanco, titulos.Count() + 2}, kCnab400, Recusar));
  return true;
}

// ---- return -------------------------------------------------------------------------------------

namespace {

// Many codes fold into one result, above all the fee debits from 26 to 56. The gaps inside that
// range are deliberate cases of their own: 32 is a protest, 34 and 45 are protest costs, 35 and 46
// are costs of stopping one. Check for these before turning the list into a range.
TTipoOcorrencia OcorrenciaRetorno(int codigo) {
  switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6:
    case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16:
    case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 26: case 27: case 28: case 29: case 30: case 33:
    case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44:
    case 48: case 51: case 52: case 53: case 54: case 55: case 56: return toRetornoDebitoTarifas;
    case 32: return toRetornoProtestado;
    case 34:
    case 45: return toRetornoDespesasProtesto;
    case 35:
    case 46: return toRetornoDespesasSustacaoProtesto;
    default: return toRetornoOutrasOcorrencias;
  }
}

// Inverse of CodigoEspecie as far as the codes allow. "99" has no case and comes back as edOutros,
// like any unlisted number.
TEspecieDocumento EspecieRetorno(int codigo) {
  switch (codigo) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
  }
}

// Header values that LerDetalhe copies into every title. They are owned strings, independent of
// the header line they were read from.
struct Cabecalho {
  std::string codigoBanco, nomeCedente;
};

// Expects a title whose Cedente, ContaBancaria, Banco and Sacado already exist, since the pointers
// are followed unchecked. It sets the bank from the header data, which lets the same function
// serve 341 and 653.
void LerDetalhe(const ReturnLine& l, const Cabecalho& cab, TTitulo& t) {
  TCedente& cedente = *t.Cedente;
  TContaBancaria& conta = *cedente.ContaBancaria;
  conta.Banco->SetCodigo(cab.codigoBanco);
  cedente.Nome = cab.nomeCedente;
  cedente.TipoInscricao = TipoInscricao400(l.Raw(2, 2));
  cedente.NumeroCPFCGC = l.Text(4, 14);
  conta.CodigoAgencia = l.Text(18, 4);
  conta.NumeroConta = l.Text(24, 5);
  // The cedente code has no columns of its own in this reader: the account number and its digit
  // stand in for it, so these copies must follow the reads from 24 and 29.
  cedente.CodigoCedente = conta.NumeroConta;
  conta.DigitoConta = l.Text(29, 1);
  cedente.DigitoCodigoCedente = conta.DigitoConta;
  t.SeuNumero = l.Text(38, 25);
  t.NossoNumero = l.Text(63, 8);
  t.Carteira = l.Text(83, 3);
  t.TipoOcorrencia = OcorrenciaRetorno(l.Integer(109, 2));
  t.ValorDocumento = l.Amount(153, 13);
  // Blank columns give edOutros without going through the number. "01" becomes
  // edDuplicataMercantil, and a filled but unlisted code also ends as edOutros.
  t.EspecieDocumento = l.Text(174, 2, true).empty() ? edOutros : EspecieRetorno(l.Integer(174, 2, true));
  t.ValorDespesaCobranca = l.Amount(176, 13);
  t.ValorIOF = l.Amount(215, 13);
  t.ValorAbatimento = l.Amount(228, 13);
  t.ValorDesconto = l.Amount(241, 13);
  t.ValorMoraJuros = l.Amount(267, 13);
  t.ValorOutrosCreditos = l.Amount(280, 13, true);
  t.DataCredito = l.Date6(296);
  // No registration of the payer is read from the line, so the type is set to a fixed value and
  // only the name is filled.
  t.Sacado->TipoInscricao = tiOutro;
  t.Sacado->Nome = l.Text(325, 30);
}

}  // namespace

bool LerRetorno400Itau(TCobranca& cobranca, const TStringList& retorno, std::string_view codigo, std::string_view nome) {
  // The checks go from coarse to fine: some line exists, the first 19 columns mark a return file,
  // the bank matches, the trailer is in order. Fields are read only afterwards, since column
  // positions mean nothing in another kind of file.
  ExigirRetornoNaoVazio(retorno);
  ReturnLine cabecalho(retorno[0], 1);
  if (cabecalho.Raw(1, 19) != kCabecalhoRetorno400)
    throw core::Exception(cobranca.NomeArquivo + " não é um arquivo de retorno de cobrança");
  ExigirBancoRetorno(cabecalho.Raw(77, 3), codigo, nome);
  ExigirTrailer400(retorno);
  // The code stored is the caller's, which the check against columns 77 to 79 has just compared
  // with the file.
  Cabecalho cab{std::string(codigo), cabecalho.Text(47, 30, true)};
  const TDateTime data = cabecalho.Date6(95);
  // The file number sits at column 109 of this header, whereas the bank 104 reader takes it from
  // 390.
  const int numero = cabecalho.Integer(109, 5, true);

  auto titulos = LerDetalhes400(retorno, [&](const ReturnLine& l, TTitulo& t) { LerDetalhe(l, cab, t); });
  // Runs after all details were read, so an exception in LerDetalhe means cobranca is not given a
  // partial list here.
  ConcluirRetorno(cobranca, data, numero, std::move(titulos));
  return true;
}

}  // namespace cobranca::cnab
