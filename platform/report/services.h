#pragma once
// Where finished pages go: the printer and the report platform's own preview window. The Qt view
// installs a real preview window; tests install recorders; without either, pages print through
// the installed renderer and the preview closes at once.
#include <memory>
#include <string>

#include "platform/report/document.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"

namespace report {

class IPrinterBackend {
 public:
  virtual ~IPrinterBackend() = default;
  virtual void Print(const Document& doc, const PrintOptions& options) = 0;
};

// How a band report's own preview window opens.
struct PreviewRequest {
  std::string caption = "Visualização";
  bool maximized = true;
  ZoomMode zoom = ZoomMode::WholePage;
  std::string defaultSaveType = "PDF";
};

class IPreviewWindow {
 public:
  virtual ~IPreviewWindow() = default;
  // Shows the pages and returns when the window is closed.
  virtual void Show(std::shared_ptr<const Document> doc, const PreviewRequest& request) = 0;
};

// Installing returns the previous one (nullptr restores the default).
IPrinterBackend* SetPrinterBackend(IPrinterBackend* backend);
IPreviewWindow* SetPreviewWindow(IPreviewWindow* window);

void Print(const Document& doc, const PrintOptions& options);
void ShowPreview(std::shared_ptr<const Document> doc, const PreviewRequest& request = {});

}  // namespace report
