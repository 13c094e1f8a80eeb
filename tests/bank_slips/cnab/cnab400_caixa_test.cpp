// The CNAB 400 files of bank 104, written and read through TCobranca.
#include <gtest/gtest.h>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/tcobranca.h"
#include "cnab_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

using namespace cobranca;
using namespace cnabtest;

namespace {

// Title 1 as the other layouts write it, but without interest or discount (this layout sends
// neither), of the one kind the layout sends, with two instruction lines; portfolio "1".
void Titulo1(TTitulo& t) {
  // The clearing below has to follow PreencherTitulo1, which would otherwise put its own values
  // back. Interest or a discount left in the title would have the remittance refused.
  PreencherCedente(t, "104", "0057", "12345", "7");
  PreencherTitulo1(t);
  t.Carteira = "1";
  t.EspecieDocumento = edNotaCreditoExportacao;
  t.ValorMoraJuros = Currency();
  t.DataMoraJuros = 0;
  t.ValorDesconto = Currency();
  t.DataDesconto = 0;
  // Accents and lower case are there to be converted. "NAO RECEBER APOS VENCIMENTO" has 27
  // characters; with two blanks and the "J" of the second line the field of 30 is full.
  t.Instrucoes = {"Não receber após vencimento", "Juros de mora"};
}

void Titulo2(TTitulo& t) {
  PreencherCedente(t, "104", "0057", "12345", "7");
  PreencherTitulo2(t);
  t.Carteira = "1";
  // Occurrence, interest and discount are left as the filler sets them; both titles go out with
  // occurrence "01".
  t.EspecieDocumento = edNotaCreditoExportacao;
}

class Remessa400Caixa : public ArquivoCnab {
 protected:
  void SetUp() override {
    cob.NomeArquivo = pasta.Arquivo("remessa.rem");
    // A bare day, since this header has six positions for the date, "151226", and none for the
    // time.
    cob.DataArquivo = D(15, 12, 2026);
    cob.NumeroArquivo = 7;
    cob.LayoutArquivo = laCNAB400;
  }
  void Colecao() { Adicionar({Titulo1, Titulo2}); }
};

// Narrower fields than in the 240 layout: 4 digits for the agency, 11 for the account, 5 for the
// file number. Records are numbered at 395-400 from the header on, so the details start at 000002.
const std::vector<Esperado> kHeader = {
    {"literal", 1, 11, "01REMESSA01"},
    {"servico", 12, 26, Esq("COBRANCA", 15)},
    {"CodigoAgencia", 27, 30, "0057"},
    {"NumeroConta", 31, 41, "00000012345"},
    {"DigitoConta", 42, 42, "7"},
    {"brancos", 43, 46, B(4)},
    {"Cedente.Nome", 47, 76, Esq("FRIGORIFICO SAO JOAO LTDA", 30)},
    {"banco", 77, 79, "104"},
    {"nome do banco", 80, 94, Esq("C ECON FEDERAL", 15)},
    {"DataArquivo", 95, 100, "151226"},
    {"brancos", 101, 389, B(289)},
    {"NumeroArquivo", 390, 394, "00007"},
    {"sequencia", 395, 400, "000001"},
};

// What a detail takes from its title; the other positions are the same for every title.
struct DadosDetalhe {
  // Values are given in their full width. The title's own number appears twice, in 25 and in 10
  // positions, both filled with blanks on the right. Initialisers must follow this order of
  // members.
  std::string seuNumero, nossoNumero, dv, instrucoes, seuNumero10, vencimento, valor, emissao, inscricao, sacadoNumero,
      sacadoNome, endereco, bairro, cep, cidade, estado, sequencia;
};

// The entries cover 1 to 400 without a gap. Interest, discount, IOF and abatement can be fixed at
// zeros because a title holding one of them is refused, not written; kind "09" and "N" are fixed
// because the layout writes them whatever the title holds.
std::vector<Esperado> Detalhe(const DadosDetalhe& d) {
  return {
      {"tipo", 1, 1, "1"},
      {"inscricao cedente", 2, 3, "02"},
      {"Cedente.NumeroCPFCGC", 4, 17, "12345678000190"},
      {"CodigoAgencia", 18, 21, "0057"},
      {"NumeroConta", 22, 32, "00000012345"},
      {"DigitoConta", 33, 33, "7"},
      {"brancos", 34, 35, B(2)},
      {"literal", 36, 37, "00"},
      {"SeuNumero", 38, 62, d.seuNumero},
      {"NossoNumero", 63, 72, d.nossoNumero},
      {"DV", 73, 73, d.dv},
      {"brancos", 74, 76, B(3)},
      {"Instrucoes", 77, 106, d.instrucoes},
      {"Carteira", 107, 108, "01"},
      {"ocorrencia", 109, 110, "01"},
      {"SeuNumero", 111, 120, d.seuNumero10},
      {"DataVencimento", 121, 126, d.vencimento},
      {"ValorDocumento", 127, 139, d.valor},
      {"banco", 140, 142, "104"},
      {"zeros", 143, 147, Z(5)},
      {"especie", 148, 149, "09"},
      {"aceite", 150, 150, "N"},
      {"DataDocumento", 151, 156, d.emissao},
      {"brancos", 157, 160, B(4)},
      {"juros", 161, 173, Z(13)},
      {"data desconto", 174, 179, Z(6)},
      {"desconto", 180, 192, Z(13)},
      {"IOF", 193, 205, Z(13)},
      {"abatimento", 206, 218, Z(13)},
      {"inscricao sacado", 219, 220, d.inscricao},
      {"Sacado.NumeroCPFCGC", 221, 234, d.sacadoNumero},
      {"Sacado.Nome", 235, 274, d.sacadoNome},
      {"endereco", 275, 314, d.endereco},
      {"Bairro", 315, 326, d.bairro},
      {"CEP", 327, 334, d.cep},
      {"Cidade", 335, 349, d.cidade},
      {"Estado", 350, 351, d.estado},
      {"zeros", 352, 357, Z(6)},
      {"zeros", 358, 367, Z(10)},
      {"brancos", 368, 389, B(22)},
      {"literal", 390, 391, "00"},
      {"literal", 392, 393, "00"},
      {"literal", 394, 394, "1"},
      {"sequencia", 395, 400, d.sequencia},
  };
}

// DV 5: M11("00000000000012345"; 9) = 10+12+12+10+6 = 50, r 6. The two instruction lines are
// joined by two blanks and cut at 30.
const DadosDetalhe kDetalhe1 = {
    .seuNumero = Esq("PED-1001", 25),
    .nossoNumero = "0000012345",
    .dv = "5",
    .instrucoes = "NAO RECEBER APOS VENCIMENTO  J",
    .seuNumero10 = Esq("PED-1001", 10),
    .vencimento = "150127",
    .valor = "0000000123456",
    .emissao = "151226",
    .inscricao = "01",
    .sacadoNumero = "00012345678901",
    .sacadoNome = Esq("JOSE DA CONCEICAO ARAUJO", 40),
    .endereco = "RUA DAS ACACIAS 1500 BLOCO B, APTO 1203 ",
    .bairro = "JARDIM BOTAN",
    .cep = "80210000",
    .cidade = Esq("CURITIBA", 15),
    .estado = "PR",
    .sequencia = "000002",
};

// DV 1: M11("...778"; 9) = 16+21+28 = 65, r 10. An accepted receipt is still written "09"/"N".
const DadosDetalhe kDetalhe2 = {
    .seuNumero = Esq("ABC", 25),
    .nossoNumero = "0000000778",
    .dv = "1",
    .instrucoes = B(30),
    .seuNumero10 = Esq("ABC", 10),
    .vencimento = "311226",
    .valor = "0000000009990",
    .emissao = "011226",
    .inscricao = "03",
    .sacadoNumero = "00000000998877",
    .sacadoNome = Esq("MERCADO BOM PRECO", 40),
    .endereco = Esq("AV. PAULISTA 900", 40),
    .bairro = Esq("BELA VISTA", 12),
    .cep = "01310100",
    .cidade = Esq("SAO PAULO", 15),
    .estado = " S",
    .sequencia = "000003",
};

TEST_F(Remessa400Caixa, WritesHeaderDetailsAndTrailerPositionByPosition) {
  Colecao();
  auto r = Gerar();
  // 400 characters plus CR LF make 402 bytes; header, two details and trailer give 1608.
  EXPECT_EQ(LerBytes(cob.NomeArquivo).size(), 4u * 402u);
  ASSERT_EQ(r.size(), 4u);
  ConfereRegistro(r[0], 400, kHeader, "header");
  ConfereRegistro(r[1], 400, Detalhe(kDetalhe1), "detail 1");
  ConfereRegistro(r[2], 400, Detalhe(kDetalhe2), "detail 2");
  // The trailer holds nothing but its type and its number, which is also the count of records in
  // the file.
  ConfereRegistro(r[3], 400, {{"tipo", 1, 1, "9"}, {"brancos", 2, 394, B(393)}, {"sequencia", 395, 400, "000004"}},
                  "trailer");
}

TEST_F(Remessa400Caixa, RefusesWhatTheLayoutWouldSendAsSomethingElse) {
  // The first five cases would be lost or sent as something else, since the layout has no place
  // for them; the sizes go one digit past the field, 11 for 10 and 12 for 11. An 11-digit title
  // number that is refused here still fits the 240 layout.
  const CasoRecusa casos[] = {
      {"a write-off", [](TTitulo& t) { t.TipoOcorrencia = toRemessaBaixar; }, "Nosso número: 778 / Seu número: ABC"},
      {"interest", [](TTitulo& t) { t.ValorMoraJuros = Currency(0.41); }, "Nosso número: 778 / Seu número: ABC"},
      {"a discount", [](TTitulo& t) { t.ValorDesconto = Currency(1); }, "Nosso número: 778 / Seu número: ABC"},
      {"an abatement", [](TTitulo& t) { t.ValorAbatimento = Currency(2); },
       "Abatimento e IOF não são enviados no layout CNAB400 do banco 104 - Nosso número: 778 / Seu número: ABC"},
      {"IOF", [](TTitulo& t) { t.ValorIOF = Currency(0.01); },
       "Abatimento e IOF não são enviados no layout CNAB400 do banco 104 - Nosso número: 778 / Seu número: ABC"},
      {"a title number that does not fit", [](TTitulo& t) { t.NossoNumero = "12345678901"; }, "NossoNumero"},
      {"an account that does not fit", [](TTitulo& t) { t.Cedente->ContaBancaria->NumeroConta = "123456789012"; },
       "NumeroConta"},
      {"another bank", [](TTitulo& t) { t.Cedente->ContaBancaria->Banco->SetCodigo("341"); },
       "Titulo não pertence ao banco 104 - Caixa Econ. Federal"},
  };
  // The messages quote 778 and "ABC", so title 2 is passed last here, the reverse of the 240 test.
  ConfereRecusas(casos, Titulo1, Titulo2);
}

TEST_F(Remessa400Caixa, WritesKind09WhateverTheTitleHolds) {
  // A lambda used as a plain function can't capture, but it can read a static local.
  static TEspecieDocumento especie;  // the title fillers are plain functions
  for (TEspecieDocumento e : {edDuplicataMercantil, edNotaPromissoria, edNotaCreditoExportacao, edOutros}) {
    SCOPED_TRACE(static_cast<int>(e));
    especie = e;
    // Without this each round would add two more titles and the count of 4 records would fail from
    // the second round on.
    cob.Titulos().Clear();
    Adicionar({Titulo1, [](TTitulo& t) {
                 // Titulo2 sets a kind itself, so the one under test has to be assigned after it.
                 Titulo2(t);
                 t.EspecieDocumento = especie;
               }});
    auto r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    // Positions 148-150, kind and acceptance together.
    EXPECT_EQ(r[2].substr(147, 3), "09N");
  }
}

TEST_F(Remessa400Caixa, AFileNumberTooLongOrNegativeIsRefusedNotCut) {
  Colecao();
  // Six digits for a field of five. Cut at either end it would pass for another file's number, so
  // it has to be refused.
  cob.NumeroArquivo = 123456;
  EXPECT_NE(Recusa().find("Cobranca.NumeroArquivo: \"123456\" não cabe em 5 dígitos"), std::string::npos);
  cob.NumeroArquivo = -5;
  EXPECT_NE(Recusa().find("Cobranca.NumeroArquivo"), std::string::npos);
  EXPECT_NE(Recusa().find("valor negativo"), std::string::npos);
  // The largest number that fits. The refusals before it have left the titles in place, so the
  // same object can still write its file.
  cob.NumeroArquivo = 99999;
  EXPECT_EQ(Gerar()[0].substr(389, 5), "99999");
}

TEST_F(Remessa400Caixa, APostalCodeLosesItsPunctuationBeforeItIsFitted) {
  Adicionar({Titulo1, [](TTitulo& t) {
               Titulo2(t);
               // Nine characters for a field of eight: fitted first, it would become "01310-93"
               // and lose the last digit.
               t.Sacado->Endereco->CEP = "01310-932";
             }});
  EXPECT_EQ(Gerar()[2].substr(326, 8), "01310932");
}

// ---- return -------------------------------------------------------------------------------------

Linha HeaderRetorno() {
  Linha l(400);
  // The first 19 positions in one piece identify a return file; "02RETORNO" stands where the
  // remittance has "01REMESSA". The bank is at 77-79.
  l.Em(1, "02RETORNO01COBRANCA").Em(47, Esq("FRIGORIFICO SAO JOAO LTDA", 30)).Em(77, "104");
  l.Em(95, "161226").Em(390, "00007").Em(395, "000001");
  return l;
}

// A settled title 1 with its credit date, and the confirmation of title 2 without one.
Linha DetalheRetorno(const std::string& seu, const std::string& nn, const std::string& ocorrencia,
                     const std::string& valor, const std::string& credito, const std::string& sacado) {
  Linha l(400);
  // `nn` and the coded arguments go in as given, so the caller provides the width: 10 for `nn`, 3
  // for the occurrence, 13 for the amount, 6 for the credit date.
  l.Em(1, "1").Em(2, "02").Em(4, "12345678000190").Em(18, "0057").Em(22, "00000012345").Em(33, "7");
  l.Em(38, Esq(seu, 25)).Em(63, nn).Em(80, ocorrencia).Em(107, "01").Em(153, valor);
  l.Em(176, "0000000000250").Em(215, "0000000000000").Em(228, "0000000000000").Em(241, "0000000000000");
  // The amount at 280 is filled with blanks and must still be read as 1.50, which arrives in
  // ValorOutrosCreditos. A credit date of zeros means none.
  l.Em(267, "0000000000000").Em(280, "          150").Em(294, credito).Em(325, Esq(sacado, 30));
  return l;
}

// `linha` with `texto` put at `pos`.
std::string Com(std::string linha, int pos, const std::string& texto) {
  // Works on the finished strings that Padrao returns. The text replaces as many characters as it
  // has, so the record keeps its length as long as the text ends within it; a longer one would
  // lengthen the record.
  return linha.replace(static_cast<size_t>(pos - 1), texto.size(), texto);
}

Linha TrailerRetorno() {
  Linha l(400);
  // The number is right for the four records of Padrao; the files with one detail use it unchanged
  // and are read too.
  l.Em(1, "9").Em(395, "000004");
  return l;
}

class Retorno400Caixa : public ArquivoCnab {
 protected:
  void SetUp() override { cob.NomeArquivo = pasta.Arquivo("retorno.ret"); }
  // Built anew on each call, so a test can take one line out of it and alter that without touching
  // the others.
  std::vector<std::string> Padrao() {
    return {HeaderRetorno(),
            DetalheRetorno("PED-1001", "0000012345", "021", "0000000123456", "170127", "JOSE DA CONCEICAO ARAUJO"),
            DetalheRetorno("ABC", "0000000778", "001", "0000000009990", "000000", "MERCADO BOM PRECO"),
            TrailerRetorno()};
  }
};

TEST_F(Retorno400Caixa, ReadsBackTheTitlesOfTheRemittance) {
  // The wrong layout on purpose; the reader has to replace it by what the file shows.
  cob.LayoutArquivo = laCNAB240;
  Gravar(Padrao());
  ASSERT_TRUE(cob.LerRetorno());
  EXPECT_EQ(cob.LayoutArquivo, laCNAB400);
  EXPECT_EQ(cob.NumeroArquivo, 7);
  EXPECT_EQ(cob.DataArquivo, D(16, 12, 2026));
  ASSERT_EQ(cob.Titulos().Count(), 2);

  TTitulo e1, e2;  // what the remittance carried
  Titulo1(e1);
  Titulo2(e2);
  const TTitulo& t1 = cob.Titulos()[0];
  const TTitulo& t2 = cob.Titulos()[1];
  // The field is 25 wide and filled with blanks, so the padding is taken off before the
  // comparison.
  EXPECT_EQ(core::Trim(t1.SeuNumero), e1.SeuNumero);
  EXPECT_EQ(t1.NossoNumero, "0000012345");
  EXPECT_EQ(t1.ValorDocumento, e1.ValorDocumento);
  EXPECT_EQ(t1.TipoOcorrencia, toRetornoLiquidado);
  // The three-digit code serves twice: translated into TipoOcorrencia, and kept as text here.
  EXPECT_EQ(t1.MotivoRejeicaoComando, "021");
  EXPECT_EQ(t1.DataCredito, D(17, 1, 2027));
  EXPECT_EQ(t1.ValorDespesaCobranca, Currency(2.50));
  EXPECT_EQ(t1.ValorOutrosCreditos, Currency(1.50));
  EXPECT_EQ(t1.Carteira, "01");
  EXPECT_EQ(core::Trim(t1.Sacado->Nome), "JOSE DA CONCEICAO ARAUJO");
  EXPECT_EQ(t1.Cedente->Nome, "FRIGORIFICO SAO JOAO LTDA");
  EXPECT_EQ(t1.Cedente->TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(t1.Cedente->NumeroCPFCGC, "12345678000190");
  EXPECT_EQ(t1.Cedente->ContaBancaria->Banco->Codigo(), "104");
  EXPECT_EQ(t1.Cedente->ContaBancaria->CodigoAgencia, e1.Cedente->ContaBancaria->CodigoAgencia);
  // The agency comes back in its 4 digits, the same as it was sent, but the account keeps the
  // zeros that filled it to 11.
  EXPECT_EQ(t1.Cedente->ContaBancaria->NumeroConta, "00000012345");
  EXPECT_EQ(t1.Cedente->ContaBancaria->DigitoConta, e1.Cedente->ContaBancaria->DigitoConta);
  // Not carried by the layout: the title defaults.
  EXPECT_EQ(t1.NumeroDocumento, "");
  EXPECT_EQ(t1.DataVencimento, 0);
  EXPECT_EQ(t1.Cedente->CodigoCedente, "");
  EXPECT_EQ(t1.Sacado->TipoInscricao, tiPessoaFisica);

  EXPECT_EQ(core::Trim(t2.SeuNumero), e2.SeuNumero);
  EXPECT_EQ(t2.ValorDocumento, e2.ValorDocumento);
  EXPECT_EQ(t2.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(t2.DataCredito, 0) << "a confirmation carries no credit date";
}

TEST_F(Retorno400Caixa, OccurrenceCodes) {
  // Codes have three digits here and share occurrences: 002, 023 and 024 are all write-offs. "013"
  // and "098" show the fallback for codes without an entry.
  struct Caso {
    const char* codigo;
    TTipoOcorrencia esperado;
  } casos[] = {
      {"001", toRetornoRegistroConfirmado}, {"002", toRetornoBaixado}, {"023", toRetornoBaixado},
      {"024", toRetornoBaixado}, {"003", toRetornoAbatimentoConcedido}, {"004", toRetornoAbatimentoCancelado},
      {"005", toRetornoVencimentoAlterado}, {"006", toRetornoDadosAlterados}, {"012", toRetornoDadosAlterados},
      {"030", toRetornoDadosAlterados}, {"020", toRetornoTituloEmSer}, {"021", toRetornoLiquidado},
      {"022", toRetornoLiquidado}, {"025", toRetornoProtestado}, {"026", toRetornoEncaminhadoACartorio},
      {"027", toRetornoProtestoSustado}, {"028", toRetornoProtestoOuSustacaoEstornado},
      {"029", toRetornoProtestoOuSustacaoEstornado}, {"031", toRetornoDebitoTarifas},
      {"032", toRetornoDebitoTarifas}, {"033", toRetornoBaixaOuLiquidacaoEstornada},
      {"099", toRetornoRegistroRecusado}, {"013", toRetornoOutrasOcorrencias}, {"098", toRetornoOutrasOcorrencias},
  };
  for (const Caso& c : casos) {
    Gravar({HeaderRetorno(), DetalheRetorno("X", "1", c.codigo, "0000000000100", "000000", "Y"), TrailerRetorno()});
    ASSERT_TRUE(cob.LerRetorno()) << c.codigo;
    // Each round reads into the same object, so the count also proves that the titles of the round
    // before are gone.
    ASSERT_EQ(cob.Titulos().Count(), 1);
    EXPECT_EQ(cob.Titulos()[0].TipoOcorrencia, c.esperado) << c.codigo;
    EXPECT_EQ(cob.Titulos()[0].MotivoRejeicaoComando, c.codigo);
  }
}

TEST_F(Retorno400Caixa, RefusedFilesLeaveTheCollectionAsItWas) {
  Gravar(Padrao());
  ASSERT_TRUE(cob.LerRetorno());
  // `trecho` is a part of the message, not the whole as in the 240 test. "31 2 7" fails for its
  // blanks and "320127" because no month has 32 days; an amount with a letter is refused, not read
  // up to the letter.
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    const char* trecho;
  } casos[] = {
      {"a bank without a class", {Linha(HeaderRetorno()).Em(77, "999"), Padrao()[1], TrailerRetorno()},
       "Processamento de arquivos remessa / retorno para o banco 999 não está disponível"},
      {"no trailer", {HeaderRetorno(), Padrao()[1], Padrao()[2]}, "trailer"},
      {"a garbled credit date", {HeaderRetorno(), Com(Padrao()[1], 294, "31 2 7"), TrailerRetorno()}, "Data"},
      {"a credit date that is no day", {HeaderRetorno(), Com(Padrao()[1], 294, "320127"), TrailerRetorno()},
       "Data"},
      {"a non-numeric amount", {HeaderRetorno(), Com(Padrao()[1], 153, "00000001234X6"), TrailerRetorno()},
       "Valor"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The two titles of the first reading must still be there after each failure, including those
    // found in a detail, when the header has already been accepted.
    const std::string msg = FalhaLeitura(c.linhas);
    EXPECT_NE(msg.find(c.trecho), std::string::npos) << msg;
    EXPECT_EQ(cob.Titulos().Count(), 2) << "the titles of the earlier reading stay";
  }
}

TEST_F(Retorno400Caixa, TheLayoutsOwnReaderChecksTheRecordLength) {
  // The reader is called directly, without a file. The first line is one character short; the
  // lines "1" and "9" are far shorter, yet all three messages concern the first line, so its
  // checks come before theirs.
  TStringList linhas = {std::string(399, ' '), "1", "9"};
  EXPECT_EQ(Mensagem([&] { cnab::LerRetorno104Cnab400(cob, linhas); }),
            "Tamanho de registro diferente de 400 bytes. Tamanho = 399 bytes");
  // SetUp names no layout, and a refused reading must not set one.
  EXPECT_EQ(cob.LayoutArquivo, laOutro);
  // One wrong letter, at position 19, in a line of the right length: the literal is compared to
  // its end.
  linhas[0] = Linha(HeaderRetorno()).Em(1, "02RETORNO01COBRANCX");
  // Set because the message begins with the file name; no such file is opened here.
  cob.NomeArquivo = "r.ret";
  EXPECT_EQ(Mensagem([&] { cnab::LerRetorno104Cnab400(cob, linhas); }),
            "r.ret não é um arquivo de retorno de cobrança com layout CNAB400");
  // The literal is right again, so the bank is the one thing left to refuse.
  linhas[0] = Linha(HeaderRetorno()).Em(77, "341");
  EXPECT_EQ(Mensagem([&] { cnab::LerRetorno104Cnab400(cob, linhas); }),
            "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
}

}  // namespace
