// Fills the framework's report hooks: the list form's listing with its preview, the printed
// accounting inconsistencies, and the company logo of the standard report page.
#include "framework/error_form.h"
#include "framework/inconsistency_report.h"
#include "framework/listagem5.h"
#include "framework/report_hooks.h"
#include "spine/global_routines.h"

void framework::InstallReportHooks() {
  auto& hooks = framework::Reports();
  hooks.showListing = [](ui::TComponent& gridOrView, const std::string& title) {
    framework::TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(gridOrView);
    listing.SetTitulo(title);
    listing.Preview();
  };
  hooks.printInconsistencies = [](framework::TF_ProcessarContabilizacaoInconsistencia& form) {
    framework::TRelatorioInconsistencia report(form.Q_Inconsistencia);
    report.sEmpresaContabil = form.sEmpresaContabil;
    report.sPeriodoContabil = form.sPeriodoContabil;
    report.Print();
  };
  auto& logo = framework::TF_Relatorio_Default5::Logotipo();
  if (!logo)
    logo = []() -> std::optional<std::string> {
      std::unique_ptr<spine::TBitmap> picture = spine::RetornaLogotipoEmpresa();
      if (!picture) return std::nullopt;
      return std::move(picture->bytes);
    };
}
