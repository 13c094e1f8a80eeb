// The CNAB 240 files of bank 104, written and read through TCobranca.
#include <gtest/gtest.h>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/tcobranca.h"
#include "cnab_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

using namespace cobranca;
using namespace cnabtest;

namespace {

// Title 1 with interest, a dated discount and a protest 5 days after the due date; title 2 a
// write-off of a receipt, to be written off 30 days after the due date.
void Titulo1(TTitulo& t) {
  // Both fillers run before the protest date is set, because that date is counted from the title's
  // due date: 15/01/2027 + 5 = 20/01/2027. Segment P sends the distance between the two, "1" "05"
  // at 221-223.
  PreencherCedente(t, "104", "0057", "12345", "7");
  PreencherTitulo1(t);
  t.DataProtesto = t.DataVencimento + 5;
}

void Titulo2(TTitulo& t) {
  PreencherCedente(t, "104", "0057", "12345", "7");
  PreencherTitulo2(t);
  // The write-off occurrence becomes movement "02" at 16-17 of both segments of this title, where
  // title 1 has "01".
  t.TipoOcorrencia = toRemessaBaixar;
  // 31/12/2026 + 30 is 30/01/2027, but what goes into the file is the distance in days, "030" at
  // 225-227, not the date.
  t.DataBaixa = t.DataVencimento + 30;
}

// Fixture of the writing tests. SetUp fixes what the two headers take from cob; a test then adds
// its titles and calls Gerar, which hands back the records in file order, indexed from 0.
class Remessa240Caixa : public ArquivoCnab {
 protected:
  void SetUp() override {
    cob.NomeArquivo = pasta.Arquivo("remessa.rem");
    // The time counts as well as the day: the file header sends it at 152-157 as "140509", so the
    // one-digit minute and second also show the zero padding.
    cob.DataArquivo = core::EncodeDateTime(2026, 12, 15, 14, 5, 9);
    // Sent twice in different widths: "000007" in the file header and "00000007" in the batch
    // header.
    cob.NumeroArquivo = 7;
    cob.LayoutArquivo = laCNAB240;
  }
  // The order counts. Segments are numbered through the batch, so title 1 takes 00001 and 00002
  // and title 2 takes 00003 and 00004, as kP1 to kQ2 expect.
  void Colecao() { Adicionar({Titulo1, Titulo2}); }
};

// Agency/account digit: M11("00057" "000000012345"; 9) = 10+12+12+10+6 + 7*6 + 5*7 = 127, r 6 -> 5.
std::vector<Esperado> ArquivoHeader(const std::string& teste) {
  // An entry gives a field name, its first and last position, counted from 1 and both inclusive,
  // and the text expected there. The entries run from 1 to 240 without a gap, so a change of one
  // width moves those after it. `teste` has to be 20 characters, the width of 192-211: blanks for
  // an ordinary remittance, the padded mark for a test one.
  return {
      {"banco", 1, 3, "104"},
      {"lote", 4, 7, "0000"},
      {"tipo", 8, 8, "0"},
      {"brancos", 9, 17, B(9)},
      {"inscricao", 18, 18, "2"},
      {"Cedente.NumeroCPFCGC", 19, 32, "12345678000190"},
      {"CodigoCedente", 33, 48, "0000000000654321"},
      {"brancos", 49, 52, B(4)},
      {"CodigoAgencia", 53, 57, "00057"},
      {"DigitoAgencia", 58, 58, "0"},
      {"NumeroConta", 59, 70, "000000012345"},
      {"DigitoConta", 71, 71, "7"},
      {"digito agencia/conta", 72, 72, "5"},
      {"Cedente.Nome", 73, 102, Esq("FRIGORIFICO SAO JOAO LTDA", 30)},
      {"banco", 103, 132, Esq("CAIXA ECONOMICA FEDERAL", 30)},
      {"brancos", 133, 142, B(10)},
      {"remessa", 143, 143, "1"},
      {"DataArquivo", 144, 151, "15122026"},
      {"hora", 152, 157, "140509"},
      {"NumeroArquivo", 158, 163, "000007"},
      {"versao", 164, 166, "030"},
      {"zeros", 167, 171, Z(5)},
      {"brancos", 172, 191, B(20)},
      {"teste", 192, 211, teste},
      {"brancos", 212, 240, B(29)},
  };
}

// The beneficiary's number takes 15 positions here against 14 in the file header, so the fields
// from CodigoCedente to Cedente.Nome sit one position further on than there. The layout version
// differs too: "020" here, "030" in the file header.
const std::vector<Esperado> kLoteHeader = {
    {"banco", 1, 3, "104"},
    {"lote", 4, 7, "0001"},
    {"tipo", 8, 8, "1"},
    {"operacao", 9, 9, "R"},
    {"servico", 10, 11, "01"},
    {"zeros", 12, 13, "00"},
    {"versao", 14, 16, "020"},
    {"branco", 17, 17, " "},
    {"inscricao", 18, 18, "2"},
    {"Cedente.NumeroCPFCGC", 19, 33, "012345678000190"},
    {"CodigoCedente", 34, 49, "0000000000654321"},
    {"brancos", 50, 53, B(4)},
    {"CodigoAgencia", 54, 58, "00057"},
    {"DigitoAgencia", 59, 59, "0"},
    {"NumeroConta", 60, 71, "000000012345"},
    {"DigitoConta", 72, 72, "7"},
    {"digito agencia/conta", 73, 73, "5"},
    {"Cedente.Nome", 74, 103, Esq("FRIGORIFICO SAO JOAO LTDA", 30)},
    {"brancos", 104, 183, B(80)},
    {"NumeroArquivo", 184, 191, "00000007"},
    {"DataArquivo", 192, 199, "15122026"},
    {"brancos", 200, 240, B(41)},
};

// Positions 1 to 17, which the segments P and Q have in common. `numero` is the record's place in
// the batch, five digits, and goes on from one title to the next; the batch header is not counted
// in it.
std::vector<Esperado> InicioSegmento(const std::string& numero, const std::string& segmento,
                                     const std::string& movimento) {
  return {{"banco", 1, 3, "104"},      {"lote", 4, 7, "0001"},        {"tipo", 8, 8, "3"},
          {"registro", 9, 13, numero}, {"segmento", 14, 14, segmento}, {"branco", 15, 15, " "},
          {"movimento", 16, 17, movimento}};
}

// `a` is taken by value, so the caller's table stays as it is and the result can be built from a
// constant or from another call's result. Neither order nor overlap is checked.
std::vector<Esperado> Mais(std::vector<Esperado> a, const std::vector<Esperado>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Positions 18 to 46 of segment P. This has to stay above kP1 and kP2: they are built by SegmentoP
// during static initialisation, which runs in the order of definition within the file, and
// SegmentoP reads this table.
const std::vector<Esperado> kContaP = {
    {"CodigoAgencia", 18, 22, "00057"},  {"DigitoAgencia", 23, 23, "0"}, {"NumeroConta", 24, 35, "000000012345"},
    {"DigitoConta", 36, 36, "7"},        {"digito agencia/conta", 37, 37, "5"}, {"brancos", 38, 46, B(9)},
};

// What the segments P and Q take from their title; the other positions are the same for every title.
struct DadosP {
  // Values are given as they stand in the record, already padded to their width. The title's own
  // number goes out twice, in 11 positions filled with zeros on the left (seuNumero11) and in 25
  // filled with blanks on the right (seuNumero). Designated initialisers must name the members in
  // this order; one left out would be an empty string, not blanks.
  std::string nossoNumero, seuNumero11, vencimento, valor, especie, aceite, emissao, juros, dataJuros, valorJuros,
      desconto, dataDesconto, valorDesconto, seuNumero, protesto, diasProtesto, baixa, diasBaixa;
};

struct DadosQ {
  // Widths in the record: 1, 15, 40, 40, 15, 8, 15 and 2. Numbers are filled with zeros on the
  // left; names, district and city with blanks on the right.
  std::string inscricao, sacadoNumero, sacadoNome, endereco, bairro, cep, cidade, estado;
};

// Builds the whole of a segment P from three adjoining pieces: the common start (1-17), the
// account (18-46) and the title's own part (47-240). IOF and abatement are fixed at zeros, so a
// title carrying either can't be described with it.
std::vector<Esperado> SegmentoP(const std::string& numero, const std::string& movimento, const DadosP& d) {
  return Mais(Mais(InicioSegmento(numero, "P", movimento), kContaP),
              {
                  {"NossoNumero", 47, 57, d.nossoNumero},
                  {"literais", 58, 60, "111"},
                  {"emissao", 61, 62, "22"},
                  {"SeuNumero", 63, 73, d.seuNumero11},
                  {"brancos", 74, 77, B(4)},
                  {"DataVencimento", 78, 85, d.vencimento},
                  {"ValorDocumento", 86, 100, d.valor},
                  {"zeros", 101, 105, Z(5)},
                  {"branco", 106, 106, " "},
                  {"especie", 107, 108, d.especie},
                  {"aceite", 109, 109, d.aceite},
                  {"DataDocumento", 110, 117, d.emissao},
                  {"juros", 118, 118, d.juros},
                  {"DataMoraJuros", 119, 126, d.dataJuros},
                  {"ValorMoraJuros", 127, 141, d.valorJuros},
                  {"desconto", 142, 142, d.desconto},
                  {"DataDesconto", 143, 150, d.dataDesconto},
                  {"ValorDesconto", 151, 165, d.valorDesconto},
                  {"ValorIOF", 166, 180, Z(15)},
                  {"ValorAbatimento", 181, 195, Z(15)},
                  {"SeuNumero", 196, 220, d.seuNumero},
                  {"protesto", 221, 221, d.protesto},
                  {"dias protesto", 222, 223, d.diasProtesto},
                  {"baixa", 224, 224, d.baixa},
                  {"dias baixa", 225, 227, d.diasBaixa},
                  {"moeda", 228, 229, "09"},
                  {"brancos", 230, 240, B(11)},
              });
}

// The common start plus positions 18 to 240, with the payer's data. `numero` is one more than that
// of the title's segment P, and `movimento` has to be the same as there.
std::vector<Esperado> SegmentoQ(const std::string& numero, const std::string& movimento, const DadosQ& d) {
  return Mais(InicioSegmento(numero, "Q", movimento),
              {
                  {"inscricao", 18, 18, d.inscricao},
                  {"Sacado.NumeroCPFCGC", 19, 33, d.sacadoNumero},
                  {"Sacado.Nome", 34, 73, d.sacadoNome},
                  {"endereco", 74, 113, d.endereco},
                  {"Bairro", 114, 128, d.bairro},
                  {"CEP", 129, 136, d.cep},
                  {"Cidade", 137, 151, d.cidade},
                  {"Estado", 152, 153, d.estado},
                  {"literal", 154, 154, "0"},
                  {"zeros", 155, 169, Z(15)},
                  {"brancos", 170, 240, B(71)},
              });
}

// Interest from 16/01/2027, discount until 10/01/2027; protest 5 days after the due date; no
// write-off date.
const std::vector<Esperado> kP1 = SegmentoP("00001", "01",
                                            {
                                                .nossoNumero = "00000012345",
                                                .seuNumero11 = "000PED-1001",
                                                .vencimento = "15012027",
                                                .valor = "000000000123456",
                                                .especie = "02",
                                                .aceite = "N",
                                                .emissao = "15122026",
                                                .juros = "1",
                                                .dataJuros = "16012027",
                                                .valorJuros = "000000000000041",
                                                .desconto = "1",
                                                .dataDesconto = "10012027",
                                                .valorDesconto = "000000000001234",
                                                .seuNumero = Esq("PED-1001", 25),
                                                .protesto = "1",
                                                .diasProtesto = "05",
                                                .baixa = "2",
                                                .diasBaixa = "000",
                                            });

// An 11-digit payer number gets four zeros in front to fill 15 positions. The address is written
// out without Esq because it is already 40 characters, the last one a blank, and the district
// fills its 15 positions exactly.
const std::vector<Esperado> kQ1 = SegmentoQ("00002", "01",
                                            {
                                                .inscricao = "1",
                                                .sacadoNumero = "000012345678901",
                                                .sacadoNome = Esq("JOSE DA CONCEICAO ARAUJO", 40),
                                                .endereco = "RUA DAS ACACIAS 1500 BLOCO B, APTO 1203 ",
                                                .bairro = "JARDIM BOTANICO",
                                                .cep = "80210000",
                                                .cidade = Esq("CURITIBA", 15),
                                                .estado = "PR",
                                            });

// No interest: "4" and zeros; no discount: "0" and zeros; no protest: "3" "00"; written off 30
// days after the due date: "1" "030". "ABC" as a numeric field keeps its letters.
const std::vector<Esperado> kP2 = SegmentoP("00003", "02",
                                            {
                                                .nossoNumero = "00000000778",
                                                .seuNumero11 = "00000000ABC",
                                                .vencimento = "31122026",
                                                .valor = "000000000009990",
                                                .especie = "17",
                                                .aceite = "A",
                                                .emissao = "01122026",
                                                .juros = "4",
                                                .dataJuros = Z(8),
                                                .valorJuros = Z(15),
                                                .desconto = "0",
                                                .dataDesconto = Z(8),
                                                .valorDesconto = Z(15),
                                                .seuNumero = Esq("ABC", 25),
                                                .protesto = "3",
                                                .diasProtesto = "00",
                                                .baixa = "1",
                                                .diasBaixa = "030",
                                            });

// The other kind of payer: "9" with the short number 998877 filled up to 15 digits. The state is
// expected with the blank on the left, " S", unlike the names, which are filled on the right.
const std::vector<Esperado> kQ2 = SegmentoQ("00004", "02",
                                            {
                                                .inscricao = "9",
                                                .sacadoNumero = "000000000998877",
                                                .sacadoNome = Esq("MERCADO BOM PRECO", 40),
                                                .endereco = Esq("AV. PAULISTA 900", 40),
                                                .bairro = Esq("BELA VISTA", 15),
                                                .cep = "01310100",
                                                .cidade = Esq("SAO PAULO", 15),
                                                .estado = " S",
                                            });

// The batch holds its header, four segments and this trailer; the file adds its own header and
// trailer.
const std::vector<Esperado> kLoteTrailer = {
    {"banco", 1, 3, "104"},       {"lote", 4, 7, "0001"},     {"tipo", 8, 8, "5"},
    {"brancos", 9, 17, B(9)},     {"registros", 18, 23, "000006"}, {"zeros", 24, 46, Z(23)},
    {"brancos", 47, 69, B(23)},   {"zeros", 70, 92, Z(23)},   {"brancos", 93, 240, B(148)},
};

// Batch number 9999 and type 9 mark the end of the file. The 8 records are the file header, the 6
// of the batch and this trailer itself.
const std::vector<Esperado> kArquivoTrailer = {
    {"banco", 1, 3, "104"},   {"lote", 4, 7, "9999"},       {"tipo", 8, 8, "9"},
    {"brancos", 9, 17, B(9)}, {"lotes", 18, 23, "000001"}, {"registros", 24, 29, "000008"},
    {"brancos", 30, 240, B(211)},
};

TEST_F(Remessa240Caixa, WritesEveryRecordPositionByPosition) {
  Colecao();
  auto r = Gerar();
  // A record is 240 characters plus CR LF, 242 bytes, so 8 records make 1936. The size on disk
  // catches a missing last line break or a stray byte after it, which a look at the records could
  // miss.
  EXPECT_EQ(LerBytes(cob.NomeArquivo).size(), 8u * 242u);
  // ASSERT rather than EXPECT, because the lines below index up to r[7] and must not run on a
  // shorter file.
  ASSERT_EQ(r.size(), 8u);
  // TipoMovimento is left as the fixture has it, so the test mark at 192-211 has to be blank.
  ConfereRegistro(r[0], 240, ArquivoHeader(B(20)), "file header");
  ConfereRegistro(r[1], 240, kLoteHeader, "batch header");
  ConfereRegistro(r[2], 240, kP1, "segment P 1");
  ConfereRegistro(r[3], 240, kQ1, "segment Q 1");
  ConfereRegistro(r[4], 240, kP2, "segment P 2");
  ConfereRegistro(r[5], 240, kQ2, "segment Q 2");
  ConfereRegistro(r[6], 240, kLoteTrailer, "batch trailer");
  ConfereRegistro(r[7], 240, kArquivoTrailer, "file trailer");
}

TEST_F(Remessa240Caixa, ATestRemittanceIsMarkedAndOneTitleGivesSixRecords) {
  TTitulo t;
  Titulo1(t);
  cob.Titulos().Add(t);
  // The movement kind is the one setting that differs from an ordinary remittance, and its mark in
  // the file header is the one change expected in that record.
  cob.TipoMovimento = tmRemessaTeste;
  auto r = Gerar();
  // Writing must leave the caller's choice alone; a writer that reset the kind would make the next
  // file an ordinary one.
  EXPECT_EQ(cob.TipoMovimento, tmRemessaTeste);
  ASSERT_EQ(r.size(), 6u);
  ConfereRegistro(r[0], 240, ArquivoHeader(Esq("REMESSA-TESTE", 20)), "file header");
  // substr counts from 0, so 17 is position 18. One title gives batch header, P, Q and batch
  // trailer: 4 records.
  EXPECT_EQ(r[4].substr(17, 6), "000004");
  // Positions 24-29 of the file trailer: the 4 records of the batch plus the file header and
  // trailer.
  EXPECT_EQ(r[5].substr(23, 6), "000006");
}

TEST_F(Remessa240Caixa, AnOtherLayoutWritesNothing) {
  Colecao();
  cob.LayoutArquivo = laOutro;
  // A layout without a writer is reported by the return value, not by an exception.
  EXPECT_FALSE(cob.GerarRemessa());
  // The titles are there, so the layout alone keeps the file from being created; not even an empty
  // one may be left behind.
  EXPECT_FALSE(std::filesystem::exists(cob.NomeArquivo));
}

TEST_F(Remessa240Caixa, InterestWithoutADateAndProtestLimits) {
  TTitulo t;
  Titulo1(t);
  // 0 is how a title says it has no date. The amounts stay, so the codes must remain "1" and only
  // the dates turn to zeros.
  t.DataMoraJuros = 0;
  t.DataDesconto = 0;
  // 99 and 999 are the largest distances that fit the two and three digits of the protest and
  // write-off fields. One more than either would need another digit; the test of refusals covers
  // larger values.
  t.DataProtesto = t.DataVencimento + 99;
  t.DataBaixa = t.DataVencimento + 999;
  cob.Titulos().Add(t);
  auto r = Gerar();
  ASSERT_EQ(r.size(), 6u);
  // Positions 118-141: the code, the 8-digit date and the 15-digit amount, checked together. The
  // next check does the same for the discount at 142-165.
  EXPECT_EQ(r[2].substr(117, 24), "1" + Z(8) + "000000000000041");
  EXPECT_EQ(r[2].substr(141, 24), "1" + Z(8) + "000000000001234");
  // Positions 221-227, read as "1" "99" "1" "999": protest code and days, then write-off code and
  // days.
  EXPECT_EQ(r[2].substr(220, 7), "1991999");
}

TEST_F(Remessa240Caixa, RefusesWhatTheBankWouldMisread) {
  // A case names a change to a sound title and text its refusal must show. The sizes lie just past
  // the field: 12 digits for 11, 6 for 5, 16 for 15. Currency(1e13) has 14 digits before the comma
  // and 2 for the cents, 16 in a field of 15. The cast to 7 makes an issue kind that is none of
  // the enumerators.
  const CasoRecusa casos[] = {
      // Cut to "20" the bank would protest after 20 days.
      {"protest after 120 days", [](TTitulo& t) { t.DataProtesto = t.DataVencimento + 120; }, "DataProtesto"},
      {"write-off after 1000 days", [](TTitulo& t) { t.DataBaixa = t.DataVencimento + 1000; }, "DataBaixa"},
      {"title number over 11 digits", [](TTitulo& t) { t.NossoNumero = "123456789012"; }, "NossoNumero"},
      {"agency over 5 digits", [](TTitulo& t) { t.Cedente->ContaBancaria->CodigoAgencia = "123456"; },
       "CodigoAgencia"},
      {"payer number over 15 digits", [](TTitulo& t) { t.Sacado->NumeroCPFCGC = "1234567890123456"; },
       "Sacado.NumeroCPFCGC"},
      {"negative amount", [](TTitulo& t) { t.ValorAbatimento = Currency(-1); }, "ValorAbatimento"},
      {"amount over 15 digits", [](TTitulo& t) { t.ValorDocumento = Currency(1e13); }, "ValorDocumento"},
      {"occurrence without a code", [](TTitulo& t) { t.TipoOcorrencia = toRemessaAlterarNumeroControle; },
       "Ocorrência inválida em remessa - Nosso número: 00012345 / Seu número: PED-1001"},
      {"issue kind outside the four", [](TTitulo& t) { t.EmissaoBoleto = static_cast<TEmissaoBoleto>(7); },
       "Identificação inválida de emissão de boleto em remessa - Nosso número: 00012345 / Seu número: PED-1001"},
      {"another bank", [](TTitulo& t) { t.Cedente->ContaBancaria->Banco->SetCodigo("341"); },
       "O título (Nosso Número: 00012345) não pertence ao banco 104 (Caixa Econ. Federal)"},
      {"a letter in the account", [](TTitulo& t) { t.Cedente->ContaBancaria->NumeroConta = "12A45"; }, "'A'"},
  };
  // The messages above quote title 1, "00012345" and "PED-1001", so the filler passed last is that
  // of the title the cases change. Swapping the two would make those texts fail.
  ConfereRecusas(casos, Titulo2, Titulo1);
}

// ---- return -------------------------------------------------------------------------------------

Linha HeaderRetorno() {
  Linha l(240);
  // Em puts text at a position counted from 1, the numbering of the tables above, and can be
  // chained. Up to 72 these are the fields and values of the remittance header.
  l.Em(1, "104").Em(4, "0000").Em(8, "0").Em(18, "2").Em(19, "12345678000190").Em(33, "0000000000654321");
  l.Em(53, "00057").Em(58, "0").Em(59, "000000012345").Em(71, "7").Em(72, "5");
  // "2" at 143 is what marks a return; the remittance has "1" there. The date is one day after
  // that of the remittance.
  l.Em(73, Esq("FRIGORIFICO SAO JOAO LTDA", 30)).Em(143, "2").Em(144, "16122026");
  return l;
}

Linha LoteRetorno() {
  Linha l(240);
  // "T01" covers 9-11, operation and service, where the remittance has "R01". A batch with "R01"
  // is refused as no return batch.
  l.Em(1, "104").Em(4, "0001").Em(8, "1").Em(9, "T01").Em(184, "00000007").Em(192, "16122026");
  return l;
}

// The arguments must come in the full width of their field, except `sacado`, which is padded to 40
// here. `nn` has 10 digits and `seu` 11, at other positions than in segment P.
Linha SegmentoT(const std::string& ocorrencia, const std::string& nn, const std::string& seu,
                const std::string& vencimento, const std::string& valor, const std::string& sacado) {
  Linha l(240);
  // The first 14 characters in one piece: bank 104, batch 0001, type 3, record 00001, segment T.
  // The record number is the same for each title, so the tests with two titles also show that the
  // reader pairs T and U by their order.
  l.Em(1, "1040001300001T").Em(16, ocorrencia).Em(47, nn).Em(59, seu).Em(74, vencimento).Em(82, valor);
  // The 250 at 199 is in cents and comes back as ValorDespesaCobranca 2.50.
  l.Em(133, "1").Em(134, "000012345678901").Em(149, Esq(sacado, 40)).Em(199, "000000000000250");
  l.Em(214, "0000000000");
  return l;
}

// The second half of a title: it must follow the segment T it belongs to. The discount is fixed at
// 12.34, the one title 1 was sent with; interest and credit date vary.
Linha SegmentoU(const std::string& juros, const std::string& credito) {
  Linha l(240);
  l.Em(1, "1040001300002U").Em(18, juros).Em(33, "000000000001234").Em(48, Z(15)).Em(63, Z(15));
  // The amount at 108 is filled with blanks instead of zeros, 12 blanks and "100", and has to be
  // read as 1.00 all the same.
  l.Em(108, "            100").Em(123, Z(15)).Em(146, credito);
  return l;
}

Linha Segmento(char s) {
  Linha l(240);
  // Thirteen characters of common start, then the letter at 14. The rest stays blank, so a reader
  // that took fields from such a record would find no amounts or dates in it.
  l.Em(1, "1040001300003").Em(14, std::string(1, s));
  return l;
}

Linha LoteTrailer() {
  Linha l(240);
  // Bank 104, batch 0001, type 5. The count stays at 6 whatever a test puts in the batch; no
  // expectation here rests on it.
  l.Em(1, "10400015").Em(18, "000006");
  return l;
}

Linha ArquivoTrailer() {
  Linha l(240);
  // Bank 104, batch 9999, type 9. The counts are fixed here too, as in the batch trailer.
  l.Em(1, "10499999").Em(18, "000001").Em(24, "000008");
  return l;
}

// Fixture of the reading tests. A test composes records with the builders above, Gravar stores
// them under cob.NomeArquivo, and LerRetorno reads them from there. T1 with U1 is a settled title
// 1; T2 is the confirmation of title 2, for which a test writes a segment U of its own or none.
class Retorno240Caixa : public ArquivoCnab {
 protected:
  void SetUp() override { cob.NomeArquivo = pasta.Arquivo("retorno.ret"); }
  Linha T1() { return SegmentoT("06", "0000012345", "000PED-1001", "15012027", "000000000123456", "JOSE DA CONCEICAO ARAUJO"); }
  Linha U1() { return SegmentoU("000000000000041", "17012027"); }
  Linha T2() { return SegmentoT("02", "0000000778", "00000000ABC", "31122026", "000000000009990", "MERCADO BOM PRECO"); }
};

TEST_F(Retorno240Caixa, ReadsSegmentPairsBackIntoTheRemittedValues) {
  // Set to the wrong layout on purpose: the reader has to go by the file and correct the field, as
  // checked after the reading.
  cob.LayoutArquivo = laCNAB400;
  Gravar({HeaderRetorno(), LoteRetorno(), T1(), U1(), T2(), SegmentoU(Z(15), Z(8)), LoteTrailer(),
          ArquivoTrailer()});
  ASSERT_TRUE(cob.LerRetorno());
  EXPECT_EQ(cob.LayoutArquivo, laCNAB240);
  EXPECT_EQ(cob.NumeroArquivo, 7);
  // The header leaves the time at 152-157 blank, and the result has to equal the bare day.
  EXPECT_EQ(cob.DataArquivo, D(16, 12, 2026));
  ASSERT_EQ(cob.Titulos().Count(), 2);

  // Filled by the same functions as the remittance, so the comparisons below close the circle:
  // what was written from a title is what the return brings back.
  TTitulo e1, e2;
  Titulo1(e1);
  Titulo2(e2);
  const TTitulo& t1 = cob.Titulos()[0];
  EXPECT_EQ(t1.TipoOcorrencia, toRetornoLiquidado);
  // Numbers from the return keep the zeros they have in the file; a search by title number has to
  // allow for that. The same goes for the account and the beneficiary code below.
  EXPECT_EQ(t1.NossoNumero, "0000012345");
  EXPECT_EQ(t1.SeuNumero, "000PED-1001");
  EXPECT_EQ(t1.DataVencimento, e1.DataVencimento);
  EXPECT_EQ(t1.ValorDocumento, e1.ValorDocumento);
  EXPECT_EQ(t1.ValorMoraJuros, e1.ValorMoraJuros);
  EXPECT_EQ(t1.ValorDesconto, e1.ValorDesconto);
  EXPECT_EQ(t1.ValorDespesaCobranca, Currency(2.50));
  EXPECT_EQ(t1.ValorOutrasDespesas, Currency(1.00));
  EXPECT_EQ(t1.DataCredito, D(17, 1, 2027));
  EXPECT_EQ(t1.Sacado->TipoInscricao, tiPessoaFisica);
  EXPECT_EQ(t1.Sacado->NumeroCPFCGC, "000012345678901");
  EXPECT_EQ(t1.Sacado->Nome, "JOSE DA CONCEICAO ARAUJO");
  EXPECT_EQ(t1.MotivoRejeicaoComando, "0000000000");
  // The file header's beneficiary, on every title.
  EXPECT_EQ(t1.Cedente->TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(t1.Cedente->NumeroCPFCGC, "12345678000190");
  EXPECT_EQ(t1.Cedente->CodigoCedente, "0000000000654321");
  EXPECT_EQ(t1.Cedente->Nome, "FRIGORIFICO SAO JOAO LTDA");
  EXPECT_EQ(t1.Cedente->ContaBancaria->Banco->Codigo(), "104");
  EXPECT_EQ(t1.Cedente->ContaBancaria->CodigoAgencia, "00057");
  EXPECT_EQ(t1.Cedente->ContaBancaria->NumeroConta, "000000012345");
  EXPECT_EQ(t1.Cedente->ContaBancaria->DigitoConta, "7");

  const TTitulo& t2 = cob.Titulos()[1];
  EXPECT_EQ(t2.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(t2.ValorDocumento, e2.ValorDocumento);
  EXPECT_EQ(t2.DataVencimento, e2.DataVencimento);
  EXPECT_EQ(t2.DataCredito, 0) << "a zero credit date is no date";
  EXPECT_EQ(t2.ValorMoraJuros, Currency());
}

TEST_F(Retorno240Caixa, ATitleWithoutItsSegmentUCarriesNothingOfThePreviousOne) {
  // Title 1 is complete, with interest, discount and credit date, and title 2 has no segment U.
  // Values carried over from one title to the next would show up in title 2.
  Gravar({HeaderRetorno(), LoteRetorno(), T1(), U1(), T2(), LoteTrailer(), ArquivoTrailer()});
  ASSERT_TRUE(cob.LerRetorno());
  ASSERT_EQ(cob.Titulos().Count(), 2);
  const TTitulo& t2 = cob.Titulos()[1];
  // The empty Currency and the date 0 are the values of a title to which no segment U has added
  // anything.
  EXPECT_EQ(t2.ValorMoraJuros, Currency());
  EXPECT_EQ(t2.ValorDesconto, Currency());
  EXPECT_EQ(t2.DataCredito, 0);
}

TEST_F(Retorno240Caixa, OtherSegmentsAndFurtherBatchesArePassedOver) {
  // Unknown segments between and after the pairs, and a second batch's header and trailer.
  Gravar({HeaderRetorno(), LoteRetorno(), Segmento('Y'), T1(), U1(), Segmento('Y'), Segmento('Z'), LoteTrailer(),
          Linha(LoteRetorno()).Em(4, "0002"), T2(), LoteTrailer(), ArquivoTrailer()});
  ASSERT_TRUE(cob.LerRetorno());
  // Titles of both batches end up in one collection, in file order. The three extra segments add
  // none and don't break the pair T1 and U1.
  ASSERT_EQ(cob.Titulos().Count(), 2);
  EXPECT_EQ(cob.Titulos()[0].NossoNumero, "0000012345");
  EXPECT_EQ(cob.Titulos()[1].NossoNumero, "0000000778");
}

TEST_F(Retorno240Caixa, OccurrenceCodes) {
  // Several codes share one occurrence, such as 03 and 30 or 06 and 17, so the way back from
  // occurrence to code is not unique. "01" and "99" stand for codes without a meaning of their
  // own, which fall to toRetornoOutrasOcorrencias instead of failing.
  struct Caso {
    const char* codigo;
    TTipoOcorrencia esperado;
  } casos[] = {
      {"02", toRetornoRegistroConfirmado},
      {"03", toRetornoRegistroRecusado},
      {"30", toRetornoRegistroRecusado},
      {"06", toRetornoLiquidado},
      {"17", toRetornoLiquidado},
      {"09", toRetornoBaixado},
      {"12", toRetornoRecebimentoInstrucaoConcederAbatimento},
      {"13", toRetornoRecebimentoInstrucaoCancelarAbatimento},
      {"14", toRetornoRecebimentoInstrucaoAlterarVencimento},
      {"19", toRetornoRecebimentoInstrucaoProtestar},
      {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
      {"23", toRetornoEncaminhadoACartorio},
      {"24", toRetornoRetiradoDeCartorio},
      {"25", toRetornoProtestado},
      {"26", toRetornoComandoRecusado},
      {"27", toRetornoRecebimentoInstrucaoAlterarDados},
      {"28", toRetornoDebitoTarifas},
      {"36", toRetornoRecebimentoInstrucaoConcederDesconto},
      {"37", toRetornoRecebimentoInstrucaoCancelarDesconto},
      {"43", toRetornoProtestoOuSustacaoEstornado},
      {"44", toRetornoBaixaOuLiquidacaoEstornada},
      {"45", toRetornoDadosAlterados},
      {"01", toRetornoOutrasOcorrencias},
      {"99", toRetornoOutrasOcorrencias},
  };
  for (const Caso& c : casos) {
    // The code is put over the "06" of T1 at 16-17. There is no segment U: a segment T alone is
    // enough to make a title.
    Gravar({HeaderRetorno(), LoteRetorno(), Linha(T1()).Em(16, c.codigo), LoteTrailer(), ArquivoTrailer()});
    ASSERT_TRUE(cob.LerRetorno()) << c.codigo;
    // cob is the same through the loop, so a count of 1 also shows that a reading replaces the
    // earlier titles instead of adding to them.
    ASSERT_EQ(cob.Titulos().Count(), 1);
    EXPECT_EQ(cob.Titulos()[0].TipoOcorrencia, c.esperado) << c.codigo;
  }
}

TEST_F(Retorno240Caixa, RefusedFilesLeaveTheCollectionAsItWas) {
  // A good file is read first, to have a title in the collection that a refused file could damage.
  Gravar({HeaderRetorno(), LoteRetorno(), T1(), U1(), LoteTrailer(), ArquivoTrailer()});
  ASSERT_TRUE(cob.LerRetorno());
  // Copied before the cases are built, because the first message begins with the file name.
  const std::string nome = cob.NomeArquivo;
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    std::string mensagem;
  } casos[] = {
      {"no 2 at 143", {Linha(HeaderRetorno()).Em(143, "1"), LoteRetorno(), LoteTrailer(), ArquivoTrailer()},
       nome + " não é um arquivo de retorno de cobrança com layout CNAB240"},
      {"not a header", {Linha(HeaderRetorno()).Em(8, "1"), LoteRetorno(), LoteTrailer(), ArquivoTrailer()},
       "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
      {"not a collection batch", {HeaderRetorno(), Linha(LoteRetorno()).Em(9, "R01"), LoteTrailer(), ArquivoTrailer()},
       "Este não é um lote de retorno de cobrança"},
      {"a segment U without its T", {HeaderRetorno(), LoteRetorno(), U1(), LoteTrailer(), ArquivoTrailer()},
       "Segmento U sem o segmento T do seu título na linha 3"},
      {"no trailers", {HeaderRetorno(), LoteRetorno(), T1(), U1(), T2()},
       "O retorno está incompleto: as duas últimas linhas não são os registros trailer do lote (tipo 5) e do "
       "arquivo (tipo 9)"},
      {"a garbled due date", {HeaderRetorno(), LoteRetorno(), Linha(T1()).Em(74, "15-01-27"), LoteTrailer(), ArquivoTrailer()},
       "Data inválida na linha 3, posições 74-81 do retorno: '15-01-27'"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The whole message is compared, including the line, counted from 1: header 1, batch header 2,
    // first segment 3. The file without trailers has U1 and T2 as its last two lines, hence its
    // message.
    EXPECT_EQ(FalhaLeitura(c.linhas), c.mensagem);
    // The title of the good file has to survive each refusal, so the collection may change only
    // once a whole file has been accepted.
    ASSERT_EQ(cob.Titulos().Count(), 1);
    EXPECT_EQ(cob.Titulos()[0].NossoNumero, "0000012345");
  }
}

TEST_F(Retorno240Caixa, WhatTransfersLeaveAfterTheTrailersIsNoRecord) {
  const std::string registros = ArquivoCrLf({HeaderRetorno(), LoteRetorno(), T1(), U1(), LoteTrailer(), ArquivoTrailer()});
  // Two endings: an empty line, a line of 240 blanks and the byte 0x1A, the old DOS end-of-file
  // mark; and that byte followed by a line break. Taken as records they would push the trailers
  // from the last two lines, and the file would be refused as incomplete.
  for (const std::string& bytes : {registros + "\r\n" + B(240) + "\r\n\x1A", registros + "\x1A\r\n"}) {
    GravarBytes(cob.NomeArquivo, bytes);
    ASSERT_TRUE(cob.LerRetorno());
    EXPECT_EQ(cob.Titulos().Count(), 1);
  }
}

TEST_F(Retorno240Caixa, ZeroDatesAreNoDates) {
  // Two forms of no date: zeros for the due date at 74 and blanks for the credit date at 146. Both
  // must give 0, whereas other text that is no date is refused.
  Gravar({HeaderRetorno(), LoteRetorno(), Linha(T1()).Em(74, Z(8)), SegmentoU(Z(15), B(8)), LoteTrailer(),
          ArquivoTrailer()});
  ASSERT_TRUE(cob.LerRetorno());
  ASSERT_EQ(cob.Titulos().Count(), 1);
  EXPECT_EQ(cob.Titulos()[0].DataVencimento, 0);
  EXPECT_EQ(cob.Titulos()[0].DataCredito, 0);
}

TEST(Retorno104, TheBanksReaderChoosesTheLayoutByTheFirstLine) {
  TCobranca cob;
  // The length of the first line decides between the readers, and 300 fits neither. The short "x"
  // and "y" have no part in the message.
  TStringList linhas = {std::string(300, ' '), "x", "y"};
  EXPECT_EQ(Mensagem([&] { cnab::LerRetorno104(cob, linhas); }), "Tamanho de registro inválido: 300");
  // A refusal at this stage must not leave a layout in the object.
  EXPECT_EQ(cob.LayoutArquivo, laOutro);
  EXPECT_EQ(Mensagem([&] { cnab::LerRetorno104Cnab240(cob, {std::string(400, ' ')}); }),
            "Tamanho de registro diferente de 240 bytes. Tamanho = 400 bytes");
  // With no lines there is no first one to measure, so emptiness has to be found before the length
  // is looked at.
  EXPECT_EQ(Mensagem([&] { cnab::LerRetorno104(cob, {}); }), "O retorno está vazio. Não há dados para processar");
  // A return that is well formed but for the bank: "341" at 1-3 of the file header.
  const TStringList outroBanco = {Linha(HeaderRetorno()).Em(1, "341"), LoteRetorno(), LoteTrailer(), ArquivoTrailer()};
  EXPECT_EQ(Mensagem([&] { cnab::LerRetorno104Cnab240(cob, outroBanco); }),
            "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
}

}  // namespace
