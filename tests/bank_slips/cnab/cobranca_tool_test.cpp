// cobranca-tool, run as a caller would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "cnab_support.h"

using namespace cnabtest;

namespace {

// Runs the built cobranca-tool through a shell and checks what it prints, its exit code and the
// files it leaves. Each test makes its own scratch folder and hands it to Rodar, which stores the
// input text there, feeds it to the tool and returns the exit code with the merged output.
// kTitulo341 is the shared base input: tests append lines to it, and a later NossoNumero or
// ValorDocumento line takes the place of the earlier one. Return files are laid out by
// GravarRetorno341 and read through the tool's retorno command.
struct Resultado {
  int codigo;
  std::string saida;
};

// Runs the tool with `argumentos`, standard input from `entrada`; standard error joins the output.
Resultado Rodar(const PastaTemporaria& pasta, const std::string& argumentos, const std::string& entrada) {
  // popen in "r" mode gives only the output side of the pipe, so the input travels through a file.
  // A second run in the same folder overwrites it, which is fine because Rodar waits for the tool
  // to end.
  const std::string in = pasta.Arquivo("stdin.txt");
  GravarBytes(in, entrada);
  // The quotes keep each path one shell word, so a path must not contain a single quote.
  // `argumentos` goes in unquoted because it may hold several words; callers quote the paths
  // inside it themselves.
  std::string comando = std::string("'") + COBRANCA_TOOL + "' " + argumentos + " < '" + in + "' 2>&1";
  // -1 lies outside the 0 to 255 range of real exit codes, so a failed popen cannot pass for a
  // result of the tool.
  Resultado r{-1, {}};
  FILE* p = ::popen(comando.c_str(), "r");
  if (!p) return r;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.saida.append(buf, n);
  // pclose waits for the command and returns a wait status, not the exit code; the macros unpack
  // it, and a shell ended by a signal gives -1.
  int status = ::pclose(p);
  r.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The last line also ends in a line feed, so that a test can append further properties directly.
const char* kTitulo341 =
    "Cedente.ContaBancaria.Banco.Codigo=341\n"
    "Cedente.ContaBancaria.CodigoAgencia=0057\n"
    "Cedente.ContaBancaria.NumeroConta=12345\n"
    "Cedente.CodigoCedente=12345\n"
    "Cedente.DigitoCodigoCedente=7\n"
    "Carteira=109\n"
    "NossoNumero=12345678\n"
    "DataVencimento=03/07/2000\n"
    "ValorDocumento=1234,56\n";

TEST(CobrancaTool, PrintsTheSlipOfATitle) {
  PastaTemporaria pasta;
  // In the 44-digit barcode the amount 1234,56 is the ten digits 0000123456. The last 25 digits
  // are 109, 12345678, its digit 0, agency 0057, account 12345, its digit 7 and 000.
  Resultado r = Rodar(pasta, "", kTitulo341);
  EXPECT_EQ(r.codigo, 0) << r.saida;
  // The worked example of bank 341, then its five slip texts.
  EXPECT_EQ(r.saida,
            "0\n"
            "34192100000001234561091234567800057123457000\n"
            "34191.09123 34567.800056 71234.570001 2 10000000123456\n"
            "0057/12345-7\n"
            "109/12345678-0\n"
            "109\n"
            "DM\n"
            "\n");
  // Without a command the tool does the same as with boleto.
  EXPECT_EQ(Rodar(pasta, "boleto", kTitulo341).saida, r.saida);
}

TEST(CobrancaTool, AFailurePrintsItsMessageAndExitsWithOne) {
  PastaTemporaria pasta;
  Resultado r = Rodar(pasta, "", "Cedente.ContaBancaria.Banco.Codigo=229\n");
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.saida, "Os boletos para o banco 237 não estão disponíveis\n");
  // 100000000,00 is 10000000000 cents, eleven digits, one more than the barcode's amount field
  // holds.
  r = Rodar(pasta, "", std::string(kTitulo341) + "ValorDocumento=100000000,00\n");
  EXPECT_EQ(r.codigo, 1);
  EXPECT_NE(r.saida.find("código de barras"), std::string::npos) << r.saida;
  r = Rodar(pasta, "", "NaoExiste=1\n");
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.saida, "Propriedade desconhecida: NaoExiste\n");
}

TEST(CobrancaTool, WritesARemittance) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("remessa.rem");
  // Lines before the first [titulo] set the collection; each [titulo] starts a new title. The
  // second title repeats the base and then replaces its number with 778.
  std::string entrada = std::string("Cobranca.DataArquivo=15/12/2026\n[titulo]\n") + kTitulo341 +
                        "SeuNumero=A1\n[titulo]\n" + kTitulo341 + "NossoNumero=778\nSeuNumero=A2\n";
  Resultado r = Rodar(pasta, "remessa '" + arquivo + "'", entrada);
  EXPECT_EQ(r.codigo, 0) << r.saida;
  auto registros = Registros(LerBytes(arquivo));
  // A header, one record per title and a trailer. This must be an ASSERT, since the lines below
  // index the vector.
  ASSERT_EQ(registros.size(), 4u);
  for (const auto& reg : registros) EXPECT_EQ(reg.size(), 400u);
  // substr counts from 0, so offset 94 is position 95 of the layout and offset 62 is position 63.
  // The short number 778 is filled with zeros to eight digits.
  EXPECT_EQ(registros[0].substr(94, 6), "151226");
  EXPECT_EQ(registros[1].substr(62, 8), "12345678");
  EXPECT_EQ(registros[2].substr(62, 8), "00000778");

  // A bank without files writes nothing and says so.
  r = Rodar(pasta, "remessa '" + pasta.Arquivo("nada.rem") + "'", "Cedente.ContaBancaria.Banco.Codigo=237\n");
  EXPECT_EQ(r.codigo, 1);
  EXPECT_FALSE(std::filesystem::exists(pasta.Arquivo("nada.rem")));
}

