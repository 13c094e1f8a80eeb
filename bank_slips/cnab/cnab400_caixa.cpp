// CNAB 400 files of bank 104.
#include <memory>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/record.h"
#include "platform/core/exceptions.h"

namespace cobranca::cnab {

namespace {

// Everything a field getter may use to produce its value for one record. It keeps references only,
// so the charge and the title must outlive the BuildRecord call. Header and trailer belong to no
// single title and are given the first one.
struct Ctx {
  const TCobranca& cobranca;
  const TTitulo& titulo;
  int sequencia;
};

using F = Field<Ctx>;
using V = FieldValue;
using S = Fontes<Ctx>;

// Each entry gives start column, width, picture, a name, a getter and a mode, with columns counted
// from 1. The unary plus turns a captureless lambda into a plain function pointer, so such a
// getter can reach nothing but its Ctx.
constexpr F kHeader[] = {
    Lit<Ctx>(1, 11, "01REMESSA01"),
    {12, 15, Pic::X, "", +[](const Ctx&) -> V { return "COBRANCA"; }, kAsIs},
    {27, 4, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", S::Agencia, kSignificant},
    {31, 11, Pic::N, "Cedente.ContaBancaria.NumeroConta", S::NumeroConta, kSignificant},
    {42, 1, Pic::X, "", S::DigitoConta, kAsIs},
    Blanks<Ctx>(43, 4),
    {47, 30, Pic::X, "", S::CedenteNome, kAsIs},
    {77, 3, Pic::N, "", S::CodigoBanco, kAsIs},
    {80, 15, Pic::X, "", +[](const Ctx&) -> V { return "C ECON FEDERAL"; }, kAsIs},
    {95, 6, Pic::D6, "", S::DataArquivo, kAsIs},
    Blanks<Ctx>(101, 289),
    {390, 5, Pic::N, "Cobranca.NumeroArquivo", S::NumeroArquivo, kSignificant},
    Lit<Ctx>(395, 6, "000001"),
};
// The fields run end to end: 12 + 15 = 27, 27 + 4 = 31, and the last one, 395 with width 6, ends
// at column 400. Widening one means narrowing a neighbour and moving the starts between them.
static_assert(CoversRecord(kHeader, kCnab400));

// One record per title. NossoNumero takes ten digits at column 63 and its check digit, computed
// from the title, follows at 73. SeuNumero is sent twice, in 25 columns at 38 and in 10 at 111.
// Columns 161 to 218 are constant zeros with no getter behind them, so an amount can be sent there
// only by replacing those entries and relaxing ExigirRegistroSimples to match.
constexpr F kDetalhe[] = {
    Lit<Ctx>(1, 1, "1"),
    {2, 2, Pic::N, "", S::CedenteInscricao400, kAsIs},
    {4, 14, Pic::N, "Cedente.NumeroCPFCGC", S::CedenteNumero, kRegistry},
    {18, 4, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", S::Agencia, kSignificant},
    {22, 11, Pic::N, "Cedente.ContaBancaria.NumeroConta", S::NumeroConta, kSignificant},
    {33, 1, Pic::X, "", S::DigitoConta, kAsIs},
    Blanks<Ctx>(34, 2),
    Lit<Ctx>(36, 2, "00"),
    {38, 25, Pic::X, "", S::SeuNumero, kAsIs},
    {63, 10, Pic::N, "NossoNumero", S::NossoNumero, kSignificant},
    {73, 1, Pic::N, "", +[](const Ctx& c) -> V { return c.titulo.CalcularDigitoNossoNumero(); }, kAsIs},
    Blanks<Ctx>(74, 3),
    {77, 30, Pic::X, "", +[](const Ctx& c) -> V { return TextoInstrucoes(c.titulo.Instrucoes); }, kAsIs},
    {107, 2, Pic::N, "", S::Carteira, kAsIs},
    Lit<Ctx>(109, 2, "01"),
    {111, 10, Pic::X, "", S::SeuNumero, kAsIs},
    {121, 6, Pic::D6, "", S::DataVencimento, kAsIs},
    {127, 13, Pic::V, "ValorDocumento", S::ValorDocumento, kAsIs},
    {140, 3, Pic::N, "", S::CodigoBanco, kAsIs},
    Zeros<Ctx>(143, 5),
    Lit<Ctx>(148, 2, "09"),
    Lit<Ctx>(150, 1, "N"),
    {151, 6, Pic::D6, "", S::DataDocumento, kAsIs},
    Blanks<Ctx>(157, 4),
    Zeros<Ctx>(161, 13),
    Zeros<Ctx>(174, 6),
    Zeros<Ctx>(180, 13),
    Zeros<Ctx>(193, 13),
    Zeros<Ctx>(206, 13),
    {219, 2, Pic::N, "", S::SacadoInscricao400, kAsIs},
    {221, 14, Pic::N, "Sacado.NumeroCPFCGC", S::SacadoNumero, kRegistry},
    {235, 40, Pic::X, "", S::SacadoNome, kAsIs},
    {275, 40, Pic::X, "", S::SacadoEndereco, kAsIs},
    {315, 12, Pic::X, "", S::SacadoBairro, kAsIs},
    {327, 8, Pic::X0, "", S::SacadoCEP, kAsIs},
    {335, 15, Pic::X, "", S::SacadoCidade, kAsIs},
    {350, 2, Pic::Nb, "", S::SacadoEstado, kAsIs},
    Zeros<Ctx>(352, 6),
    Zeros<Ctx>(358, 10),
    Blanks<Ctx>(368, 22),
    Lit<Ctx>(390, 2, "00"),
    Lit<Ctx>(392, 2, "00"),
    Lit<Ctx>(394, 1, "1"),
    {395, 6, Pic::N, "", S::Sequencia, kAsIs},
};
static_assert(CoversRecord(kDetalhe, kCnab400));

constexpr F kTrailer[] = {
    Lit<Ctx>(1, 1, "9"),
    Blanks<Ctx>(2, 393),
    {395, 6, Pic::N, "", S::Sequencia, kAsIs},
};
static_assert(CoversRecord(kTrailer, kCnab400));

constexpr RefuseFn Recusar = RecusarNoTitulo<Ctx>;

// The layout sends every title as a registration without interest, discount, abatement or IOF; a
// title that asks for any of these would reach the bank as something it did not ask for. The
// document kind is the layout's fixed "09" whatever the title holds, as the bank's layout has it.
void ExigirRegistroSimples(const TTitulo& t) {
  // The detail table writes a literal "01" at column 109 and does not look at TipoOcorrencia, so
  // another occurrence has to stop here.
  if (t.TipoOcorrencia != toRemessaRegistrar)
    RecusarOcorrencia(t, " - o layout CNAB400 do banco 104 só registra títulos");
  // Currency() is the zero amount. The detail table has no getter for either value, so a nonzero
  // one would vanish from the file unnoticed.
  if (t.ValorMoraJuros != Currency() || t.ValorDesconto != Currency())
    throw core::Exception("Juros e desconto não são enviados no layout CNAB400 do banco 104 - " + IdentificarTitulo(t));
  if (t.ValorAbatimento != Currency() || t.ValorIOF != Currency())
    throw core::Exception("Abatimento e IOF não são enviados no layout CNAB400 do banco 104 - " + IdentificarTitulo(t));
}

}  // namespace

// Appends the header, one detail per title and the trailer to remessa. Refusals come as
// exceptions, so a normal return is always true.
bool GerarRemessa104Cnab400(TCobranca& cobranca, TRegistrosRemessa& remessa) {
  TTituloList& titulos = TitulosDaRemessa(cobranca, remessa);
  // Relies on TitulosDaRemessa giving at least one title, since the index is not checked here.
  const TTitulo& primeiro = titulos[0];
  remessa.push_back(BuildRecord(kHeader, Ctx{cobranca, primeiro, 1}, kCnab400, Recusar));
  for (int i = 0; i < titulos.Count(); ++i) {
    const TTitulo& titulo = titulos[i];
    // Both checks run just before the title's own record is built. When a title is refused,
    // remessa already holds the header and the details of the titles before it.
    ExigirBancoTitulo400(titulo, "104", kNome104);
    ExigirRegistroSimples(titulo);
    // The header is record 1, so the title at index 0 gets sequence 2. With three titles the
    // details are 2, 3 and 4, and the trailer is Count() + 2 = 5.
    remessa.push_back(BuildRecord(kDetalhe, Ctx{cobranca, titulo, i + 2}, kCnab400, Recusar));
  }
  remessa.push_back(BuildRecord(kTrailer, Ctx{cobranca, primeiro, titulos.Count() + 2}, kCnab400, Recusar));
  return true;
}

// ---- return -------------------------------------------------------------------------------------

namespace {

// These numbers belong to bank 104 alone: 2 is a write-off here but a confirmed registration in
// the 341/653 reader. Several codes share one result, so the original number cannot be recovered
// from the enum.
TTipoOcorrencia OcorrenciaRetorno(int codigo) {
  switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21:
    case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28:
    case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    // An unlisted code does not stop the reading; the title is kept under the generic occurrence.
    default: return toRetornoOutrasOcorrencias;
  }
}

// Fills one title from one detail line. The title must arrive with its Cedente, ContaBancaria,
// Banco and Sacado in place, because they are dereferenced unchecked. The cedente's name comes
// from the file header.
void LerDetalhe(const ReturnLine& l, const std::string& nomeCedente, TTitulo& t) {
  TCedente& cedente = *t.Cedente;
  TContaBancaria& conta = *cedente.ContaBancaria;
  conta.Banco->SetCodigo("104");
  cedente.Nome = nomeCedente;
  cedente.TipoInscricao = TipoInscricao400(l.Raw(2, 2));
  cedente.NumeroCPFCGC = l.Text(4, 14);
  conta.CodigoAgencia = l.Text(18, 4);
  conta.NumeroConta = l.Text(22, 11);
  conta.DigitoConta = l.Text(33, 1);
  t.SeuNumero = l.Text(38, 25);
  t.NossoNumero = l.Text(63, 10);
  t.TipoOcorrencia = OcorrenciaRetorno(l.Integer(80, 3));
  t.MotivoRejeicaoComando = l.Text(80, 3);
  t.Carteira = l.Text(107, 2);
  // Return columns are not those of the remittance: the document amount is written at 127 in
  // kDetalhe but read at 153 here.
  t.ValorDocumento = l.Amount(153, 13);
  t.ValorDespesaCobranca = l.Amount(176, 13);
  t.ValorIOF = l.Amount(215, 13);
  t.ValorAbatimento = l.Amount(228, 13);
  t.ValorDesconto = l.Amount(241, 13);
  t.ValorMoraJuros = l.Amount(267, 13);
  t.ValorOutrosCreditos = l.Amount(280, 13, true);
  // The credit date starts at column 294 here and at 296 in the 341/653 reader.
  t.DataCredito = l.Date6(294);
  t.Sacado->Nome = l.Text(325, 30);
}

}  // namespace

bool LerRetorno104Cnab400(TCobranca& cobranca, const TStringList& retorno) {
  // Has to come first, as the next line indexes retorno[0].
  ExigirRegistrosRetorno(cobranca, retorno, kCnab400, laCNAB400);
  const ReturnLine h(retorno[0], 1);
  if (h.Raw(1, 19) != kCabecalhoRetorno400)
    throw core::Exception(cobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
  ExigirBancoRetorno(h.Raw(77, 3), "104", kNome104);
  ExigirTrailer400(retorno);
  const std::string nomeCedente = h.Text(47, 30, true);
  const TDateTime data = h.Date6(95);
  const int numero = h.Integer(390, 5, true);

  // The titles gather in a local list, and cobranca receives them with the date and number only
  // after every detail was read. An exception in a detail therefore skips ConcluirRetorno.
  auto titulos =
      LerDetalhes400(retorno, [&](const ReturnLine& l, TTitulo& t) { LerDetalhe(l, nomeCedente, t); });
  ConcluirRetorno(cobranca, data, numero, std::move(titulos));
  return true;
}

}  // namespace cobranca::cnab
