#pragma once
// What a report viewer shows: the pages of a produced report, the current page, the zoom and the
// scroll position within the page, in screen pixels. The view draws it; a preview form drives it.
#include <functional>
#include <memory>
#include <string>

#include "platform/report/document.h"

namespace report {

enum class ZoomMode { PageWidth, WholePage, Percent };

class PreviewModel {
 public:
  static constexpr int kGap = 10;  // pixels of background around the page

  void SetDocument(std::shared_ptr<const Document> doc);  // shows page 1 from its top
  void Clear();
  bool HasDocument() const { return doc_ != nullptr; }
  const Document* GetDocument() const { return doc_.get(); }
  int PageCount() const { return doc_ ? doc_->PageCount() : 0; }
  int CurrentPage() const { return page_; }  // from 1; 0 without pages
  const PageRecord* Page() const;

  void SetViewport(int widthPx, int heightPx);
  int ViewportWidth() const { return viewW_; }
  int ViewportHeight() const { return viewH_; }
  void SetScreenDpi(double dpi);

  void SetZoom(ZoomMode mode, int percent = 100);
  ZoomMode Zoom() const { return zoom_; }
  double PixelsPerMm() const;
  int ZoomPercent() const;  // the effective zoom against the page's real size on the screen

  // Pages: out-of-range numbers go to the nearest page.
  void GotoPage(int number);
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }

  // Scrolling within the current page; a step is a tenth of the viewport.
  int ScrollX() const { return x_; }
  int ScrollY() const { return y_; }
  int MaxScrollX() const;
  int MaxScrollY() const;
  int StepX() const;
  int StepY() const;
  void ScrollBy(int stepsX, int stepsY);
  void ScrollTo(int x, int y);  // pixels, kept within the page
  void ScrollToTop();
  void ScrollToBottom();
  // Ten steps down; already at the bottom, the top of the next page (the last page stays).
  void PageDown();
  // Ten steps up; already at the top, the bottom of the previous page (the first page stays).
  void PageUp();

  std::string StatusText() const;

  std::function<void(int page)> onPageChange;
  std::function<void(const std::string& status)> onStatusChange;

 private:
  void SetPage(int number, bool toBottom);
  void Clamp();
  double PageWidthPx() const;
  double PageHeightPx() const;

  std::shared_ptr<const Document> doc_;
  int page_ = 0;
  int viewW_ = 1024, viewH_ = 700;
  double screenDpi_ = 96;
  ZoomMode zoom_ = ZoomMode::PageWidth;
  int percent_ = 100;
  int x_ = 0, y_ = 0;
};

}  // namespace report
