/*
 * Forwards output calls to the one renderer held for the whole process. Calls that must produce
 * something go through Installed, which throws when the slot is empty; listing printers and
 * measuring text read the slot themselves and fall back to an empty list or to TextHeight.
 * SetRenderer must therefore have filled the slot before the first output.
 */
#include "platform/report/render.h"

#include "platform/report/engine.h"
#include "platform/report/metrics.h"

namespace report {

namespace {

// The slot does not own the renderer: nothing here deletes it, so the installed object must stay
// alive until it is replaced or the last output is done.
IRenderer*& RendererSlot() {
  static IRenderer* renderer = nullptr;
  return renderer;
}

IRenderer& Installed() {
  if (IRenderer* r = RendererSlot()) return *r;
  throw EReportError("A saída de relatórios (PDF, imagem, impressora) não está disponível nesta versão");
}

}  // namespace

IRenderer* SetRenderer(IRenderer* renderer) {
  // The old pointer is read before it is overwritten, so a caller can put it back later.
  IRenderer* old = RendererSlot();
  RendererSlot() = renderer;
  return old;
}

bool HasRenderer() { return RendererSlot() != nullptr; }

std::string ResolveFontFamily(const std::string& family) { return Installed().ResolveFontFamily(family); }

void WritePdf(const Document& doc, const std::string& path, const PdfOptions& options) {
  Installed().WritePdf(doc, path, options);
}

RasterImage RenderPage(const Document& doc, int pageIndex, double dpi, bool monochrome) {
  return Installed().RenderPage(doc, pageIndex, dpi, monochrome);
}

void SavePng(const RasterImage& image, const std::string& path) { Installed().SavePng(image, path); }

std::string EncodePng(const RasterImage& image) { return Installed().EncodePng(image); }

void WritePagePng(const Document& doc, int pageIndex, const std::string& path, double dpi) {
  SavePng(RenderPage(doc, pageIndex, dpi), path);
}

void PrintDocument(const Document& doc, const PrintOptions& options) { Installed().PrintDocument(doc, options); }

std::vector<std::string> InstalledPrinters() {
  IRenderer* r = RendererSlot();
  return r ? r->InstalledPrinters() : std::vector<std::string>{};
}

double MeasureTextHeight(const Font& font, const std::string& text, double width, bool wordWrap) {
  if (IRenderer* r = RendererSlot()) return r->MeasureTextHeight(font, text, width, wordWrap);
  return TextHeight(font, text, width, wordWrap);
}

}  // namespace report
