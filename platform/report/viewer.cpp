/*
 * Ties a report to the preview model that holds its pages: Produce fills the model from the
 * report, and Print hands that same document back to the report's PrintPages. The model's
 * callbacks are passed on as the control's own events.
 */
#include "platform/report/viewer.h"

#include "platform/ui/services.h"

namespace report {

bool AskPrintOptions(PrintOptions& options, int pageCount) {
  ui::PrintSettings settings;
  settings.printerName = options.printerName;
  settings.copies = options.copies;
  settings.fromPage = options.fromPage;
  settings.toPage = options.toPage;
  settings.pageCount = pageCount;
  settings.outputFile = options.outputFile;
  // Cancelling returns before anything is copied back, so the caller's options stay as they were.
  if (!ui::Dialogs().PrintDialog(settings)) return false;
  options.printerName = settings.printerName;
  options.copies = settings.copies;
  options.fromPage = settings.fromPage;
  options.toPage = settings.toPage;
  options.outputFile = settings.outputFile;
  return true;
}

TReportViewer::TReportViewer(ui::TComponent* owner) : ui::TCustomControl(owner) {
  model_.onPageChange = [this](int) {
    Changed(ui::Change::Page);
    if (OnPageChange) OnPageChange(this);
  };
  model_.onStatusChange = [this](const std::string& status) {
    // Stored before the event fires, so a handler that calls Status() reads the new text.
    status_ = status;
    if (OnStatusChange) OnStatusChange(this);
  };
}

void TReportViewer::SetReport(TPageReport* report) {
  report_ = report;
  model_.Clear();
  Changed(ui::Change::Page);
}

void TReportViewer::Produce() {
  if (!report_) return;
  model_.SetDocument(report_->PrintToDevices());
  Changed(ui::Change::Page);
}

void TReportViewer::Print() {
  if (!report_ || !model_.GetDocument()) return;
  report_->PrintPages(*model_.GetDocument());
}

}  // namespace report
