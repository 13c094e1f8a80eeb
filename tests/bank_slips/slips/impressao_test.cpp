// The slip's outputs as a reader finds them: the PDF through pdftotext, the pictures through
// zbarimg, the printer and the preview through the platform's services.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank_slips/codigo_barras.h"
#include "bank_slips/slips/impressao.h"
#include "platform/core/strings.h"
#include "platform/report/render.h"
#include "platform/report/services.h"
#include "tests/platform/report/test_files.h"
#include "titulo_boleto.h"

namespace cobranca::teste {
namespace {

namespace fs = std::filesystem;
using report_test::PdfText;
using report_test::RunCommand;
using report_test::TempDir;

// The Qt renderer with a printer list of the test's own.
class ImpressorasFalsas : public report::IRenderer {
 public:
  // Installs itself and keeps the renderer it replaces, to which the overrides below hand their
  // work. The destructor puts that one back, so the object must not outlive the use of the real
  // renderer.
  explicit ImpressorasFalsas(std::vector<std::string> nomes) : nomes_(std::move(nomes)) {
    real_ = report::SetRenderer(this);
  }
  ~ImpressorasFalsas() override { report::SetRenderer(real_); }
  std::string ResolveFontFamily(const std::string& f) override { return real_->ResolveFontFamily(f); }
  void WritePdf(const report::Document& d, const std::string& p, const report::PdfOptions& o) override {
    real_->WritePdf(d, p, o);
  }
  report::RasterImage RenderPage(const report::Document& d, int i, double dpi, bool m) override {
    return real_->RenderPage(d, i, dpi, m);
  }
  std::string EncodePng(const report::RasterImage& i) override { return real_->EncodePng(i); }
  void SavePng(const report::RasterImage& i, const std::string& p) override { real_->SavePng(i, p); }
  void PrintDocument(const report::Document& d, const report::PrintOptions& o) override { real_->PrintDocument(d, o); }
  // The one answer that is not passed on to the real renderer: tests choose which printers seem to
  // be installed.
  std::vector<std::string> InstalledPrinters() override { return nomes_; }
  double MeasureTextHeight(const report::Font& f, const std::string& t, double w, bool ww) override {
    return real_->MeasureTextHeight(f, t, w, ww);
  }