// A bank-341 return of one settled title: beneficiary, SeuNumero and payer as given.
void GravarRetorno341(const std::string& arquivo, const std::string& cedente, const std::string& seuNumero,
                      const std::string& sacado) {
  Linha h(400);
  h.Em(1, "02RETORNO01COBRANCA").Em(47, Esq(cedente, 30)).Em(77, "341").Em(95, "161226").Em(109, "00007");
  Linha d(400);
  d.Em(1, "1").Em(2, "02").Em(4, "12345678000190").Em(18, "0057").Em(24, "12345").Em(29, "7");
  d.Em(38, Esq(seuNumero, 25)).Em(63, "12345678").Em(83, "109").Em(109, "06").Em(153, "0000000123456");
  // Amounts are thirteen digits in cents: 0000000123456 is 1.234,56, and the Z(13) fields are
  // amounts of zero.
  d.Em(174, "01").Em(176, Z(13)).Em(215, Z(13)).Em(228, Z(13)).Em(241, Z(13)).Em(267, Z(13)).Em(280, Z(13));
  d.Em(296, "170127").Em(325, Esq(sacado, 30));
  Linha t(400);
  t.Em(1, "9").Em(395, "000003");
  GravarBytes(arquivo, ArquivoCrLf({h, d, t}));
}

TEST(CobrancaTool, ReadsAReturnFileAndPrintsItsTitlesAndReport) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("retorno.ret");
  GravarRetorno341(arquivo, "FRIGORIFICO SAO JOAO LTDA", "A1", "JOSE");
  Resultado r = Rodar(pasta, "retorno '" + arquivo + "'", "");
  EXPECT_EQ(r.codigo, 0) << r.saida;
  // The title comes first, on one line with tabs between its fields; the report follows it, so
  // only the text up to the first line feed is compared here.
  EXPECT_EQ(r.saida.substr(0, r.saida.find('\n')),
            "NossoNumero=12345678\tSeuNumero=A1\tTipoOcorrencia=O título foi liquidado\tValorDocumento=1.234,56"
            "\tDataCredito=17/01/2027\tSacado.Nome=JOSE");
  EXPECT_NE(r.saida.find("\n" + std::string(80, '=') + "\n"), std::string::npos);
  EXPECT_NE(r.saida.find("Nome do arquivo  : " + arquivo + "\n"), std::string::npos);
  // Fee, discount and interest are all zero in this file, so the credit equals the title's amount.
  EXPECT_NE(r.saida.find("Valor do crédito : 1.234,56\n"), std::string::npos);

  r = Rodar(pasta, "retorno '" + pasta.Arquivo("falta.ret") + "'", "");
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.saida, "O arquivo " + pasta.Arquivo("falta.ret") + " não foi localizado\n");
}

TEST(CobrancaTool, ControlBytesOfAReturnFileAreEscapedInItsOutput) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("retorno.ret");
  GravarRetorno341(arquivo, "FRIGORIFICO \x1B]0;X\x07", "A\t1", "JOSE\x1B[2J\x85\x7F");
  Resultado r = Rodar(pasta, "retorno '" + arquivo + "'", "");
  EXPECT_EQ(r.codigo, 0) << r.saida;
  // A raw tab here would look like the start of another field, so it must come out as the four
  // characters \x09, followed by the 1 of the text.
  EXPECT_NE(r.saida.find("\tSeuNumero=A\\x091\t"), std::string::npos) << r.saida;
  EXPECT_NE(r.saida.find("\tSacado.Nome=JOSE\\x1B[2J\\x85\\x7F\n"), std::string::npos) << r.saida;
  // The name ends at X in the expected line: the final 0x07 and the padding after it are gone.
  EXPECT_NE(r.saida.find("FRIGORIFICO \\x1B]0;X / "), std::string::npos) << r.saida;
  // The loop variable is unsigned because the bytes of accented UTF-8 letters would be negative in
  // a signed char and fail the comparison.
  for (unsigned char c : r.saida)
    EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\t' || c == '\r') << static_cast<int>(c);
  // U+0085 is C2 85 in UTF-8, and both bytes pass the loop above, so this control character needs
  // its own check.
  EXPECT_EQ(r.saida.find("\xC2\x85"), std::string::npos);
}

TEST(CobrancaTool, AmountsWithThousandsSeparators) {
  PastaTemporaria pasta;
  const std::string simples = Rodar(pasta, "", kTitulo341).saida;
  EXPECT_EQ(Rodar(pasta, "", std::string(kTitulo341) + "ValorDocumento=1.234,56\n").saida, simples);
}

}  // namespace
