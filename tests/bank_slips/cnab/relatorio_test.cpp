// The text report of a collection.
#include <gtest/gtest.h>

#include "bank_slips/cnab/tcobranca.h"
#include "cnab_support.h"
#include "platform/core/exceptions.h"

using namespace cobranca;
using namespace cnabtest;

namespace {

// Compares the text report of a TCobranca with expected lines, first for a bank-341 return file
// read from disk and then for titles built in memory. A report opens with nine heading lines,
// which Cabecalho spells out and Bloco removes, so the title tests see only the title's own block.
// Tem looks for a complete line; TemInicio looks for a beginning, which lets a test show that a
// line is absent whatever its value. Bloco builds a new collection per call, so a title can be
// changed and reported again.
const std::string kIgual(80, '=');
const std::string kTraco(80, '-');

// The heading block as it reads for a return of bank 341.
std::vector<std::string> Cabecalho(const std::string& nome, const std::string& numero, const std::string& data) {
  // These must stay nine lines, the number Bloco skips. Layout and movement are fixed texts
  // because the block serves only the CNAB400 return below.
  return {kIgual,
          "",
          "Nome do arquivo  : " + nome,
          "Número do arquivo: " + numero,
          "Data do arquivo  : " + data,
          "Layout do arquivo: CNAB400",
          "Tipo de movimento: Retorno",
          "",
          kIgual};
}

TEST(Relatorio, OfACollectionReadFromAReturnFile) {
  PastaTemporaria pasta;
  TCobranca cob;
  cob.NomeArquivo = pasta.Arquivo("itau.ret");
  Linha h(400);
  h.Em(1, "02RETORNO01COBRANCA").Em(47, Esq("FRIGORIFICO SAO JOAO LTDA", 30)).Em(77, "341").Em(95, "161226");
  h.Em(109, "00007");
  // Settled with its credit date: amount 1234,56, fee 2,50, discount 12,34, interest 0,41 and
  // other credits 1,50.
  Linha d(400);
  // Em takes 1-based positions. The digits of the registry number stand here without punctuation,
  // and the report is expected to add it.
  d.Em(1, "1").Em(2, "02").Em(4, "12345678000190").Em(18, "0057").Em(24, "12345").Em(29, "7");
  d.Em(38, Esq("PED-1001", 25)).Em(63, "00012345").Em(83, "109").Em(109, "06").Em(153, "0000000123456");
  d.Em(174, "01").Em(176, "0000000000250").Em(215, Z(13)).Em(228, Z(13)).Em(241, "0000000001234");
  // The amount at 280 has ten blanks before 150 and must still read as 1,50, whereas the other
  // amounts are filled with zeros.
  d.Em(267, "0000000000041").Em(280, "          150").Em(296, "170127").Em(325, Esq("JOSE DA CONCEICAO ARAUJO", 30));
  Linha t(400);
  t.Em(1, "9").Em(395, "000003");
  // The file must exist under NomeArquivo before LerRetorno, which takes its path from that field.
  GravarBytes(cob.NomeArquivo, ArquivoCrLf({h, d, t}));
  ASSERT_TRUE(cob.LerRetorno());

  // The header's 00007 is reported as a plain 7, and 161226 as 16/12/2026 without a time.
  std::vector<std::string> esperado = Cabecalho(cob.NomeArquivo, "7", "16/12/2026");
  // SeuNumero and the payer's name keep the blanks that fill their fields, while the beneficiary's
  // name is trimmed. The payer line ends after the slash because the return line gives no registry
  // number for the payer.
  std::vector<std::string> titulo = {
      "",
      "Tipo ocorrência  : O título foi liquidado",
      "Seu número       : " + Esq("PED-1001", 25),
      "Nosso número     : 00012345",
      "Carteira         : 109",
      "Data crédito     : 17/01/2027",
      "Valor documento  : 1.234,56",
      "Despesa cobrança : 2,50",
      "Valor desconto   : 12,34",
      "Valor mora/juros : 0,41",
      "Outros acréscimos: 1,50",
      // 1234,56 - 2,50 - 12,34 + 0,41 + 1,50
      "Valor do crédito : 1.221,63",
      "CEDENTE",
      " Nome / CNPJ     : FRIGORIFICO SAO JOAO LTDA / 12.345.678/0001-90",
      // Digit of 341: M11("341"; 9) = 2 + 12 + 12 = 26, r 4 -> 7.
      " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0057 / 12345-7",
      " Código cedente  : 12345-7",
      "SACADO",
      " Nome / Inscrição: " + Esq("JOSE DA CONCEICAO ARAUJO", 30) + " / ",
      "",
      kTraco,
  };
  esperado.insert(esperado.end(), titulo.begin(), titulo.end());
  EXPECT_EQ(cob.Relatorio(), esperado);
}

TEST(Relatorio, NoTitlesGiveTheNineHeadingLines) {
  TCobranca cob;
  cob.NomeArquivo = "x.rem";
  cob.NumeroArquivo = 3;
  cob.DataArquivo = core::EncodeDateTime(2026, 12, 15, 14, 5, 9);
  cob.LayoutArquivo = laCNAB240;
  cob.TipoMovimento = tmRemessaTeste;
  auto r = cob.GerarRelatorio();
  // An empty collection still gives the complete heading; the checks below index into it, hence
  // the ASSERT.
  ASSERT_EQ(r.size(), 9u);
  // The time is printed here because the date carries one; the return file's date, at midnight,
  // shows the day alone.
  EXPECT_EQ(r[4], "Data do arquivo  : 15/12/2026 14:05:09");
  EXPECT_EQ(r[5], "Layout do arquivo: CNAB240");
  EXPECT_EQ(r[6], "Tipo de movimento: Remessa - Teste");
  struct Caso {
    TLayoutArquivo layout;
    TTipoMovimento movimento;
    const char* linhaLayout;
    const char* linhaMovimento;
  } casos[] = {{laOutro, tmOutro, "Layout do arquivo: Outro", "Tipo de movimento: Outro"},
               {laCNAB400, tmRemessa, "Layout do arquivo: CNAB400", "Tipo de movimento: Remessa"},
               {laCNAB400, tmRetornoTeste, "Layout do arquivo: CNAB400", "Tipo de movimento: Retorno - Teste"}};
  for (const Caso& c : casos) {
    cob.LayoutArquivo = c.layout;
    cob.TipoMovimento = c.movimento;
    // The fields changed after GerarRelatorio ran, so Relatorio has to give lines for the current
    // values and not those of the earlier call.
    r = cob.Relatorio();
    EXPECT_EQ(r[5], c.linhaLayout);
    EXPECT_EQ(r[6], c.linhaMovimento);
  }
}

// The lines of the first title's block, without the heading.
std::vector<std::string> Bloco(const TTitulo& t) {
  TCobranca cob;
  cob.Titulos().Add(t);
  auto r = cob.GerarRelatorio();
  // Nine is the length of the heading. What remains opens with an empty line, so index 0 is blank
  // and index 1 is the occurrence line.
  return std::vector<std::string>(r.begin() + 9, r.end());
}

bool Tem(const std::vector<std::string>& linhas, const std::string& linha) {
  return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
}

bool TemInicio(const std::vector<std::string>& linhas, const std::string& inicio) {
  // rfind with position 0 can match only at the start of the line, so this is a prefix test that
  // does not search the rest.
  for (const auto& l : linhas)
    if (l.rfind(inicio, 0) == 0) return true;
  return false;
}

TEST(Relatorio, ConditionalLinesOfATitle) {
  TTitulo t;
  t.ValorDesconto = Currency(10);
  t.ValorMoraJuros = Currency(0.5);
  t.ValorAbatimento = Currency(-3);  // not above 0: hidden
  // No dates are set yet, so discount and interest appear under their plain labels, and no line
  // names a day.
  auto b = Bloco(t);
  EXPECT_TRUE(Tem(b, "Valor documento  : 0,00")) << "printed even when 0";
  EXPECT_TRUE(Tem(b, "Valor desconto   : 10,00"));
  EXPECT_FALSE(TemInicio(b, "Desconto até"));
  EXPECT_TRUE(Tem(b, "Valor mora/juros : 0,50"));
  EXPECT_FALSE(TemInicio(b, "Juros a partir de"));
  EXPECT_FALSE(TemInicio(b, "Valor abatimento"));
  EXPECT_FALSE(TemInicio(b, "Valor do crédito")) << "no credit date";
  EXPECT_TRUE(Tem(b, "Tipo ocorrência  : Registrar o título no banco"));

  // With a date, discount and interest switch to a pair of lines, the day and the value per day.
  // The abatement's date line appears even though its negative value stays hidden.
  t.DataDesconto = core::EncodeDate(2027, 1, 10);
  t.DataMoraJuros = core::EncodeDate(2027, 1, 16);
  t.DataCredito = core::EncodeDate(2027, 1, 17);
  t.DataProtesto = core::EncodeDate(2027, 2, 1);
  t.DataBaixa = core::EncodeDate(2027, 3, 1);
  t.DataAbatimento = core::EncodeDate(2027, 1, 5);
  // `b` holds lines of the earlier state, so the block has to be built again after the dates are
  // set.
  b = Bloco(t);
  std::vector<std::string> esperado = {"Desconto até     : 10/01/2027", "Vr. desconto/dia : 10,00",
                                       "Juros a partir de: 16/01/2027", "Valor juros/dia  : 0,50",
                                       "Abatimento até   : 05/01/2027", "Protestar em     : 01/02/2027",
                                       "Baixar em        : 01/03/2027",
                                       // 0 - 0 - (-3) - 10 + 0,50: the credit value prints whatever its sign.
                                       "Valor do crédito : -6,50"};
  for (const auto& l : esperado) EXPECT_TRUE(Tem(b, l)) << l;
  // The dated form replaces the plain discount line instead of adding to it.
  EXPECT_FALSE(TemInicio(b, "Valor desconto   :"));

  // The credit date alone decides whether the credit line appears; a value of zero does not hide
  // it.
  TTitulo zero;
  zero.DataCredito = core::EncodeDate(2027, 1, 17);
  EXPECT_TRUE(Tem(Bloco(zero), "Valor do crédito : 0,00"));
}

TEST(Relatorio, NumbersWithAndWithoutTheirDigit) {
  TTitulo t;
  t.Cedente->ContaBancaria->Banco->SetCodigo("341");
  t.Cedente->ContaBancaria->CodigoAgencia = "0057";
  t.Cedente->ContaBancaria->NumeroConta = "12345";
  t.Carteira = "109";
  t.NossoNumero = "12345678";
  // The blanks around this text are deliberate input: the report must print them unchanged.
  t.MotivoRejeicaoComando = " 099 ";
  EXPECT_TRUE(Tem(Bloco(t), "Nosso número     : 12345678"));
  // Without this setting the number is printed bare, as checked above. With it the digit follows:
  // over 0057, 12345, 109 and 12345678, weights 2 and 1 alternating from the right and two-digit
  // products reduced to their digit sum give 80, a multiple of 10, so the digit is 0.
  t.Cedente->ContaBancaria->ImprimirDigitoBoleto = 1;
  // The digit of the worked example (M10 of agency, account, portfolio and number).
  auto b = Bloco(t);
  EXPECT_TRUE(Tem(b, "Nosso número     : 12345678-0"));
  EXPECT_TRUE(Tem(b, "Motivo rejeição  :  099 "));
  // An empty SeuNumero gives no line at all, not a label without a value.
  EXPECT_FALSE(TemInicio(b, "Seu número"));
}

TEST(Relatorio, OccurrenceTextsAndTheFallback) {
  // A sample of own texts and of the shared fallback. The expected spellings, accents included,
  // are compared exactly.
  struct Caso {
    TTipoOcorrencia o;
    const char* texto;
  } casos[] = {
      {toRemessaRegistrar, "Registrar o título no banco"},
      {toRemessaAlterarNumeroControle, "Outra ocorrência não identificada"},
      {toRemessaOutrasOcorrencias, "Outras ocorrências de remessa"},
      {toRetornoLiquidadoEmCartorio, "Outra ocorrência não identificada"},
      {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
      {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
      {toRetornoAcertoDepositaria, "Outra ocorrência não identificada"},
      {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
  };
  for (const Caso& c : casos) {
    TTitulo t;
    t.TipoOcorrencia = c.o;
    EXPECT_EQ(Bloco(t)[1], std::string("Tipo ocorrência  : ") + c.texto) << c.o;
  }
  // Every value but the seventeen of the fallback has its own text.
  int nomeados = 0;
  // The loop relies on the enum values running without gaps between these two names.
  for (int o = toRemessaRegistrar; o <= toRetornoOutrasOcorrencias; ++o) {
    TTitulo t;
    t.TipoOcorrencia = static_cast<TTipoOcorrencia>(o);
    // The comparison adds 1 for a text of its own and 0 for the fallback, so a new occurrence with
    // its own text inside the range changes the expected 54.
    nomeados += Bloco(t)[1] != "Tipo ocorrência  : Outra ocorrência não identificada";
  }
  EXPECT_EQ(nomeados, 54);
}

TEST(Relatorio, PeopleWithTheirMasksAddressesAndAccounts) {
  TTitulo t;
  TCedente& c = *t.Cedente;
  c.TipoInscricao = tiPessoaFisica;
  c.NumeroCPFCGC = "12345678901";
  c.Nome = "Ana";
  c.Endereco->Rua = "Rua A";
  c.Endereco->Numero = "10";
  c.Endereco->Bairro = "Centro";
  c.Endereco->Cidade = "Curitiba";
  c.Endereco->Estado = "PR";
  c.Endereco->CEP = "80210100";
  TPessoa& s = *t.Sacado;
  s.TipoInscricao = tiPessoaJuridica;
  s.NumeroCPFCGC = "12345678000190";
  s.Nome = "Loja";
  // A postal code alone is enough for the address line; the empty parts leave their separators
  // standing, and the missing last digits leave blanks after the hyphen.
  s.Endereco->CEP = "80210";
  s.ContaBancaria->Banco->SetCodigo("104");
  // The agency is trimmed in the report. The account has no digit, and its hyphen is printed all
  // the same.
  s.ContaBancaria->CodigoAgencia = " 12 ";
  s.ContaBancaria->NumeroConta = "45";
  t.Instrucoes = {"Linha 1", "Linha 2"};
  auto b = Bloco(t);
  // The beneficiary has no bank line because no bank is set on that account. The instructions form
  // a single element with line feeds inside it, not one element per instruction.
  std::vector<std::string> esperado = {
      "CEDENTE",
      // Eleven digits in the fourteen positions of the mask: three blanks, the literals kept.
      " Nome / CPF      : Ana /    .123.456.789-01",
      " Endereço        : Rua A 10  - Centro - Curitiba - PR - 80210-100",
      "SACADO",
      " Nome / CNPJ     : Loja / 12.345.678/0001-90",
      " Endereço        :    -  -  -  - 80210-  ",
      // Digit of 104: M11("104"; 9) = 8 + 0 + 3 = 11, r 0 -> 0.
      " Banco/Ag./Conta : 104-0 - Caixa Econ. Federal / 12 / 45-",
      "<INSTRUÇÕES>     :",
      "Linha 1\nLinha 2\n",
      "",
      kTraco,
  };
  // Comparing from CEDENTE to the end of the block also catches extra lines, which Tem would miss.
  // The ASSERT keeps a missing heading from being taken for an empty range.
  auto inicio = std::find(b.begin(), b.end(), "CEDENTE");
  ASSERT_NE(inicio, b.end());
  EXPECT_EQ(std::vector<std::string>(inicio, b.end()), esperado);

  // An account of a bank without a class: the name lookup raises, no report.
  s.ContaBancaria->Banco->SetCodigo("999");
  TCobranca cob;
  cob.Titulos().Add(t);
  try {
    cob.GerarRelatorio();
    // FAIL records the failure and returns from the test; it throws nothing, so the handler below
    // cannot swallow it.
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "O banco 999 não está disponível");
  }
}

}  // namespace
