#pragma once
// Output of page records: PDF files, pictures and printers, drawn by the renderer installed at
// start-up (the Qt renderer; none in a build without the view, where each output raises
// EReportError).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/report/document.h"

namespace report {

// Failures of the report engine's output (file not writable, no such printer).
class EReportError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The font family that draws a designed family ("Arial" -> "Liberation Sans").
std::string ResolveFontFamily(const std::string& family);

struct PdfOptions {
  int resolution = 1200;  // device units per inch
  std::string creator = "VELKA";
};
void WritePdf(const Document& doc, const std::string& path, const PdfOptions& options = {});

// A rendered page, 32-bit ARGB, row after row.
struct RasterImage {
  int width = 0, height = 0;
  double dpi = 96;
  std::vector<uint32_t> pixels;
  uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// pageIndex from 0. monochrome: every pixel black or white, as a one-bit bitmap would hold it.
RasterImage RenderPage(const Document& doc, int pageIndex, double dpi = 96, bool monochrome = false);
void SavePng(const RasterImage& image, const std::string& path);
std::string EncodePng(const RasterImage& image);
// Convenience: one page straight to a PNG file.
void WritePagePng(const Document& doc, int pageIndex, const std::string& path, double dpi = 96);

struct PrintOptions {
  std::string printerName;  // empty: the default printer
  int copies = 1;
  int fromPage = 0, toPage = 0;  // from 1; 0 and 0 is every page
  std::string outputFile;   // print into a PDF file instead of a printer (print-to-file)
  std::string jobName;
};
// Sends the pages to a printer. Raises EReportError when there is no printer to print on.
void PrintDocument(const Document& doc, const PrintOptions& options);
std::vector<std::string> InstalledPrinters();  // none without a renderer

// What draws page records and measures their texts as it draws them.
class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual std::string ResolveFontFamily(const std::string& family) = 0;
  virtual void WritePdf(const Document& doc, const std::string& path, const PdfOptions& options) = 0;
  virtual RasterImage RenderPage(const Document& doc, int pageIndex, double dpi, bool monochrome) = 0;
  virtual std::string EncodePng(const RasterImage& image) = 0;
  virtual void SavePng(const RasterImage& image, const std::string& path) = 0;
  virtual void PrintDocument(const Document& doc, const PrintOptions& options) = 0;
  virtual std::vector<std::string> InstalledPrinters() = 0;
  // Height in millimetres of a text at a width, as this renderer will draw it.
  virtual double MeasureTextHeight(const Font& font, const std::string& text, double width, bool wordWrap) = 0;
};

// Installing returns the previous one; nullptr leaves the engine without output.
IRenderer* SetRenderer(IRenderer* renderer);
bool HasRenderer();

}  // namespace report
