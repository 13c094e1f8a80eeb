// The printed side on the stand-in database: the company logo of the standard page and the printed
// accounting inconsistencies of the error form's list.
#include <gtest/gtest.h>

#include "framework/default_report.h"
#include "framework/error_form.h"
#include "framework/report_hooks.h"
#include "platform/report/services.h"
#include "tests/framework/fixture.h"

using namespace framework;

namespace {

struct ReportDb : fwtest::DatabaseFixture {
  void SetUp() override {
    DatabaseFixture::SetUp();
    InstallReportHooks();
  }
  // Writes to the company set in the database session, so SET_EMPRESA must have run before. A null
  // variant removes the logo.
  void SetLogo(const core::Variant& logo) {
    Exec("UPDATE VELKA_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = VELKA.PKG_VELKA.GET_EMPRESA", {logo});
  }
};

// Puts itself in place of the printer backend for its own lifetime and hands the previous one back
// on destruction, so it must exist before anything prints. Documents are copied and can be
// inspected after the report is gone.
struct PrinterRecorder : report::IPrinterBackend {
  PrinterRecorder() { old = report::SetPrinterBackend(this); }
  ~PrinterRecorder() override { report::SetPrinterBackend(old); }
  void Print(const report::Document& doc, const report::PrintOptions&) override { docs.push_back(doc); }
  std::vector<report::Document> docs;
  report::IPrinterBackend* old;
};

}  // namespace

TEST_F(ReportDb, TheStandardPageShowsTheSessionCompanysLogo) {
  Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(77); END;");
  Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (77, 'Frigorífico Logo')");
  // Starts with the design picture's first 64 bytes and then differs, so finding it on the page
  // proves the stored logo was used.
  const std::string png = TF_Relatorio_Default5::DesignPicture().substr(0, 64) + "logo da empresa";
  struct Case {
    // The second case stores null and expects the picture of the design to remain.
    core::Variant stored;
    std::string shown;
  } cases[] = {{core::Variant::Blob(png), png}, {core::Variant(), TF_Relatorio_Default5::DesignPicture()}};
  for (const auto& c : cases) {
    SetLogo(c.stored);
    // Built anew for each case, after the logo has been stored.
    TF_Relatorio_Default5 rep(nullptr);
    auto doc = rep.Prepare();
    ASSERT_NE(doc->pages[0].FindItem("QRImage1"), nullptr);
    EXPECT_EQ(doc->pages[0].FindItem("QRImage1")->picture->bytes, c.shown);
  }
}

TEST_F(ReportDb, TheInconsistencyListPrintsItsRowsWithCompanyAndPeriod) {
  Exec("INSERT INTO VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
       "DESCRICAO_ERRO) VALUES (1, SYSDATE, 'NF 10', 'NFS', '000010', 'Conta sem contrapartida')");
  PrinterRecorder printer;
  auto* list = ui::CreateForm<TF_ProcessarContabilizacaoInconsistencia>(nullptr);
  list->Q_Inconsistencia.Close();
  list->Q_Inconsistencia.Open();
  list->B_Imprime->Click();
  ASSERT_EQ(printer.docs.size(), 1u);
  const auto& page = printer.docs[0].pages[0];
  EXPECT_EQ(page.FindItem("ppEmpresa")->text, list->sEmpresaContabil);
  // Without this the comparison above would also hold if both texts were empty.
  EXPECT_FALSE(list->sEmpresaContabil.empty());
  EXPECT_EQ(page.FindItem("ppPeriodo")->text, list->sPeriodoContabil);
  EXPECT_EQ(page.FindItem("ppDBChave")->text, "NF 10");
  EXPECT_EQ(page.FindItem("ppDBDescricao")->text, "Conta sem contrapartida");
  ui::TComponent::Free(list);
  // The button prints straight to the backend, without asking for a printer.
  EXPECT_EQ(ui.PrintDialogs(), 0);
}
