// CNAB 240 files of bank 104, and the bank's file operations, which choose the layout.
#include <cmath>
#include <memory>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/record.h"
#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"
#include "platform/core/exceptions.h"

namespace cobranca::cnab {

namespace {

// What a field source can read while one record is built. It holds references, so charge and title
// must outlive the BuildRecord call. Headers and trailers have no title of their own and are given
// the first one, from which they read the beneficiary.
struct Ctx {
  const TCobranca& cobranca;
  const TTitulo& titulo;
  int numero;  // record number in the batch, or a record count
};

using F = Field<Ctx>;
using V = FieldValue;
using S = Fontes<Ctx>;

// Modulo 11 (weights 2 to 9) over agency/5 and account/12.
V DigitoAgenciaConta(const Ctx& c) {
  // Both parts are brought to a fixed width first, 5 + 12 = 17 characters, so a digit keeps its
  // weight however short the stored agency or account is. This digit is written in addition to the
  // agency's and the account's own.
  const TContaBancaria& conta = S::Conta(c);
  return Modulo11(FormatarTexto(conta.CodigoAgencia, 5, false, '0') + FormatarTexto(conta.NumeroConta, 12, false, '0'), 9);
}

// Serves the sequence number of segments P and Q and the counts of both trailers; the caller
// decides which by what it puts into Ctx.
V Numero(const Ctx& c) { return std::to_string(c.numero); }

// Differs from InscricaoSacado only in the code for other types, 3 here and 9 there, so the two
// cannot be merged.
const char* InscricaoCedente(TTipoInscricao tipo) {
  switch (tipo) {
    case tiPessoaFisica: return "1";
    case tiPessoaJuridica: return "2";
    default: return "3";
  }
}

const char* InscricaoSacado(TTipoInscricao tipo) {
  switch (tipo) {
    case tiPessoaFisica: return "1";
    case tiPessoaJuridica: return "2";
    default: return "9";
  }
}

// Null marks an occurrence that cannot be sent. GerarRemessa104Cnab240 tests for it before
// building a segment, because the field source Movimento passes the result on unchecked. Two
// occurrences share code 31.
const char* CodigoMovimento(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaConcederDesconto: return "07";
    case toRemessaCancelarDesconto: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return "31";
    default: return nullptr;
  }
}

// Null means the issue mode has no code; as with CodigoMovimento, the generator refuses the title
// before any field uses it.
const char* CodigoEmissao(TEmissaoBoleto e) {
  switch (e) {
    case ebBancoEmite: return "11";
    case ebClienteEmite: return "22";
    case ebBancoReemite: return "41";
    case ebBancoNaoReemite: return "52";
    default: return nullptr;
  }
}

// Unlike the two tables above, this one has a fallback, 99, so a title is not refused for its
// kind.
const char* CodigoEspecie(TEspecieDocumento e) {
  switch (e) {
    case edCheque: return "01";
    case edDuplicataMercantil: return "02";
    case edDuplicataMercantialIndicacao: return "03";
    case edDuplicataServico: return "04";
    case edDuplicataServicoIndicacao: return "05";
    case edDuplicataRural: return "06";
    case edLetraCambio: return "07";
    case edNotaCreditoComercial: return "08";
    case edNotaCreditoExportacao: return "09";
    case edNotaCreditoIndustrial: return "10";
    case edNotaCreditoRural: return "11";
    case edNotaPromissoria: return "12";
    case edNotaPromissoriaRural: return "13";
    case edTriplicataMercantil: return "14";
    case edTriplicataServico: return "15";
    case edNotaSeguro: return "16";
    case edRecibo: return "17";
    case edFatura: return "18";
    case edNotaDebito: return "19";
    case edApoliceSeguro: return "20";
    case edMensalidadeEscolar: return "21";
    case edParcelaConsorcio: return "22";
    default: return "99";
  }
}

// Whole days from the due date to `data`, 0 when `data` is not later.
int64_t DiasAposVencimento(const TTitulo& t, TDateTime data) {
  if (!(data > t.DataVencimento)) return 0;
  // Dates are fractions of a day, so a difference of five days may be stored as slightly less than
  // 5. Half a millisecond is added before the cut to keep it at 5; a real difference of 4.5 days
  // still gives 4.
  return static_cast<int64_t>(std::trunc(data - t.DataVencimento + 1.0 / 172800000.0));  // half a millisecond
}

V CedenteInscricao(const Ctx& c) { return InscricaoCedente(c.titulo.Cedente->TipoInscricao); }
V Movimento(const Ctx& c) { return CodigoMovimento(c.titulo.TipoOcorrencia); }

// First record of the file. A row starts with its column, counted from 1, and its width, and the
// next row begins where it ends: column 4 with width 4 is followed by column 8. Changing a width
// therefore means moving the rows after it.
constexpr F kArquivoHeader[] = {
    Lit<Ctx>(1, 3, "104"),
    Lit<Ctx>(4, 4, "0000"),
    Lit<Ctx>(8, 1, "0"),
    Blanks<Ctx>(9, 9),
    {18, 1, Pic::Code, "", CedenteInscricao, kAsIs},
    {19, 14, Pic::N, "Cedente.NumeroCPFCGC", S::CedenteNumero, kRegistry},
    {33, 16, Pic::N, "", S::CodigoCedente, kAsIs},
    Blanks<Ctx>(49, 4),
    {53, 5, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", S::Agencia, kSignificant},
    {58, 1, Pic::N, "", S::DigitoAgencia, kAsIs},
    {59, 12, Pic::N, "Cedente.ContaBancaria.NumeroConta", S::NumeroConta, kSignificant},
    {71, 1, Pic::N, "", S::DigitoConta, kAsIs},
    {72, 1, Pic::N, "", DigitoAgenciaConta, kAsIs},
    {73, 30, Pic::X, "", S::CedenteNome, kAsIs},
    {103, 30, Pic::X, "", +[](const Ctx&) -> V { return "CAIXA ECONOMICA FEDERAL"; }, kAsIs},
    Blanks<Ctx>(133, 10),
    Lit<Ctx>(143, 1, "1"),
    {144, 8, Pic::D8, "", S::DataArquivo, kAsIs},
    {152, 6, Pic::H6, "", S::DataArquivo, kAsIs},
    {158, 6, Pic::N, "Cobranca.NumeroArquivo", S::NumeroArquivo, kSignificant},
    Lit<Ctx>(164, 3, "030"),
    Zeros<Ctx>(167, 5),
    Blanks<Ctx>(172, 20),
    {192, 20, Pic::X, "", +[](const Ctx& c) -> V { return c.cobranca.TipoMovimento == tmRemessaTeste ? "REMESSA-TESTE" : ""; }, kAsIs},
    Blanks<Ctx>(212, 29),
};
// Checked by the compiler, so a gap or overlap in the table stops the build and does not reach a
// file.
static_assert(CoversRecord(kArquivoHeader, kCnab240));

// Opens the single batch. It repeats the beneficiary of the file header at other columns: the
// registration number has 15 places instead of 14, so what follows lies one column further right.
// LerRetorno104Cnab240 reads file number and date at the same columns, 184 and 192.
constexpr F kLoteHeader[] = {
    Lit<Ctx>(1, 3, "104"),
    Lit<Ctx>(4, 4, "0001"),
    Lit<Ctx>(8, 1, "1"),
    Lit<Ctx>(9, 1, "R"),
    Lit<Ctx>(10, 2, "01"),
    Lit<Ctx>(12, 2, "00"),
    Lit<Ctx>(14, 3, "020"),
    Blanks<Ctx>(17, 1),
    {18, 1, Pic::Code, "", CedenteInscricao, kAsIs},
    {19, 15, Pic::N, "Cedente.NumeroCPFCGC", S::CedenteNumero, kRegistry},
    {34, 16, Pic::N, "", S::CodigoCedente, kAsIs},
    Blanks<Ctx>(50, 4),
    {54, 5, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", S::Agencia, kSignificant},
    {59, 1, Pic::N, "", S::DigitoAgencia, kAsIs},
    {60, 12, Pic::N, "Cedente.ContaBancaria.NumeroConta", S::NumeroConta, kSignificant},
    {72, 1, Pic::N, "", S::DigitoConta, kAsIs},
    {73, 1, Pic::N, "", DigitoAgenciaConta, kAsIs},
    {74, 30, Pic::X, "", S::CedenteNome, kAsIs},
    Blanks<Ctx>(104, 40),
    Blanks<Ctx>(144, 40),
    {184, 8, Pic::N, "Cobranca.NumeroArquivo", S::NumeroArquivo, kSignificant},
    {192, 8, Pic::D8, "", S::DataArquivo, kAsIs},
    Blanks<Ctx>(200, 8),
    Blanks<Ctx>(208, 33),
};
static_assert(CoversRecord(kLoteHeader, kCnab240));

// First of the two records of a title, with its amounts, dates and instructions. Interest,
// discount, protest and write-off each use a code together with a date or a number of days, and
// the code and its companion have to be decided by the same comparison, or the record contradicts
// itself.
constexpr F kSegmentoP[] = {
    Lit<Ctx>(1, 3, "104"),
    Lit<Ctx>(4, 4, "0001"),
    Lit<Ctx>(8, 1, "3"),
    {9, 5, Pic::N, "", Numero, kAsIs},
    Lit<Ctx>(14, 1, "P"),
    Blanks<Ctx>(15, 1),
    {16, 2, Pic::Code, "", Movimento, kAsIs},
    {18, 5, Pic::N, "Cedente.ContaBancaria.CodigoAgencia", S::Agencia, kSignificant},
    {23, 1, Pic::N, "", S::DigitoAgencia, kAsIs},
    {24, 12, Pic::N, "Cedente.ContaBancaria.NumeroConta", S::NumeroConta, kSignificant},
    {36, 1, Pic::N, "", S::DigitoConta, kAsIs},
    {37, 1, Pic::N, "", DigitoAgenciaConta, kAsIs},
    Blanks<Ctx>(38, 9),
    {47, 11, Pic::N, "NossoNumero", S::NossoNumero, kSignificant},
    Lit<Ctx>(58, 1, "1"),
    Lit<Ctx>(59, 1, "1"),
    Lit<Ctx>(60, 1, "1"),
    {61, 2, Pic::Code, "", +[](const Ctx& c) -> V { return CodigoEmissao(c.titulo.EmissaoBoleto); }, kAsIs},
    {63, 11, Pic::N, "", S::SeuNumero, kAsIs},
    Blanks<Ctx>(74, 4),
    {78, 8, Pic::D8, "", S::DataVencimento, kAsIs},
    {86, 15, Pic::V, "ValorDocumento", S::ValorDocumento, kAsIs},
    Zeros<Ctx>(101, 5),
    Blanks<Ctx>(106, 1),
    {107, 2, Pic::Code, "", +[](const Ctx& c) -> V { return CodigoEspecie(c.titulo.EspecieDocumento); }, kAsIs},
    {109, 1, Pic::Code, "", S::Aceite, kAsIs},
    {110, 8, Pic::D8, "", S::DataDocumento, kAsIs},
    {118, 1, Pic::Code, "", +[](const Ctx& c) -> V { return c.titulo.ValorMoraJuros > Currency() ? "1" : "4"; }, kAsIs},
    {119, 8, Pic::D8Z, "", +[](const Ctx& c) -> V {
       // The date follows the same test as the code before it: without a positive amount the code
       // is 4 and the date 0, even if the title carries an interest date.
       return V::Date(c.titulo.ValorMoraJuros > Currency() ? c.titulo.DataMoraJuros : 0);
     }, kAsIs},
    // A negative amount is refused rather than written as "no interest".
    {127, 15, Pic::V, "ValorMoraJuros", S::ValorMoraJuros, kAsIs},
    {142, 1, Pic::Code, "", +[](const Ctx& c) -> V { return c.titulo.ValorDesconto > Currency() ? "1" : "0"; }, kAsIs},
    {143, 8, Pic::D8Z, "", +[](const Ctx& c) -> V {
       // As with interest, a discount date without a positive discount is not sent.
       return V::Date(c.titulo.ValorDesconto > Currency() ? c.titulo.DataDesconto : 0);
     }, kAsIs},
    {151, 15, Pic::V, "ValorDesconto", S::ValorDesconto, kAsIs},
    {166, 15, Pic::V, "ValorIOF", S::ValorIOF, kAsIs},
    {181, 15, Pic::V, "ValorAbatimento", S::ValorAbatimento, kAsIs},
    {196, 25, Pic::X, "", S::SeuNumero, kAsIs},
    {221, 1, Pic::Code, "", +[](const Ctx& c) -> V { return c.titulo.DataProtesto > c.titulo.DataVencimento ? "1" : "3"; }, kAsIs},
    {222, 2, Pic::N, "DataProtesto (dias após o vencimento)", +[](const Ctx& c) -> V {
       // Due on 10 May with protest on 15 May, the code before it is 1 and this field 05. Without
       // a later protest date they are 3 and 00. Two columns hold at most 99 days.
       return std::to_string(DiasAposVencimento(c.titulo, c.titulo.DataProtesto));
     }, kSignificant},
    {224, 1, Pic::Code, "", +[](const Ctx& c) -> V { return c.titulo.DataBaixa > c.titulo.DataVencimento ? "1" : "2"; }, kAsIs},
    {225, 3, Pic::N, "DataBaixa (dias após o vencimento)", +[](const Ctx& c) -> V {
       // Works like the protest days, with codes 1 and 2 and three columns, so at most 999 days.
       return std::to_string(DiasAposVencimento(c.titulo, c.titulo.DataBaixa));
     }, kSignificant},
    Lit<Ctx>(228, 2, "09"),
    Blanks<Ctx>(230, 10),
    Blanks<Ctx>(240, 1),
};
static_assert(CoversRecord(kSegmentoP, kCnab240));

// Second record of the title, with the payer. Movement code and batch number repeat those of
// segment P, and its sequence number is the next one, which keeps the pair together.
constexpr F kSegmentoQ[] = {
    Lit<Ctx>(1, 3, "104"),
    Lit<Ctx>(4, 4, "0001"),
    Lit<Ctx>(8, 1, "3"),
    {9, 5, Pic::N, "", Numero, kAsIs},
    Lit<Ctx>(14, 1, "Q"),
    Blanks<Ctx>(15, 1),
    {16, 2, Pic::Code, "", Movimento, kAsIs},
    {18, 1, Pic::Code, "", +[](const Ctx& c) -> V { return InscricaoSacado(c.titulo.Sacado->TipoInscricao); }, kAsIs},
    {19, 15, Pic::N, "Sacado.NumeroCPFCGC", S::SacadoNumero, kRegistry},
    {34, 40, Pic::X, "", S::SacadoNome, kAsIs},
    {74, 40, Pic::X, "", S::SacadoEndereco, kAsIs},
    {114, 15, Pic::X, "", S::SacadoBairro, kAsIs},
    {129, 8, Pic::X0, "", S::SacadoCEP, kAsIs},
    {137, 15, Pic::X, "", S::SacadoCidade, kAsIs},
    {152, 2, Pic::Nb, "", S::SacadoEstado, kAsIs},
    Lit<Ctx>(154, 1, "0"),
    Zeros<Ctx>(155, 15),
    Blanks<Ctx>(170, 40),
    Blanks<Ctx>(210, 3),
    Blanks<Ctx>(213, 20),
    Blanks<Ctx>(233, 8),
};
static_assert(CoversRecord(kSegmentoQ, kCnab240));

// Only the record count at column 18 is computed; the other numeric groups go out as zeros.
constexpr F kLoteTrailer[] = {
    Lit<Ctx>(1, 3, "104"),
    Lit<Ctx>(4, 4, "0001"),
    Lit<Ctx>(8, 1, "5"),
    Blanks<Ctx>(9, 9),
    {18, 6, Pic::N, "", Numero, kAsIs},
    Zeros<Ctx>(24, 6),
    Zeros<Ctx>(30, 17),
    Blanks<Ctx>(47, 23),
    Zeros<Ctx>(70, 6),
    Zeros<Ctx>(76, 17),
    Blanks<Ctx>(93, 31),
    Blanks<Ctx>(124, 117),
};
static_assert(CoversRecord(kLoteTrailer, kCnab240));

// The batch number is 9999 here instead of 0001, and the count at column 24 covers the whole file,
// where the count in kLoteTrailer covers the batch.
constexpr F kArquivoTrailer[] = {
    Lit<Ctx>(1, 3, "104"),
    Lit<Ctx>(4, 4, "9999"),
    Lit<Ctx>(8, 1, "9"),
    Blanks<Ctx>(9, 9),
    Lit<Ctx>(18, 6, "000001"),
    {24, 6, Pic::N, "", Numero, kAsIs},
    Blanks<Ctx>(30, 6),
    Blanks<Ctx>(36, 205),
};
static_assert(CoversRecord(kArquivoTrailer, kCnab240));

// The handler given to each BuildRecord call below, so a refused field is reported against the
// title in Ctx. For headers and trailers that is the first title.
constexpr RefuseFn Recusar = RecusarNoTitulo<Ctx>;

// Compares with the code as CodigoBancoTitulo restores it, so a bank stored as empty is compared
// as 000 and refused.
void ExigirBanco104(const TTitulo& titulo) {
  if (CodigoBancoTitulo(titulo) != "104")
    throw core::Exception(Formatar("O título (Nosso Número: %s) não pertence ao banco %s (%s)",
                                   {titulo.NossoNumero, "104", kNome104}));
}

}  // namespace

// Writes file header, batch header, a P and Q pair for each title, batch trailer and file trailer,
// in this order. Records are appended as they are built, so an exception leaves the earlier ones
// in remessa; callers should use it only after a return.
bool GerarRemessa104Cnab240(TCobranca& cobranca, TRegistrosRemessa& remessa) {
  TTituloList& titulos = TitulosDaRemessa(cobranca, remessa);
  const TTitulo& primeiro = titulos[0];
  // The first title supplies the beneficiary for both headers, so its bank is checked before they
  // are built and not only in the loop.
  ExigirBanco104(primeiro);
  remessa.push_back(BuildRecord(kArquivoHeader, Ctx{cobranca, primeiro, 0}, kCnab240, Recusar));
  remessa.push_back(BuildRecord(kLoteHeader, Ctx{cobranca, primeiro, 0}, kCnab240, Recusar));
  for (int n = 0; n < titulos.Count(); ++n) {
    const TTitulo& titulo = titulos[n];
    ExigirBanco104(titulo);
    // These two tests must stay ahead of BuildRecord, since segment P takes both codes without a
    // test for null.
    if (!CodigoMovimento(titulo.TipoOcorrencia)) RecusarOcorrencia(titulo);
    if (!CodigoEmissao(titulo.EmissaoBoleto))
      throw core::Exception("Identificação inválida de emissão de boleto em remessa - " + IdentificarTitulo(titulo));
    // Numbers run through the batch in pairs: the first title gets 1 and 2, the second 3 and 4.
    remessa.push_back(BuildRecord(kSegmentoP, Ctx{cobranca, titulo, 2 * n + 1}, kCnab240, Recusar));
    remessa.push_back(BuildRecord(kSegmentoQ, Ctx{cobranca, titulo, 2 * n + 2}, kCnab240, Recusar));
  }
  // With three titles there are 2 + 6 = 8 records at this point, and the batch also has 8: its
  // header, six segments and its trailer. Taking the size after the next push_back would give one
  // too many.
  const int registrosLote = static_cast<int>(remessa.size());  // header of the file not counted,
  // the batch trailer itself counted: the same number.
  remessa.push_back(BuildRecord(kLoteTrailer, Ctx{cobranca, primeiro, registrosLote}, kCnab240, Recusar));
  // The size now includes the batch trailer, and 1 is added for the record being built: with three
  // titles, 9 + 1 = 10.
  remessa.push_back(BuildRecord(kArquivoTrailer, Ctx{cobranca, primeiro, static_cast<int>(remessa.size()) + 1},
                                kCnab240, Recusar));
  return true;
}

// Remittance operation published for bank 104. The charge's layout has to be set beforehand; for
// other layouts it answers false and leaves remessa as it was, not even emptied.
bool GerarRemessa104(TCobranca& cobranca, TRegistrosRemessa& remessa) {
  switch (cobranca.LayoutArquivo) {
    case laCNAB240: return GerarRemessa104Cnab240(cobranca, remessa);
    case laCNAB400: return GerarRemessa104Cnab400(cobranca, remessa);
    default: return false;
  }
}

// ---- return -------------------------------------------------------------------------------------

bool LerRetorno104(TCobranca& cobranca, const TStringList& retorno) {
  // Comes first because the length of the first line decides everything after it.
  ExigirRetornoNaoVazio(retorno);
  const size_t tamanho = retorno[0].size();
  if (tamanho == kCnab240) {
    // The layout found in the file replaces the one set in the charge, so a later remittance from
    // the same charge would use it as well.
    cobranca.LayoutArquivo = laCNAB240;
    return LerRetorno104Cnab240(cobranca, retorno);
  }
  if (tamanho == kCnab400) {
    cobranca.LayoutArquivo = laCNAB400;
    return LerRetorno104Cnab400(cobranca, retorno);
  }
  // Recorded before the throw, so the charge does not keep a layout that does not match the file.
  cobranca.LayoutArquivo = laOutro;
  throw core::Exception("Tamanho de registro inválido: " + std::to_string(tamanho));
}

namespace {

// Takes the code as a number, so columns that read 06 arrive as 6. Two pairs of codes, 3 with 30
// and 6 with 17, share a result, and an unknown code becomes toRetornoOutrasOcorrencias, so it
// does not stop the reading.
TTipoOcorrencia OcorrenciaRetorno(int codigo) {
  switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3:
    case 30: return toRetornoRegistroRecusado;
    case 6:
    case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
  }
}

TTipoInscricao Inscricao(std::string_view codigo) {
  // Codes other than 1 and 2 become tiOutro, among them the 3 and the 9 that the remittance writes
  // for other types.
  return codigo == "1" ? tiPessoaFisica : codigo == "2" ? tiPessoaJuridica : tiOutro;
}

// The beneficiary as the file header gives it; every title of the file gets it.
struct Cabecalho {
  TTipoInscricao tipo;
  std::string cpf, codigoCedente, agencia, digitoAgencia, conta, digitoConta, nome;
};

// Fills a new title from segment T and the file header. All beneficiary data must be in place
// before AcrescentarTitulo, which compares it with that of the previous title.
void LerSegmentoT(const ReturnLine& l, const Cabecalho& cab, TTitulo& t) {
  TCedente& cedente = *t.Cedente;
  TContaBancaria& conta = *cedente.ContaBancaria;
  cedente.TipoInscricao = cab.tipo;
  cedente.NumeroCPFCGC = cab.cpf;
  cedente.CodigoCedente = cab.codigoCedente;
  // The code is fixed, as the reader has already refused files from another bank.
  conta.Banco->SetCodigo("104");
  conta.CodigoAgencia = cab.agencia;
  conta.DigitoAgencia = cab.digitoAgencia;
  conta.NumeroConta = cab.conta;
  conta.DigitoConta = cab.digitoConta;
  cedente.Nome = cab.nome;
  t.TipoOcorrencia = OcorrenciaRetorno(l.Integer(16, 2));
  t.NossoNumero = l.Text(47, 10);
  t.SeuNumero = l.Text(59, 11);
  t.DataVencimento = l.Date8(74);
  t.ValorDocumento = l.Amount(82, 15);
  t.Sacado->TipoInscricao = Inscricao(l.Raw(133, 1));
  t.Sacado->NumeroCPFCGC = l.Text(134, 15);
  t.Sacado->Nome = l.Text(149, 40, true);
  t.ValorDespesaCobranca = l.Amount(199, 15);
  t.MotivoRejeicaoComando = l.Text(214, 10);
}

// Adds the amounts of the segment U that follows the title's T. A title without one keeps the
// values of a new TTitulo in these fields.
void LerSegmentoU(const ReturnLine& l, TTitulo& t) {
  t.ValorMoraJuros = l.Amount(18, 15);
  t.ValorDesconto = l.Amount(33, 15);
  t.ValorAbatimento = l.Amount(48, 15);
  t.ValorIOF = l.Amount(63, 15);
  t.ValorOutrasDespesas = l.Amount(108, 15, true);
  t.ValorOutrosCreditos = l.Amount(123, 15, true);
  t.DataCredito = l.Date8(146);
}

// Column 14 is index 13. A shorter line gives a null character, which matches no segment, so the
// access stays within the line.
char Segmento(const std::string& linha) { return linha.size() >= 14 ? linha[13] : '\0'; }
// Column 8 is index 7; a line that is too short gives a null character and so fails the trailer
// test.
char TipoRegistro(const std::string& linha) { return linha.size() >= 8 ? linha[7] : '\0'; }

}  // namespace

// Reads a return file in three stages: header, batch header and trailers are checked first, then
// the segments between them are turned into titles, and only at the end does the charge receive
// the result. Up to then the layout is the only thing in the charge that has changed.
bool LerRetorno104Cnab240(TCobranca& cobranca, const TStringList& retorno) {
  // Repeats the check on length made by LerRetorno104, so the function can also be called
  // directly.
  ExigirRegistrosRetorno(cobranca, retorno, kCnab240, laCNAB240);
  const ReturnLine h(retorno[0], 1);
  // Column 143 tells the direction: the remittance header above writes 1, a return must have 2.
  // This keeps a remittance from being read back as a return.
  if (h.Raw(143, 1) != "2")
    throw core::Exception(cobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
  ExigirBancoRetorno(h.Raw(1, 3), "104", kNome104);
  if (h.Raw(8, 1) != "0")
    throw core::Exception(
        "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
  const Cabecalho cab{Inscricao(h.Raw(18, 1)), h.Text(19, 14), h.Text(33, 16), h.Text(53, 5), h.Text(58, 1),
                      h.Text(59, 12), h.Text(71, 1), h.Text(73, 30, true)};

  if (retorno.size() < 2 || ReturnLine(retorno[1], 2).Raw(9, 3) != "T01")
    throw core::Exception("Este não é um lote de retorno de cobrança");
  const ReturnLine lote(retorno[1], 2);
  const TDateTime data = lote.Date8(192);
  const int numero = lote.Integer(184, 8, true);
  // The batch trailer and the file trailer close the file; without them records were lost.
  const size_t n = retorno.size();
  // Two headers and two trailers make four lines, the least a file can have; such a file gives an
  // empty list of titles and no error. The test on n also keeps n - 2 from reaching into the
  // headers.
  if (n < 4 || TipoRegistro(retorno[n - 2]) != '5' || TipoRegistro(retorno[n - 1]) != '9')
    throw core::Exception(
        "O retorno está incompleto: as duas últimas linhas não são os registros trailer do lote (tipo 5) e do arquivo "
        "(tipo 9)");

  auto titulos = std::make_unique<TTituloList>();
  // Starts after both headers and stops before both trailers. With seven lines the segments are at
  // indexes 2 to 4, for example T, U, T, which makes two titles, the second without a U.
  size_t i = 2;
  while (i < n - 2) {
    const char segmento = Segmento(retorno[i]);
    // A U that belongs to a title is consumed together with its T further down, so one met here
    // has no T directly before it. A second U in a row ends up here too.
    if (segmento == 'U')
      throw core::Exception("Segmento U sem o segmento T do seu título na linha " + std::to_string(i + 1));
    if (segmento != 'T') {  // other segments, or the records of a further batch
      ++i;
      continue;
    }
    // Each segment T starts a title of its own: nothing of the previous title carries over.
    auto titulo = std::make_unique<TTitulo>();
    // The line number is passed counting from 1, as in the message above, while i counts from 0.
    LerSegmentoT(ReturnLine(retorno[i], static_cast<int>(i) + 1), cab, *titulo);
    ++i;
    // The bound is tested before the line is read, so a T just before the trailers does not take
    // the batch trailer for its U.
    if (i < n - 2 && Segmento(retorno[i]) == 'U') {
      LerSegmentoU(ReturnLine(retorno[i], static_cast<int>(i) + 1), *titulo);
      ++i;
    }
    AcrescentarTitulo(*titulos, std::move(titulo));
  }
  // Reached only when every line has been read, so a failure in the loop leaves the charge's
  // earlier titles in place.
  ConcluirRetorno(cobranca, data, numero, std::move(titulos));
  return true;
}

}  // namespace cobranca::cnab
