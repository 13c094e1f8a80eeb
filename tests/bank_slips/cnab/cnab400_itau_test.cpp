// The CNAB 400 files of banks 341 and 653, written and read through TCobranca.
#include <gtest/gtest.h>

#include "bank_slips/cnab/tcobranca.h"
#include "cnab_support.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

using namespace cobranca;
using namespace cnabtest;

namespace {

// Fixture for the writing tests. It adds to ArquivoCnab one helper that loads a two-title
// collection for a chosen bank; the tests then call Gerar and look at the records it returns,
// where index 0 is the header, the details follow in the order the titles were added, and the
// trailer comes last.
class Remessa400Itau : public ArquivoCnab {
 protected:
  // Appends to whatever the collection already holds, so a test that calls it more than once has
  // to clear the titles first. Only the bank code varies; agency 0057 and account 12345-7 stay
  // fixed because Header and Detalhe expect them literally.
  void Colecao(const std::string& banco) {
    TTitulo t1, t2;
    PreencherCedente(t1, banco, "0057", "12345", "7");
    PreencherTitulo1(t1);
    PreencherCedente(t2, banco, "0057", "12345", "7");
    PreencherTitulo2(t2);
    // Makes the second title a write-off, which is why kDetalhe2 expects occurrence "02" where the
    // first title has "01".
    t2.TipoOcorrencia = toRemessaBaixar;
    cob.Titulos().Add(t1);
    cob.Titulos().Add(t2);
    cob.NomeArquivo = pasta.Arquivo("remessa.rem");
    // Comes out as "151226" (day, month, two-digit year) in positions 95-100 of the header.
    cob.DataArquivo = D(15, 12, 2026);
  }
};

// Has the shape of a filler callback, so the same function serves Adicionar, ConfereRecusas and
// the comparison in the return test.
void Titulo1(TTitulo& t) {
  PreencherCedente(t, "341", "0057", "12345", "7");
  PreencherTitulo1(t);
}

// Differs from the second title of Colecao in that the occurrence is not changed to a write-off.
void Titulo2(TTitulo& t) {
  PreencherCedente(t, "341", "0057", "12345", "7");
  PreencherTitulo2(t);
}

// Positions are 1-based and inclusive, as in a bank layout table, and the ranges join without a
// gap from 1 to 400, so no byte of the header goes unchecked. Keep that when changing a field: the
// end of one entry plus one must be the start of the next. The bank's name must arrive already 15
// characters long, since it is compared with positions 80-94 as it stands.
std::vector<Esperado> Header(const std::string& codigo, const std::string& nome15) {
  return {
      {"literal", 1, 11, "01REMESSA01"},
      {"servico", 12, 26, Esq("COBRANCA", 15)},
      {"CodigoAgencia", 27, 30, "0057"},
      {"zeros", 31, 32, "00"},
      {"NumeroConta", 33, 37, "12345"},
      {"DigitoConta", 38, 38, "7"},
      {"brancos", 39, 46, B(8)},
      {"Cedente.Nome", 47, 76, Esq("FRIGORIFICO SAO JOAO LTDA", 30)},
      {"codigo do banco", 77, 79, codigo},
      {"nome do banco", 80, 94, nome15},
      {"DataArquivo", 95, 100, "151226"},
      {"brancos", 101, 394, B(294)},
      {"sequencia", 395, 400, "000001"},
  };
}

// What a detail takes from its title; the other positions are the same for every title.
struct DadosDetalhe {
  // Each string holds the exact characters expected in the file, not the title's value: texts
  // already at full width, dates as day, month and two-digit year, amounts as 13 digits in cents.
  // For example, 1234.56 is "0000000123456" and 15/01/2027 is "150127".
  std::string seuNumero, nossoNumero, ocorrencia, documento, vencimento, valor, especie, aceite, emissao, juros,
      dataDesconto, desconto, inscricao, sacadoNumero, sacadoNome, endereco, bairro, cep, cidade, estado, sequencia;
};

// The ranges again run from 1 to 400 with no gap. The literals inside, such as agency, account,
// portfolio 109 and zero tax and rebate, hold for titles made by the shared fillers; a test that
// changes one of those fields on the title cannot use this table unless the field moves to
// DadosDetalhe.
std::vector<Esperado> Detalhe(const std::string& codigo, const DadosDetalhe& d) {
  return {
      {"tipo", 1, 1, "1"},
      {"inscricao cedente", 2, 3, "02"},
      {"Cedente.NumeroCPFCGC", 4, 17, "12345678000190"},
      {"CodigoAgencia", 18, 21, "0057"},
      {"zeros", 22, 23, "00"},
      {"NumeroConta", 24, 28, "12345"},
      {"DigitoConta", 29, 29, "7"},
      {"brancos", 30, 37, B(8)},
      {"SeuNumero", 38, 62, d.seuNumero},
      {"NossoNumero", 63, 70, d.nossoNumero},
      {"zeros", 71, 83, Z(13)},
      {"Carteira", 84, 86, "109"},
      {"brancos", 87, 107, B(21)},
      {"literal", 108, 108, "I"},
      {"ocorrencia", 109, 110, d.ocorrencia},
      {"NumeroDocumento", 111, 120, d.documento},
      {"DataVencimento", 121, 126, d.vencimento},
      {"ValorDocumento", 127, 139, d.valor},
      {"banco", 140, 142, codigo},
      {"zeros", 143, 147, Z(5)},
      {"especie", 148, 149, d.especie},
      {"aceite", 150, 150, d.aceite},
      {"DataDocumento", 151, 156, d.emissao},
      {"brancos", 157, 160, B(4)},
      {"ValorMoraJuros", 161, 173, d.juros},
      {"DataDesconto", 174, 179, d.dataDesconto},
      {"ValorDesconto", 180, 192, d.desconto},
      {"ValorIOF", 193, 205, Z(13)},
      {"ValorAbatimento", 206, 218, Z(13)},
      {"inscricao sacado", 219, 220, d.inscricao},
      {"Sacado.NumeroCPFCGC", 221, 234, d.sacadoNumero},
      {"Sacado.Nome", 235, 264, d.sacadoNome},
      {"brancos", 265, 274, B(10)},
      {"endereco", 275, 314, d.endereco},
      {"Bairro", 315, 326, d.bairro},
      {"CEP", 327, 334, d.cep},
      {"Cidade", 335, 349, d.cidade},
      {"Estado", 350, 351, d.estado},
      {"brancos", 352, 394, B(43)},
      {"sequencia", 395, 400, d.sequencia},
  };
}

// Title 1: every amount and date set; the registry numbers lose their punctuation; the address
// is cut at 40 characters, the district at 12; the five-digit CEP gets zeros on the right.
const DadosDetalhe kDetalhe1 = {
    .seuNumero = Esq("PED-1001", 25),
    .nossoNumero = "00012345",
    .ocorrencia = "01",
    .documento = Esq("NF 4711", 10),
    .vencimento = "150127",
    .valor = "0000000123456",
    .especie = "01",
    .aceite = "N",
    .emissao = "151226",
    .juros = "0000000000041",
    .dataDesconto = "100127",
    .desconto = "0000000001234",
    .inscricao = "01",
    .sacadoNumero = "00012345678901",
    .sacadoNome = Esq("JOSE DA CONCEICAO ARAUJO", 30),
    .endereco = "RUA DAS ACACIAS 1500 BLOCO B, APTO 1203 ",
    .bairro = "JARDIM BOTAN",
    .cep = "80210000",
    .cidade = Esq("CURITIBA", 15),
    .estado = "PR",
    .sequencia = "000002",
};

// Title 2: a write-off of a receipt, accepted; no discount date gives zeros; a one-letter state
// is right-aligned.
const DadosDetalhe kDetalhe2 = {
    .seuNumero = Esq("ABC", 25),
    .nossoNumero = "00000778",
    .ocorrencia = "02",
    .documento = Esq("R-2", 10),
    .vencimento = "311226",
    .valor = "0000000009990",
    .especie = "05",
    .aceite = "A",
    .emissao = "011226",
    .juros = Z(13),
    .dataDesconto = Z(6),
    .desconto = Z(13),
    .inscricao = "03",
    .sacadoNumero = "00000000998877",
    .sacadoNome = Esq("MERCADO BOM PRECO", 30),
    .endereco = Esq("AV. PAULISTA 900", 40),
    .bairro = Esq("BELA VISTA", 12),
    .cep = "01310100",
    .cidade = Esq("SAO PAULO", 15),
    .estado = " S",
    .sequencia = "000003",
};

// The sequence is fixed at 4, so this fits just a file of one header, two details and the trailer.
std::vector<Esperado> Trailer() {
  return {{"tipo", 1, 1, "9"}, {"brancos", 2, 394, B(393)}, {"sequencia", 395, 400, "000004"}};
}

// Both banks share one layout, so the same tables serve for each and only the code and name of the
// bank are passed in. A change in the writer for one of them that touches any other position makes
// this test fail.
TEST_F(Remessa400Itau, WritesHeaderDetailsAndTrailerPositionByPosition) {
  struct Caso {
    const char* banco;
    const char* nome15;  // the bank's name fitted to 15 characters
  } casos[] = {{"341", "BANCO ITAU S.A."}, {"653", "BANCO INDUSVAL "}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.banco);
    // The same cob serves both passes. Without the clearing, the second file would hold four
    // titles of two different banks.
    cob.Titulos().Clear();
    Colecao(c.banco);
    auto r = Gerar();
    // Reads the raw bytes because records already split into lines no longer show their line ends.
    // Each record takes 400 characters plus CR and LF, so the file is 4 x 402 = 1608 bytes, the
    // trailer's own line end included.
    EXPECT_EQ(LerBytes(cob.NomeArquivo).size(), 4u * 402u) << "four records, each ended by CR LF";
    // Stops the test here on a wrong count, since the checks below index r up to 3.
    ASSERT_EQ(r.size(), 4u);
    ConfereRegistro(r[0], 400, Header(c.banco, c.nome15), "header");
    ConfereRegistro(r[1], 400, Detalhe(c.banco, kDetalhe1), "detail 1");
    ConfereRegistro(r[2], 400, Detalhe(c.banco, kDetalhe2), "detail 2");
    ConfereRegistro(r[3], 400, Trailer(), "trailer");
  }
}

