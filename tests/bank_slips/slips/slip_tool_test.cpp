// cobranca-tool slip, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/report/test_files.h"

namespace {

using report_test::RunCommand;
using report_test::TempDir;

// One key=value pair to a line, with a decimal comma in amounts. A later line for the same key
// overrides the earlier one, which the refusal test uses by appending another NossoNumero.
const char* kTitulo =
    "Cedente.ContaBancaria.Banco.Codigo=341\n"
    "Cedente.ContaBancaria.CodigoAgencia=1234\n"
    "Cedente.ContaBancaria.NumeroConta=12345\n"
    "Cedente.ContaBancaria.DigitoConta=6\n"
    "Cedente.CodigoCedente=12345\n"
    "Cedente.Nome=Frigorifico Boa Carne\n"
    "Carteira=109\n"
    "NossoNumero=123456\n"
    "NumeroDocumento=NF-4711\n"
    "DataVencimento=31/12/2026\n"
    "ValorDocumento=1234,56\n"
    "Sacado.Nome=Mercado Sao Joao\n";

// `antes`: shell commands run first, in the tool's shell (a limit it inherits).
std::string Rodar(const std::string& argumentos, const std::string& entrada, int& codigo,
                  const std::string& antes = "") {
  const auto pasta = TempDir();
  report_test::WriteFile(pasta / "titulo.txt", entrada);
  // The tool runs inside the folder, so output names can be relative. Its error output joins the
  // normal one for the message checks, and the exit code is echoed last because RunCommand hands
  // back only text.
  const std::string saida = RunCommand("cd '" + pasta.string() + "' && " + antes + COBRANCA_TOOL + " slip " +
                                       argumentos + " < titulo.txt 2>&1; echo \"rc=$?\"");
  // Searches from the end, so an "rc=" in the tool's own output cannot be taken for the exit code.
  codigo = std::stoi(saida.substr(saida.rfind("rc=") + 3));
  return saida;
}

// Line n (from 1) of a text.
std::string Linha(const std::string& texto, int n) {
  size_t inicio = 0;
  for (int i = 1; i < n; ++i) inicio = texto.find('\n', inicio) + 1;
  // For the last line without a line break, find gives npos and the length reaches to the end of
  // the text.
  return texto.substr(inicio, texto.find('\n', inicio) - inicio);
}

TEST(SlipTool, WritesThePdfAndTheCompensationPictureWhoseBarsDecode) {
  report_test::WriteFile(TempDir() / "titulo.txt", kTitulo);
  // The title's barcode and typeable line as the tool's plain sub-command prints them.
  const std::string numeros = RunCommand(std::string(COBRANCA_TOOL) + " boleto < '" +
                                         (TempDir() / "titulo.txt").string() + "'");
  // The plain sub-command prints the barcode's digits on its second line and the typeable line on
  // its third.
  const std::string codigo = Linha(numeros, 2), linha = Linha(numeros, 3);
  ASSERT_EQ(codigo.size(), 44u);
  int rc = -1;
  Rodar("boleto.pdf", kTitulo, rc);
  ASSERT_EQ(rc, 0);
  const std::string texto = report_test::PdfText(TempDir() / "boleto.pdf");
  EXPECT_NE(texto.find(linha), std::string::npos) << texto;
  EXPECT_NE(texto.find("MERCADO SAO JOAO"), std::string::npos);
  Rodar("--ficha ficha.png", kTitulo, rc);
  ASSERT_EQ(rc, 0);
  // Closes the circle: the bars drawn in the picture are decoded by an independent reader and must
  // give the same 44 digits.
  EXPECT_EQ(Linha(RunCommand("zbarimg --raw -q '" + (TempDir() / "ficha.png").string() + "'"), 1), codigo);
  Rodar("--png pagina.png", kTitulo, rc);
  EXPECT_EQ(rc, 0);
  // An A4 page at 96 dots to the inch: 210 / 25.4 × 96 = 793.7 and 297 / 25.4 × 96 = 1122.5,
  // rounded to whole pixels.
  EXPECT_NE(RunCommand("file '" + (TempDir() / "pagina.png").string() + "'").find("794 x 1123"), std::string::npos);
}

TEST(SlipTool, RefusesBadUseAndBadTitlesWithAMessage) {
  int rc = 0;
  EXPECT_NE(Rodar("", kTitulo, rc).find("uso: cobranca-tool slip"), std::string::npos);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(Rodar("--jpg x.jpg", kTitulo, rc).find("uso:"), std::string::npos);
  EXPECT_EQ(rc, 1);
  const std::string semNumero = std::string(kTitulo) + "NossoNumero=000\n";
  EXPECT_NE(Rodar("x.pdf", semNumero, rc).find("Nosso Número em branco ou Inválido (000)!"), std::string::npos);
  EXPECT_EQ(rc, 1);
}

// On a full disk (no file of the tool grows beyond 4 KiB) each output fails with its name and
// leaves no cut file: an older one stays as it was, and none appears where there was none.
TEST(SlipTool, AFullDiskLeavesNoCutFileAndKeepsTheOldOne) {
  namespace fs = std::filesystem;
  // Ignoring XFSZ makes a write over the limit fail with an error instead of killing the process,
  // so the tool can still report it. The tool inherits both settings from the shell.
  const char* cheio = "trap '' XFSZ; ulimit -f 4 && ";
  for (const char* saida : {"boleto.pdf", "--png pagina.png", "--ficha ficha.png"}) {
    SCOPED_TRACE(saida);
    // Takes what follows the last space: "--png pagina.png" gives "pagina.png". With no space,
    // npos + 1 wraps to 0 and the whole text is kept.
    const std::string nome = std::string(saida).substr(std::string(saida).rfind(' ') + 1);
    for (bool antigo : {true, false}) {
      SCOPED_TRACE(antigo ? "over an older file" : "no file before");
      // A folder of its own, emptied for each case, so the count below sees only what the tool
      // left; titulo.txt lies in the parent folder.
      const fs::path pasta = TempDir() / "cheio";
      fs::remove_all(pasta);
      fs::create_directories(pasta);
      if (antigo) report_test::WriteFile(pasta / nome, "OLD");
      std::string argumentos = saida;
      // Puts the folder before the file name: "--png pagina.png" becomes "--png cheio/pagina.png".
      argumentos.insert(argumentos.size() - nome.size(), "cheio/");
      int rc = 0;
      const std::string mensagem = Rodar(argumentos, kTitulo, rc, cheio);
      EXPECT_EQ(rc, 1) << mensagem;
      EXPECT_NE(mensagem.find(nome), std::string::npos) << mensagem;
      size_t arquivos = 0;
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(pasta)) ++arquivos;
      EXPECT_EQ(arquivos, antigo ? 1u : 0u) << "no temporary file left behind";
      if (antigo) {
        EXPECT_EQ(report_test::ReadFile(pasta / nome), "OLD");
      }
    }
  }
}

}  // namespace
