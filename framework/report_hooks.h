#pragma once
// The printed side of the framework forms. InstallReportHooks fills them in (the library does it
// when it is put together); while a hook is empty its action does nothing.
#include <functional>
#include <string>

namespace ui {
class TComponent;
}

namespace framework {

class TF_ProcessarContabilizacaoInconsistencia;

struct ReportHooks {
  // Sends the inconsistency list straight to the printer (no preview).
  std::function<void(TF_ProcessarContabilizacaoInconsistencia& form)> printInconsistencies;
  // Builds a listing of a standard data grid, a table view or a banded view, titles it and
  // shows its preview; the report is freed afterwards, also on failure.
  std::function<void(ui::TComponent& gridOrView, const std::string& title)> showListing;
};

ReportHooks& Reports();
// The listing with its preview, the printed inconsistencies and the company logo of the
// standard report page.
void InstallReportHooks();

}  // namespace framework
