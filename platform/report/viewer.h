#pragma once
// The control that shows a page-viewer report's pages inside a form: the pages, the current page,
// zoom and scrolling live in its preview model; the view draws the model's current page.
#include <memory>
#include <string>

#include "platform/report/page_report.h"
#include "platform/report/preview.h"
#include "platform/ui/control.h"

namespace report {

// The system's print dialog for these options (pageCount pages to choose from): true, with the
// user's printer, copies, pages or print-to-file in the options, when confirmed.
bool AskPrintOptions(PrintOptions& options, int pageCount);

class TReportViewer : public ui::TCustomControl {
 public:
  explicit TReportViewer(ui::TComponent* owner);

  TPageReport* Report() const { return report_; }
  void SetReport(TPageReport* report);

  PreviewModel& Model() { return model_; }
  const PreviewModel& Model() const { return model_; }

  // Produces the report's pages into the viewer (page 1 from its top).
  void Produce();
  // The viewer's pages to the printer, through the report's print dialog.
  void Print();

  int AbsolutePageNo() const { return model_.CurrentPage(); }
  const std::string& Status() const { return status_; }

  ui::TNotifyEvent OnPageChange;
  ui::TNotifyEvent OnStatusChange;

 private:
  TPageReport* report_ = nullptr;
  PreviewModel model_;
  std::string status_;
};

}  // namespace report