 private:
  std::vector<std::string> nomes_;
  report::IRenderer* real_ = nullptr;
};

// Takes the place of the printer and records each job's options. It unhooks itself on destruction,
// so that no later print reaches a dead object.
struct Impressora : report::IPrinterBackend {
  std::vector<report::PrintOptions> trabalhos;
  int paginas = 0;
  Impressora() { report::SetPrinterBackend(this); }
  ~Impressora() override { report::SetPrinterBackend(nullptr); }
  void Print(const report::Document& doc, const report::PrintOptions& o) override {
    trabalhos.push_back(o);
    // Overwritten by each job, so it holds the page count of the last one.
    paginas = doc.PageCount();
  }
};

// Records the caption of each preview and opens no window; the document itself is not kept.
struct Visualizacao : report::IPreviewWindow {
  std::vector<std::string> legendas;
  Visualizacao() { report::SetPreviewWindow(this); }
  ~Visualizacao() override { report::SetPreviewWindow(nullptr); }
  void Show(std::shared_ptr<const report::Document>, const report::PreviewRequest& r) override {
    legendas.push_back(r.caption);
  }
};

class Saidas : public Boletos {
 protected:
  void SetUp() override {
    Boletos::SetUp();
    // GerarPDF puts its folder under TMPDIR, so this keeps the files inside the test's own
    // directory, where their folder is checked below.
    setenv("TMPDIR", TempDir().c_str(), 1);
  }
};

// Returns what zbarimg reads from the picture, without the final line break. Its error output is
// dropped, so a picture with no readable bars gives an empty string and the comparison with the
// code fails.
std::string Barras(const fs::path& png) {
  std::string s = RunCommand("zbarimg --raw -q '" + png.string() + "' 2>/dev/null");
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Blanks collapsed, so that a field is found whatever the columns pdftotext lays it in.
std::string Compacto(const std::string& s) {
  std::string out;
  for (char c : s) {
    // A run of blanks and line breaks becomes one blank, and a run at the very start vanishes,
    // while one at the end leaves a blank: "  a \n b " gives "a b ". Other control characters are
    // copied unchanged.
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(Saidas, ThePdfOfEveryBankHoldsEachFieldOfTheSlip) {
  for (const std::string& banco : CodigosBancosSuportados()) {
    SCOPED_TRACE(banco);
    TTitulo t;
    TituloBoleto(t, banco);
    // Switched on because "Comprovante de Entrega" is among the texts looked for.
    t.ImprimeComprovanteEntrega = aSim;
    auto form = CriarBoletoPreenchido(t);
    const fs::path pdf = TempDir() / ("boleto" + banco + ".pdf");
    GerarArquivoPDF(*form, pdf.string(), false);
    const std::string texto = Compacto(PdfText(pdf));
    auto barras = t.CodigoBarra();
    for (const std::string& campo :
         {form->Controle("txtCodigoBanco3").text, barras->LinhaDigitavel(), std::string("31/12/2026"),
          std::string("1.234,56"), std::string("FRIGORÍFICO BOA CARNE LTDA"), std::string("MERCADO SÃO JOÃO LTDA"),
          std::string("Não receber após 30 dias do vencimento"), std::string("CNPJ: 98.765.432/0001-10"),
          std::string("Autenticação mecânica - Ficha de Compensação"), std::string("Comprovante de Entrega")})
      EXPECT_NE(texto.find(Compacto(campo)), std::string::npos) << campo;
    // The compensation slip comes last, its typeable line after the payer's receipt.
    EXPECT_GT(texto.rfind(barras->LinhaDigitavel()), texto.find("Recibo do Pagador"));
  }
}

// A title whose optional fields are missing: every bank's slip prints nothing where they go, no
// zero date, no empty mask, no lone separator and no hyphen left by an empty check digit.
TEST_F(Saidas, MissingFieldsPrintNothing) {
  for (const std::string& banco : CodigosBancosSuportados()) {
    SCOPED_TRACE(banco);
    TTitulo t;
    TituloBoleto(t, banco);
    // Day zero of TDateTime is 30/12/1899, the date that must not turn up in the text below.
    t.DataDocumento = 0;
    t.Cedente->ContaBancaria->DigitoAgencia = "";
    t.Cedente->ContaBancaria->DigitoConta = "";
    t.Cedente->DigitoCodigoCedente = "";
    TPessoa& p = *t.Sacado;
    // With a natural person the number goes through the CPF mask. An empty number in that mask
    // would print "   .   .   -  ", which Compacto shrinks to the " . . -" searched for below.
    p.TipoInscricao = tiPessoaFisica;
    p.NumeroCPFCGC = "";
    p.Endereco->Assign(TEndereco());
    t.ImprimeComprovanteEntrega = aSim;
    std::unique_ptr<TFormularioBoleto> form;
    try {
      form = CriarBoletoPreenchido(t);
    } catch (const std::exception&) {
      continue;  // a bank that needs the missing digits refuses the title instead
    }
    const fs::path pdf = TempDir() / ("faltando" + banco + ".pdf");
    GerarArquivoPDF(*form, pdf.string(), false);
    const std::string texto = PdfText(pdf);
    const std::string compacto = Compacto(texto);
    // The "CPF:" label has to disappear along with its number. The last entry is what an empty
    // CNPJ mask would leave.
    for (const char* sobra : {"30/12/1899", "CPF:", " . . -", ". . / -"})
      EXPECT_EQ(compacto.find(sobra), std::string::npos) << sobra << "\n" << texto;
    for (std::string linha : {form->Controle("txtAgenciaCodigoCedente3").text, form->Controle("txtNossoNumero3").text}) {
      // The emptiness test comes first because back() on an empty string is undefined.
      EXPECT_FALSE(!linha.empty() && linha.back() == '-') << linha;
      // A hyphen right before the slash would be what is left of a branch number whose check digit
      // is empty.
      EXPECT_EQ(linha.find("-/"), std::string::npos) << linha;
    }
    for (const char* campo : {"txtSacadoRuaNumeroComplemento3", "txtSacadoCEPBairroCidadeEstado3", "txtDataDocumento3"})
      EXPECT_EQ(core::Trim(form->Controle(campo).text), "") << campo;
  }
}

TEST_F(Saidas, TheCompensationPictureIsCutAtItsBandAndItsBarsDecode) {
  // The four combinations of the optional bands change what is printed around the compensation
  // slip, so a cut at a fixed height would not pass them all.
  struct Caso {
    TImprimeComprovanteEntrega entrega;
    TImprimeFichaRegistro registro;
  } casos[] = {{aNao, tNao}, {aSim, tNao}, {aNao, tSim}, {aSim, tSim}};
  for (const char* banco : {"341", "104", "021"}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(banco) + " " + std::to_string(c.entrega) + std::to_string(c.registro));
      TTitulo t;
      TituloBoleto(t, banco);
      t.ImprimeComprovanteEntrega = c.entrega;
      t.ImprimeFichaRegistro = c.registro;
      auto ficha = GetImagemFichaCompensacao(t);
      auto form = CriarBoletoPreenchido(t);
      // Millimetres to pixels at 96 dpi, with 25.4 mm to the inch. The same sum makes the 190 mm
      // width about 718 pixels; two pixels are allowed for rounding.
      const double altura = form->Banda(kBandaCompensacao).height * 96 / 25.4;
      EXPECT_NEAR(ficha->Height(), altura, 2.0);
      EXPECT_NEAR(ficha->Width(), 190 * 96 / 25.4, 2.0);
      const fs::path png = TempDir() / "ficha.png";
      ficha->SaveToFile(png.string());
      // Reading the bars back checks the drawing as well as the cut: a clipped or blurred bar
      // would not decode to the title's code.
      EXPECT_EQ(Barras(png), t.CodigoBarra()->Codigo);
    }
  }
  // The whole picture is the A4 page at 96 dpi, black and white.
  TTitulo t;
  TituloBoleto(t, "341");
  auto pagina = GetImagemBoleto(t);
  // A4 is 210 by 297 mm: 210 * 96 / 25.4 = 793.7 and 297 * 96 / 25.4 = 1122.5, rounded to 794 and
  // 1123.
  EXPECT_EQ(pagina->Width(), 794);
  EXPECT_EQ(pagina->Height(), 1123);
  // ASSERT stops at the first grey pixel instead of reporting one failure for each.
  for (uint8_t p : pagina->Pixels()) ASSERT_TRUE(p == 0 || p == 255);
}

TEST_F(Saidas, GerarPdfWritesAPrivateFileOfItsOwnAndPrintsOnTheStoredPrinter) {
  // These three are locals, so their destructors restore the services even when a failed ASSERT
  // leaves the test early.
  ImpressorasFalsas impressoras({"HP LaserJet", "Microsoft Print to pdf"});
  Impressora impressora;
  Visualizacao visualizacao;
  TTitulo t;
  TituloBoleto(t, "341");
  // Path separators and wildcards must not reach the file name. Without "/", ":", "*" and "?" this
  // becomes "....etcNF1", the part expected in the names below, and the file stays in its folder.
  t.NumeroDocumento = "../../etc/NF:1*?";
  t.ImprimeComprovanteEntrega = aSim;
  t.ImprimeFichaRegistro = tSim;
  // Old content that GerarPDF must replace, not extend: afterwards the list equals the title's
  // instructions.
  TStringList mensagem = {"antiga"};
  const std::string primeiro = GerarPDF(t, "", "", mensagem);
  const std::string segundo = GerarPDF(t, "Imprimir", "", mensagem);
  const std::string terceiro = GerarPDF(t, "V", "A", mensagem);
  EXPECT_EQ(mensagem, t.Instrucoes);
  // The title and the time in the name are the same for both calls, so the part after the time
  // must tell the files apart.
  EXPECT_NE(primeiro, segundo);
  const fs::path pasta = fs::path(primeiro).parent_path();
  EXPECT_EQ(pasta, TempDir() / ("boletos-" + std::to_string(::getuid())));
  struct stat st {};
  ASSERT_EQ(::stat(pasta.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions: the folder is open to its owner
  // alone, and the files below can be read and written by the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const auto& p : {primeiro, segundo, terceiro}) {
    ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::path(p).parent_path(), pasta);
    // rfind with position 0 tests for a prefix, leaving the varying end of the name unchecked.
    EXPECT_EQ(fs::path(p).filename().string().rfind("Tit123456_....etcNF1_16122026102030_", 0), 0u) << p;
    // All four bands do not fit one sheet: the compensation slip is the second A4 page.
    EXPECT_NE(Compacto(RunCommand("pdfinfo '" + p + "'")).find("Pages: 2 "), std::string::npos);
  }
  // The PDF printer only prepared the pages; the paper goes to the form's own printer.
  ASSERT_EQ(impressora.trabalhos.size(), 1u);
  // An empty name means that no printer from the list above was written into the job, not even the
  // PDF one.
  EXPECT_EQ(impressora.trabalhos[0].printerName, "");
  EXPECT_EQ(impressora.trabalhos[0].copies, 1);
  EXPECT_EQ(impressora.paginas, 2);
  // Three calls were made, but just one of them may open a preview, as just one may print.
  ASSERT_EQ(visualizacao.legendas.size(), 1u);
  EXPECT_EQ(visualizacao.legendas[0].rfind(" Cobrança - ../../etc/NF:1*?  ", 0), 0u);
  // A fill failure leaves no file behind.
  t.NossoNumero = "0";
  EXPECT_THROW(GerarPDF(t, "", "", mensagem), core::Exception);
  size_t arquivos = 0;
  for (const auto& e : fs::directory_iterator(pasta)) arquivos += e.is_regular_file();
  // The three files of the calls that succeeded; the failed fourth call added neither a partial
  // nor an empty one.
  EXPECT_EQ(arquivos, 3u);
}

TEST_F(Saidas, APreviewAndAPrintOfTheSlipCarryItsTitle) {
  Impressora impressora;
  Visualizacao visualizacao;
  TTitulo t;
  TituloBoleto(t, "399");
  t.CobrancaRegistrada = 0;
  Visualizar(t);
  Imprimir(t);
  // ASSERT, because the next line indexes the first caption and must not run on an empty list.
  ASSERT_EQ(visualizacao.legendas.size(), 1u);
  EXPECT_EQ(visualizacao.legendas[0].rfind("Cobrança - NF4711 - ", 0), 0u);
  ASSERT_EQ(impressora.trabalhos.size(), 1u);
  // The preview caption and the print job name must be the same text, so a change to one has to
  // reach the other.
  EXPECT_EQ(impressora.trabalhos[0].jobName, visualizacao.legendas[0]);
  // This test does not ask for the optional bands, and the slip fits on one page; with both of
  // them, the test above expects two.
  EXPECT_EQ(impressora.paginas, 1);
}

}  // namespace
}  // namespace cobranca::teste
