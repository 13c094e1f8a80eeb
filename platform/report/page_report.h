#pragma once
// A page-viewer report: a band design over rows, produced into pages on demand and sent to the
// device it is set to (the screen's preview, a printer or a PDF file).
#include <functional>
#include <memory>
#include <string>

#include "platform/report/document.h"
#include "platform/report/engine.h"
#include "platform/report/model.h"
#include "platform/report/render.h"
#include "platform/report/rowsource.h"
#include "platform/report/services.h"

namespace report {

enum class TDeviceType { dtScreen, dtPrinter, dtPDFFile };
// "Screen", "Printer", "PDFFile"; an unknown name raises EReportError.
TDeviceType DeviceTypeFromName(const std::string& name);
const char* DeviceTypeName(TDeviceType type);

class TPageReport {
 public:
  Report Design;
  RowSource* DataPipeline = nullptr;  // the rows; null prints the detail once (a form report)
  TDeviceType DeviceType = TDeviceType::dtScreen;
  std::string TextFileName;   // the file of the PDF device
  bool ShowPrintDialog = true;
  PrintOptions PrinterSetup;
  PaginateOptions Options;
  PreviewRequest PreviewSetup;

  // Runs before the pages are produced (header texts filled at print time).
  std::function<void(TPageReport&)> BeforePrint;
  // Asked before printing when ShowPrintDialog is set: false cancels. Unset, printing goes on.
  std::function<bool(PrintOptions&)> OnPrintDialog;
  // After the pages went to the printer (or into the print dialog's file), with what was chosen
  // there; not after a preview, a PDF export, a cancelled dialog or a failed print.
  std::function<void(const Document&, const PrintOptions&)> OnPrinted;

  // Produces the pages (BeforePrint, then pagination); the last ones stay in LastDocument.
  std::shared_ptr<const Document> PrintToDevices();
  std::shared_ptr<const Document> LastDocument() const { return last_; }

  // Produces the pages and sends them to DeviceType. Raises EReportError for a PDF device
  // without a file name and when the output cannot be written.
  void Print();
  // Sends produced pages to the printer (the viewer's print button), after the print dialog.
  void PrintPages(const Document& doc);

 private:
  std::shared_ptr<const Document> last_;
};

}  // namespace report
