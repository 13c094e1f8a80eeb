#pragma once
// The printed side of the framework forms. The report unit fills these in at load time; while a
// hook is empty its action does nothing.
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

}  // namespace framework