TEST_F(Remessa400Itau, OneTitleGivesThreeNumberedRecordsAndTheMovementBecomesRemessa) {
  Adicionar({Titulo1});
  cob.NomeArquivo = pasta.Arquivo("um.rem");
  // Starts from the opposite movement, so that the last check can only pass if generating the file
  // sets it to tmRemessa.
  cob.TipoMovimento = tmRetorno;
  auto r = Gerar();
  ASSERT_EQ(r.size(), 3u);
  // substr counts from 0, so 394 is position 395, and the rest of the record is the six-digit
  // sequence number. The trailer continues the count of the details: with one title it is 3.
  EXPECT_EQ(r[0].substr(394), "000001");
  EXPECT_EQ(r[1].substr(394), "000002");
  EXPECT_EQ(r[2].substr(394), "000003");
  EXPECT_EQ(cob.TipoMovimento, tmRemessa);
}

// Puts all the cases in a single file, one title for each: 9 occurrences followed by 16 document
// kinds. Several kinds share a code, such as the two kinds of promissory note under "02", and the
// last three expect "99".
TEST_F(Remessa400Itau, OccurrenceAndDocumentKindCodes) {
  struct Caso {
    TTipoOcorrencia ocorrencia;
    const char* codigo;
  } ocorrencias[] = {{toRemessaRegistrar, "01"}, {toRemessaBaixar, "02"}, {toRemessaConcederAbatimento, "04"},
                     {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"},
                     {toRemessaAlterarNumeroControle, "08"}, {toRemessaProtestar, "09"},
                     {toRemessaCancelarInstrucaoProtesto, "18"}, {toRemessaDispensarJuros, "47"}};
  struct Especie {
    TEspecieDocumento especie;
    const char* codigo;
  } especies[] = {{edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"}, {edNotaPromissoria, "02"},
                  {edNotaPromissoriaRural, "02"}, {edNotaSeguro, "03"}, {edMensalidadeEscolar, "04"},
                  {edRecibo, "05"}, {edContrato, "06"}, {edCosseguros, "07"}, {edDuplicataServico, "08"},
                  {edDuplicataServicoIndicacao, "08"}, {edLetraCambio, "09"}, {edNotaDebito, "13"},
                  {edCheque, "99"}, {edFatura, "99"}, {edWarrant, "99"}};
  cob.NomeArquivo = pasta.Arquivo("codigos.rem");
  for (const Caso& c : ocorrencias) {
    TTitulo t;
    PreencherCedente(t, "341", "0057", "12345", "7");
    // The title gets nothing beyond the beneficiary data and the field under test, so the test
    // also relies on the writer accepting the defaults for everything else.
    t.TipoOcorrencia = c.ocorrencia;
    cob.Titulos().Add(t);
  }
  for (const Especie& e : especies) {
    TTitulo t;
    PreencherCedente(t, "341", "0057", "12345", "7");
    t.EspecieDocumento = e.especie;
    cob.Titulos().Add(t);
  }
  auto r = Gerar();
  // Skips the header. The index then runs on through both loops, so the occurrences are read from
  // records 1 to 9 and the document kinds from 10 to 25; the loops must keep the order in which
  // the titles were added.
  size_t i = 1;
  // Offset 108 is position 109, the occurrence; offset 147 in the next loop is position 148, the
  // document kind.
  for (const Caso& c : ocorrencias) EXPECT_EQ(r[i++].substr(108, 2), c.codigo) << c.ocorrencia;
  for (const Especie& e : especies) EXPECT_EQ(r[i++].substr(147, 2), e.codigo) << e.especie;
}

// A value too wide for its field must stop the remittance instead of being cut, because the cut
// value could be valid and belong to something else. Title number 1200012345 reduced to its last 8
// digits would be 00012345, the number of title 1 itself.
TEST_F(Remessa400Itau, RefusesWhatTheBankWouldMisreadAndWritesNoFile) {
  // Each case has a name, a change made to a good title and the text expected in the error. The
  // limits are passed by just one digit where a width is tested: 100000000000.00 is 10000000000000
  // cents, 14 digits for a field of 13, and the payer's registry number has 15 digits once its
  // punctuation is dropped.
  const CasoRecusa casos[] = {
      {"discount request", [](TTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; },
       "Ocorrência inválida em remessa - Nosso número: 00012345 / Seu número: PED-1001"},
      {"return occurrence", [](TTitulo& t) { t.TipoOcorrencia = toRetornoLiquidado; },
       "Ocorrência inválida em remessa - Nosso número: 00012345 / Seu número: PED-1001"},
      {"title number of 10 significant digits", [](TTitulo& t) { t.NossoNumero = "1200012345"; },
       "Valor inválido em remessa - Nosso número: 1200012345 / Seu número: PED-1001 - NossoNumero: \"1200012345\" não "
       "cabe em 8 dígitos"},
      {"agency of 5 digits", [](TTitulo& t) { t.Cedente->ContaBancaria->CodigoAgencia = "10057"; },
       "Cedente.ContaBancaria.CodigoAgencia: \"10057\" não cabe em 4 dígitos"},
      {"account of 6 digits", [](TTitulo& t) { t.Cedente->ContaBancaria->NumeroConta = "912345"; },
       "Cedente.ContaBancaria.NumeroConta: \"912345\" não cabe em 5 dígitos"},
      {"payer registry of 15 digits", [](TTitulo& t) { t.Sacado->NumeroCPFCGC = "1.234.567.890.123-45"; },
       "Sacado.NumeroCPFCGC: \"1.234.567.890.123-45\" não cabe em 14 dígitos"},
      {"negative amount", [](TTitulo& t) { t.ValorAbatimento = Currency(-1); }, "ValorAbatimento: valor negativo"},
      {"amount of 14 digits in cents", [](TTitulo& t) { t.ValorDocumento = Currency(100000000000.0); },
       "ValorDocumento: valor maior que 13 dígitos em centavos"},
      {"second title of another bank", [](TTitulo& t) { t.Cedente->ContaBancaria->Banco->SetCodigo("653"); },
       "Titulo não pertence ao banco 341 - Banco Itaú S.A."},
  };
  cob.NomeArquivo = pasta.Arquivo("recusada.rem");
  // The change falls on the title filled by Titulo1, as the quoted numbers 00012345 and PED-1001
  // show, with the one from Titulo2 in front of it. That order matters for the last case: the
  // first title sets the file's bank to 341, and the changed one then disagrees with it.
  ConfereRecusas(casos, Titulo2, Titulo1);
}

// The counterpart of the refusals: width is judged by the significant digits, not by the length of
// the text. "00057" has five characters but fits the agency's four, while "10057" does not.
TEST_F(Remessa400Itau, LeadingZerosAndPunctuationAreNotSignificant) {
  TTitulo t;
  PreencherCedente(t, "341", "00057", "0012345", "7");
  PreencherTitulo1(t);
  // Must come after PreencherTitulo1, which fills in the title's own data and would overwrite
  // these values.
  t.NossoNumero = "0000012345";
  t.Sacado->NumeroCPFCGC = "000.123.456.789-01";
  cob.Titulos().Add(t);
  cob.NomeArquivo = pasta.Arquivo("zeros.rem");
  auto r = Gerar();
  EXPECT_EQ(r[1].substr(17, 4), "0057");
  EXPECT_EQ(r[1].substr(23, 5), "12345");
  EXPECT_EQ(r[1].substr(62, 8), "00012345");
  EXPECT_EQ(r[1].substr(220, 14), "00012345678901");
}

// ---- return -------------------------------------------------------------------------------------

Linha HeaderRetorno(const std::string& banco) {
  // Em takes a 1-based position and returns the line, so calls can be chained, and a later call on
  // the same position replaces what was there. The tests use this to spoil one field of an
  // otherwise good record.
  Linha l(400);
  l.Em(1, "02RETORNO01COBRANCA").Em(47, Esq("FRIGORIFICO SAO JOAO LTDA", 30)).Em(77, banco).Em(95, "161226");
  // The file number, five digits wide, which the reader returns as the integer 7.
  l.Em(109, "00007");
  return l;
}

// The return of title 1, settled: amounts in cents, credit date 17/01/2027.
Linha DetalheRetorno1() {
  // The return layout is not that of the remittance: the amount is at 153 instead of 127, the
  // discount at 241 instead of 180 and the portfolio at 83 instead of 84. Positions from Detalhe
  // cannot be reused here.
  Linha l(400);
  l.Em(1, "1").Em(2, "02").Em(4, "12345678000190").Em(18, "0057").Em(24, "12345").Em(29, "7");
  l.Em(38, Esq("PED-1001", 25)).Em(63, "00012345").Em(83, "109").Em(109, "06").Em(153, "0000000123456");
  // The 250 at position 176 is the collection fee in cents, read back as 2.50.
  l.Em(174, "01").Em(176, "0000000000250").Em(215, "0000000000000").Em(228, "0000000000000");
  l.Em(241, "0000000001234").Em(267, "0000000000041").Em(280, "0000000000000").Em(296, "170127");
  l.Em(325, Esq("JOSE DA CONCEICAO ARAUJO", 30));
  return l;
}

// The return of title 2, confirmed: no credit date (zeros), no document kind, other credits
// written with blanks in front.
Linha DetalheRetorno2() {
  // Positions 174-175 are left unwritten on purpose of the check for edOutros, the kind a title
  // gets when the record names none.
  Linha l(400);
  l.Em(1, "1").Em(2, "02").Em(4, "12345678000190").Em(18, "0057").Em(24, "12345").Em(29, "7");
  l.Em(38, Esq("ABC", 25)).Em(63, "00000778").Em(83, "109").Em(109, "02").Em(153, "0000000009990");
  l.Em(176, "0000000000000").Em(215, "0000000000000").Em(228, "0000000000000").Em(241, "0000000000000");
  // Ten blanks and "150" fill the 13 characters of the amount. The reader has to take the leading
  // blanks as zeros and give 1.50.
  l.Em(267, "0000000000000").Em(280, "          150").Em(296, "000000").Em(325, Esq("MERCADO BOM PRECO", 30));
  return l;
}

// The sequence stays at 4 whatever the number of lines. Files with 32 details or with none use
// this same trailer and are expected to be read, so these tests need a reader that does not
// compare it with the record count.
Linha TrailerRetorno() {
  Linha l(400);
  l.Em(1, "9").Em(395, "000004");
  return l;
}

class Retorno400Itau : public ArquivoCnab {
 protected:
  // Gives each reading test its own path before it writes the file, as LerRetorno finds the file
  // through cob.NomeArquivo.
  void SetUp() override { cob.NomeArquivo = pasta.Arquivo("retorno.ret"); }
};

// Compares the titles read with ones built by the same fillers as the remittance, so a value that
// changes on the way out or back shows up. The two records also cover a settled title with a
// credit date and a confirmed one without.
TEST_F(Retorno400Itau, ReadsBackTheTitlesOfTheRemittance) {
  cob.LayoutArquivo = laCNAB240;  // the file's first line decides
  Gravar({HeaderRetorno("341"), DetalheRetorno1(), DetalheRetorno2(), TrailerRetorno()});
  ASSERT_TRUE(cob.LerRetorno());
  EXPECT_EQ(cob.LayoutArquivo, laCNAB400);
  EXPECT_EQ(cob.TipoMovimento, tmRetorno);
  EXPECT_EQ(cob.NumeroArquivo, 7);
  EXPECT_EQ(cob.DataArquivo, D(16, 12, 2026));
  ASSERT_EQ(cob.Titulos().Count(), 2);

  TTitulo o1, o2;
  Titulo1(o1);
  // Needs no beneficiary, since only the amount of this title is compared.
  PreencherTitulo2(o2);
  const TTitulo& t1 = cob.Titulos()[0];
  const TTitulo& t2 = cob.Titulos()[1];
  EXPECT_EQ(t1.NossoNumero, o1.NossoNumero);
  // The text keeps the blanks that fill its 25 positions, and the payer's name below keeps its 30.
  // The beneficiary's name, taken from the header, is expected without them. Code that looks up a
  // title by SeuNumero has to allow for this.
  EXPECT_EQ(t1.SeuNumero, Esq(o1.SeuNumero, 25));
  EXPECT_EQ(t1.Carteira, o1.Carteira);
  EXPECT_EQ(t1.ValorDocumento, o1.ValorDocumento);
  EXPECT_EQ(t1.ValorDesconto, o1.ValorDesconto);
  EXPECT_EQ(t1.ValorMoraJuros, o1.ValorMoraJuros);
  EXPECT_EQ(t1.ValorDespesaCobranca, Currency(2.5));
  EXPECT_EQ(t1.EspecieDocumento, o1.EspecieDocumento);
  EXPECT_EQ(t1.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(t1.DataCredito, D(17, 1, 2027));
  EXPECT_EQ(t1.Sacado->Nome, Esq("JOSE DA CONCEICAO ARAUJO", 30));
  const TCedente& c = *t1.Cedente;
  EXPECT_EQ(c.Nome, "FRIGORIFICO SAO JOAO LTDA");
  EXPECT_EQ(c.TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(c.NumeroCPFCGC, "12345678000190");
  EXPECT_EQ(c.ContaBancaria->Banco->Codigo(), "341");
  EXPECT_EQ(c.ContaBancaria->CodigoAgencia, o1.Cedente->ContaBancaria->CodigoAgencia);
  EXPECT_EQ(c.ContaBancaria->NumeroConta, o1.Cedente->ContaBancaria->NumeroConta);
  EXPECT_EQ(c.ContaBancaria->DigitoConta, o1.Cedente->ContaBancaria->DigitoConta);
  // The account number and its digit, 12345 and 7, are expected both in the bank account and as
  // the beneficiary's code.
  EXPECT_EQ(c.CodigoCedente, "12345");
  EXPECT_EQ(c.DigitoCodigoCedente, "7");

  // Trimmed before comparing, so blanks around the number do not matter here.
  EXPECT_EQ(core::Trim(t2.NossoNumero), "00000778");
  EXPECT_EQ(t2.ValorDocumento, o2.ValorDocumento);
  EXPECT_EQ(t2.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(t2.EspecieDocumento, edOutros);
  EXPECT_EQ(t2.ValorOutrosCreditos, Currency(1.5));
  EXPECT_EQ(t2.DataCredito, 0) << "a confirmation carries no credit date";

  // What the record does not carry keeps the defaults of a new title; the payer kind is tiOutro.
  for (const TTitulo* t : {&t1, &t2}) {
    EXPECT_EQ(t->Sacado->TipoInscricao, tiOutro);
    EXPECT_EQ(t->NumeroDocumento, "");
    EXPECT_EQ(t->DataVencimento, 0);
    EXPECT_EQ(t->DataOcorrencia, 0);
  }
}

// Many codes lead to one occurrence, for example eight of them to toRetornoDebitoTarifas, and
// codes without a meaning of their own, such as "57" and "99", must end in
// toRetornoOutrasOcorrencias instead of failing the reading.
TEST_F(Retorno400Itau, OccurrenceCodes) {
  struct Caso {
    const char* codigo;
    TTipoOcorrencia ocorrencia;
  } casos[] = {
      {"02", toRetornoRegistroConfirmado}, {"03", toRetornoRegistroRecusado}, {"06", toRetornoLiquidado},
      {"08", toRetornoLiquidado}, {"09", toRetornoBaixado}, {"11", toRetornoTituloEmSer},
      {"12", toRetornoAbatimentoConcedido}, {"13", toRetornoAbatimentoCancelado}, {"14", toRetornoVencimentoAlterado},
      {"16", toRetornoComandoRecusado}, {"17", toRetornoComandoRecusado},
      {"19", toRetornoRecebimentoInstrucaoProtestar}, {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
      {"23", toRetornoEncaminhadoACartorio}, {"26", toRetornoDebitoTarifas}, {"30", toRetornoDebitoTarifas},
      {"33", toRetornoDebitoTarifas}, {"36", toRetornoDebitoTarifas}, {"44", toRetornoDebitoTarifas},
      {"48", toRetornoDebitoTarifas}, {"51", toRetornoDebitoTarifas}, {"56", toRetornoDebitoTarifas},
      {"32", toRetornoProtestado}, {"34", toRetornoDespesasProtesto}, {"45", toRetornoDespesasProtesto},
      {"35", toRetornoDespesasSustacaoProtesto}, {"46", toRetornoDespesasSustacaoProtesto},
      {"01", toRetornoOutrasOcorrencias}, {"31", toRetornoOutrasOcorrencias}, {"47", toRetornoOutrasOcorrencias},
      {"57", toRetornoOutrasOcorrencias}, {"99", toRetornoOutrasOcorrencias},
  };
  std::vector<std::string> linhas{HeaderRetorno("341")};
  // Builds a fresh detail for each case and overwrites its "06" with the code under test. The
  // lines keep the order of the table, so title i belongs to case i.
  for (const Caso& c : casos) linhas.push_back(DetalheRetorno1().Em(109, c.codigo));
  linhas.push_back(TrailerRetorno());
  Gravar(linhas);
  ASSERT_TRUE(cob.LerRetorno());
  // Has to hold before the loop, which indexes the titles by the position of the case.
  ASSERT_EQ(cob.Titulos().Count(), static_cast<int>(std::size(casos)));
  for (size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(cob.Titulos()[static_cast<int>(i)].TipoOcorrencia, casos[i].ocorrencia) << casos[i].codigo;
}

// The turning point lies between 69 and 70: year 70 is 1970 and year 69 is 2069. The leap day
// 29/02/00 is valid only if 00 means 2000, as 1900 had no such day. Zeros and blanks both mean no
// date and give 0.
TEST_F(Retorno400Itau, DatesTakeTheirCenturyByTheYear) {
  struct Caso {
    const char* data;
    TDateTime esperada;
  } casos[] = {{"010170", D(1, 1, 1970)}, {"311269", D(31, 12, 2069)}, {"290200", D(29, 2, 2000)},
               {"000000", 0}, {"      ", 0}};
  std::vector<std::string> linhas{HeaderRetorno("341")};
  for (const Caso& c : casos) linhas.push_back(DetalheRetorno1().Em(296, c.data));
  linhas.push_back(TrailerRetorno());
  Gravar(linhas);
  ASSERT_TRUE(cob.LerRetorno());
  for (size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(cob.Titulos()[static_cast<int>(i)].DataCredito, casos[i].esperada) << casos[i].data;
}

TEST_F(Retorno400Itau, WhatTransfersLeaveAfterTheTrailerIsNoRecord) {
  // The good file from which the variants are made: four records of 402 bytes, ending in the CR LF
  // of the trailer.
  const std::string registros = ArquivoCrLf({HeaderRetorno("341"), DetalheRetorno1(), DetalheRetorno2(), TrailerRetorno()});
  auto crcrlf = [](std::string s) {
    // After the insertion the same CR LF sits at i + 1, so the search must go on beyond it. Adding
    // 3 skips the whole CR CR LF; going on from i + 1 would find the same pair again without end.
    for (size_t i = 0; (i = s.find("\r\n", i)) != std::string::npos; i += 3) s.insert(i, "\r");
    return s;
  };
  // The last case inserts at byte 403 because the header takes 400 characters plus CR CR LF there,
  // which puts the blank line exactly between the header and the first detail. The Ctrl-Z case on
  // the trailer's line first drops the final two bytes, the CR LF.
  struct Caso {
    const char* nome;
    std::string bytes;
  } casos[] = {
      {"an empty line", registros + "\r\n"},
      {"a line of blanks", registros + B(400) + "\r\n"},
      {"Ctrl-Z", registros + "\x1A"},
      {"all of them", registros + "\r\n" + B(3) + "\n\r\n\x1A\r\n"},
      {"Ctrl-Z on the trailer's line", registros.substr(0, registros.size() - 2) + "\x1A"},
      {"CR CR LF line ends", crcrlf(registros)},
      {"a blank line between records", crcrlf(registros).insert(403, B(400) + "\r\n")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    GravarBytes(cob.NomeArquivo, c.bytes);
    // Makes sure the two titles counted below come from this pass and not from the one before.
    cob.Titulos().Clear();
    ASSERT_TRUE(cob.LerRetorno());
    ASSERT_EQ(cob.Titulos().Count(), 2);
    EXPECT_EQ(cob.Titulos()[1].NossoNumero, "00000778");
  }
  // Without its trailer the file has lost records, whatever follows.
  GravarBytes(cob.NomeArquivo, ArquivoCrLf({HeaderRetorno("341"), DetalheRetorno1(), DetalheRetorno2(), B(400), ""}) + "\x1A");
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            "O retorno está incompleto: a última linha não é o registro trailer (tipo 9)");
}

// A reading either succeeds completely or changes nothing. The faults sit in different places,
// from the bank code in the header to the missing trailer at the end, so a reader that stored
// values as it went along would be caught.
TEST_F(Retorno400Itau, FailedReadingsLeaveTheCollectionAsItWas) {
  struct Caso {
    const char* caso;
    std::vector<std::string> linhas;
    const char* mensagem;
  } casos[] = {
      {"bank without a class", {HeaderRetorno("999"), DetalheRetorno1(), TrailerRetorno()},
       "Processamento de arquivos remessa / retorno para o banco 999 não está disponível"},
      {"garbage credit date", {HeaderRetorno("341"), DetalheRetorno1().Em(296, "3201x7"), TrailerRetorno()},
       "Data inválida na linha 2, posições 296-301 do retorno: '3201x7'"},
      {"impossible credit date", {HeaderRetorno("341"), DetalheRetorno1().Em(296, "310227"), TrailerRetorno()},
       "Data inválida na linha 2"},
      {"amount with a letter", {HeaderRetorno("341"), DetalheRetorno1().Em(153, "00000001234O6"), TrailerRetorno()},
       "Valor inválido na linha 2, posições 153-165"},
      {"occurrence not numeric", {HeaderRetorno("341"), DetalheRetorno1().Em(109, "A6"), TrailerRetorno()},
       "Número inválido na linha 2, posições 109-110"},
      {"trailer missing", {HeaderRetorno("341"), DetalheRetorno1(), DetalheRetorno2()},
       "O retorno está incompleto: a última linha não é o registro trailer (tipo 9)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    TTitulo anterior;
    anterior.NossoNumero = "anterior";
    cob.Titulos().Clear();
    cob.Titulos().Add(anterior);
    // Differs from the 7 in the header, so the last check shows whether the number was stored
    // before the failure.
    cob.NumeroArquivo = 3;
    const std::string msg = FalhaLeitura(c.linhas);
    // Looks for a part of the message, as some cases give only its beginning.
    EXPECT_NE(msg.find(c.mensagem), std::string::npos) << msg;
    ASSERT_EQ(cob.Titulos().Count(), 1);
    EXPECT_EQ(cob.Titulos()[0].NossoNumero, "anterior");
    EXPECT_EQ(cob.NumeroArquivo, 3);
  }
}

// The two banks share a layout, so the bank code in the header is what tells their files apart.
// The test calls each class's reader directly, because LerRetorno goes by the bank in the header
// and would not bring the wrong class to the file.
TEST_F(Retorno400Itau, TwinsRefuseEachOthersFiles) {
  struct Caso {
    const char* classe;
    const char* arquivo;
    const char* mensagem;
  } casos[] = {{"TBanco653", "341", "Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter"},
               {"TBanco341", "653", "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A."}};
  for (const Caso& c : casos) {
    auto& ler = *ProcurarClasseBanco(c.classe)->Operacao<TLerRetorno>(opLerRetorno);
    TStringList linhas{HeaderRetorno(c.arquivo), DetalheRetorno1(), TrailerRetorno()};
    EXPECT_EQ(Mensagem([&] { ler(cob, linhas); }), c.mensagem) << c.classe << " on a file of " << c.arquivo;
  }
}

// With no detail between header and trailer the reader still succeeds and fills in the number and
// date of the file.
TEST_F(Retorno400Itau, TheBanksReaderOnHeaderAndTrailerGivesNoTitlesButTheHeader) {
  auto& ler = *ProcurarClasseBanco("TBanco341")->Operacao<TLerRetorno>(opLerRetorno);
  TStringList linhas{HeaderRetorno("341"), TrailerRetorno()};
  ASSERT_TRUE(ler(cob, linhas));
  EXPECT_EQ(cob.Titulos().Count(), 0);
  EXPECT_EQ(cob.NumeroArquivo, 7);
  EXPECT_EQ(cob.DataArquivo, D(16, 12, 2026));

  // Only the last letter of the literal is wrong. The line has no bank code either, so the
  // expected message also fixes that the literal is reported ahead of the bank.
  TStringList errado{Linha(400).Em(1, "02RETORNO01COBRANCX"), TrailerRetorno()};
  // The message quotes this name, so a short one replaces the path of the test folder. No such
  // file is opened, as the lines are passed in memory.
  cob.NomeArquivo = "x.ret";
  EXPECT_EQ(Mensagem([&] { ler(cob, errado); }), "x.ret não é um arquivo de retorno de cobrança");
  // A list with no lines has no header to look at, and must raise the library's own exception.
  TStringList vazio;
  EXPECT_THROW(ler(cob, vazio), core::Exception);
}

}  // namespace
