/*
 * Keeps a viewer's page number, zoom and scroll offset consistent with each other. Changes of
 * viewport, resolution or zoom end in Clamp, which pulls the offset back into the range the page's
 * pixel size allows; page changes go through SetPage, which also fires the callbacks. Scale and
 * limits are computed afresh from the current page, so pages of different sizes can follow one
 * another.
 */
#include "platform/report/preview.h"

#include <algorithm>
#include <cmath>

namespace report {

void PreviewModel::SetDocument(std::shared_ptr<const Document> doc) {
  doc_ = std::move(doc);
  // Zeroed first so that SetPage sees a change and fires the callbacks even when the old document
  // also stood on page 1.
  page_ = 0;
  SetPage(PageCount() > 0 ? 1 : 0, false);
}

void PreviewModel::Clear() { SetDocument(nullptr); }

const PageRecord* PreviewModel::Page() const {
  if (!doc_ || page_ < 1 || page_ > doc_->PageCount()) return nullptr;
  return &doc_->pages[page_ - 1];
}

void PreviewModel::SetViewport(int widthPx, int heightPx) {
  viewW_ = std::max(widthPx, 1);
  viewH_ = std::max(heightPx, 1);
  Clamp();
}

void PreviewModel::SetScreenDpi(double dpi) {
  screenDpi_ = dpi > 0 ? dpi : 96;
  Clamp();
}

void PreviewModel::SetZoom(ZoomMode mode, int percent) {
  zoom_ = mode;
  percent_ = std::max(percent, 1);
  Clamp();
}

double PreviewModel::PixelsPerMm() const {
  const PageRecord* p = Page();
  const double w = p ? p->width : 210, h = p ? p->height : 297;
  switch (zoom_) {
    case ZoomMode::PageWidth: return std::max(viewW_ - 2.0 * kGap, 1.0) / w;
    case ZoomMode::WholePage:
      return std::min(std::max(viewW_ - 2.0 * kGap, 1.0) / w, std::max(viewH_ - 2.0 * kGap, 1.0) / h);
    case ZoomMode::Percent: break;
  }
  // At 100% and 96 dpi this is 96 / 25.4, about 3.78 pixels, so a 210 mm page is about 794 pixels
  // wide.
  return percent_ / 100.0 * screenDpi_ / 25.4;
}

int PreviewModel::ZoomPercent() const {
  return static_cast<int>(std::lround(PixelsPerMm() * 25.4 / screenDpi_ * 100));
}

double PreviewModel::PageWidthPx() const {
  const PageRecord* p = Page();
  return p ? p->width * PixelsPerMm() : 0;
}

double PreviewModel::PageHeightPx() const {
  const PageRecord* p = Page();
  return p ? p->height * PixelsPerMm() : 0;
}

int PreviewModel::MaxScrollX() const {
  return std::max(0, static_cast<int>(std::ceil(PageWidthPx() + 2 * kGap - viewW_)));
}

int PreviewModel::MaxScrollY() const {
  // For a 297 mm page at 100% and 96 dpi in a 700-pixel viewport: 1122.5 + 20 - 700 = 442.5,
  // rounded up to 443 so that the last fraction can be reached.
  return std::max(0, static_cast<int>(std::ceil(PageHeightPx() + 2 * kGap - viewH_)));
}

int PreviewModel::StepX() const { return std::max(1, viewW_ / 10); }
int PreviewModel::StepY() const { return std::max(1, viewH_ / 10); }

void PreviewModel::Clamp() {
  x_ = std::clamp(x_, 0, MaxScrollX());
  y_ = std::clamp(y_, 0, MaxScrollY());
}

void PreviewModel::ScrollBy(int stepsX, int stepsY) {
  x_ += stepsX * StepX();
  y_ += stepsY * StepY();
  Clamp();
}

void PreviewModel::ScrollTo(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
}

void PreviewModel::ScrollToTop() { y_ = 0; }
void PreviewModel::ScrollToBottom() { y_ = MaxScrollY(); }

void PreviewModel::PageDown() {
  // Scrolling that reaches the bottom stops there; it takes another call to move to the next page.
  if (y_ >= MaxScrollY()) {
    if (page_ < PageCount()) SetPage(page_ + 1, false);
    return;
  }
  ScrollBy(0, 10);
}

void PreviewModel::PageUp() {
  if (y_ <= 0) {
    if (page_ > 1) SetPage(page_ - 1, true);
    return;
  }
  ScrollBy(0, -10);
}

void PreviewModel::GotoPage(int number) {
  if (PageCount() == 0) return;
  SetPage(std::clamp(number, 1, PageCount()), false);
}

void PreviewModel::SetPage(int number, bool toBottom) {
  const bool changed = number != page_;
  page_ = number;
  // The limits depend on page_, so the offset is fitted after the new number is set.
  x_ = std::clamp(x_, 0, MaxScrollX());
  y_ = toBottom ? MaxScrollY() : 0;
  if (!changed) return;
  if (onPageChange) onPageChange(page_);
  if (onStatusChange) onStatusChange(StatusText());
}

std::string PreviewModel::StatusText() const {
  if (PageCount() == 0) return {};
  return "Página " + std::to_string(page_) + " de " + std::to_string(PageCount());
}

}  // namespace report
