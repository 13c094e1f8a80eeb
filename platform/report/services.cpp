/*
 * Routes finished pages to an installed printer backend or preview window, each held as a bare
 * pointer in a process-wide slot that starts null.
 */
#include "platform/report/services.h"

namespace report {

namespace {

// Nothing here deletes the backend, so whoever installs one must keep it alive until it is
// replaced.
IPrinterBackend*& PrinterSlot() {
  static IPrinterBackend* backend = nullptr;
  return backend;
}

IPreviewWindow*& PreviewSlot() {
  static IPreviewWindow* window = nullptr;
  return window;
}

}  // namespace

IPrinterBackend* SetPrinterBackend(IPrinterBackend* backend) {
  IPrinterBackend* old = PrinterSlot();
  PrinterSlot() = backend;
  return old;
}

IPreviewWindow* SetPreviewWindow(IPreviewWindow* window) {
  IPreviewWindow* old = PreviewSlot();
  PreviewSlot() = window;
  return old;
}

void Print(const Document& doc, const PrintOptions& options) {
  if (IPrinterBackend* b = PrinterSlot()) {
    b->Print(doc, options);
    return;
  }
  PrintDocument(doc, options);
}

void ShowPreview(std::shared_ptr<const Document> doc, const PreviewRequest& request) {
  // With no window installed, the request is simply dropped.
  if (IPreviewWindow* w = PreviewSlot()) w->Show(std::move(doc), request);
}

}  // namespace report
