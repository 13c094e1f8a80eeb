/*
 * Turns a band design and its rows into a Document and routes it by DeviceType. Print has
 * PrintToDevices run BeforePrint and paginate, then hands the pages to the preview, the printer or
 * a PDF file. PrintPages takes pages already produced, so printing them again does not paginate
 * again.
 */
#include "platform/report/page_report.h"

namespace report {

TDeviceType DeviceTypeFromName(const std::string& name) {
  if (name == "Screen") return TDeviceType::dtScreen;
  if (name == "Printer") return TDeviceType::dtPrinter;
  if (name == "PDFFile") return TDeviceType::dtPDFFile;
  throw EReportError("Dispositivo de impressão desconhecido: " + name);
}

const char* DeviceTypeName(TDeviceType type) {
  switch (type) {
    case TDeviceType::dtScreen: return "Screen";
    case TDeviceType::dtPrinter: return "Printer";
    case TDeviceType::dtPDFFile: return "PDFFile";
  }
  return "";
}

std::shared_ptr<const Document> TPageReport::PrintToDevices() {
  // Runs before Design, DataPipeline and Options are read, so the handler can still change them.
  if (BeforePrint) BeforePrint(*this);
  last_ = std::make_shared<const Document>(Paginate(Design, DataPipeline, Options));
  return last_;
}

void TPageReport::PrintPages(const Document& doc) {
  // A copy, so what the dialog changes holds for this job alone and PrinterSetup keeps its values.
  PrintOptions options = PrinterSetup;
  if (ShowPrintDialog && OnPrintDialog && !OnPrintDialog(options)) return;
  report::Print(doc, options);
  if (OnPrinted) OnPrinted(doc, options);
}

void TPageReport::Print() {
  // Check the device before producing: a report without its file must not run its handlers.
  if (DeviceType == TDeviceType::dtPDFFile && TextFileName.empty())
    throw EReportError("Arquivo de saída do relatório não informado");
  auto doc = PrintToDevices();
  switch (DeviceType) {
    case TDeviceType::dtScreen: ShowPreview(doc, PreviewSetup); break;
    case TDeviceType::dtPrinter: PrintPages(*doc); break;
    case TDeviceType::dtPDFFile: WritePdf(*doc, TextFileName); break;
  }
}

}  // namespace report
