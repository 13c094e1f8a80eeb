#pragma once
// Drawing one page record with a Qt painter: the common ground of the PDF, picture, printer and
// preview outputs. Only toolkit code (the view, the renderers) includes this header.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/report/document.h"

namespace report {

// The pictures of one output, decoded once by their bytes: the PDF engine writes an image once
// for as long as the same QImage is drawn, so a logo on every page is stored once in the file.
class PictureCache {
 public:
  const QImage& Image(const Picture& picture);

 private:
  static constexpr int64_t kMaxBytes = 64 << 20;
  std::unordered_map<std::string, QImage> images_;
  int64_t held_ = 0;
};

// Draws the page with its top-left corner at origin (device pixels), pxPerMm device pixels to
// the millimetre, on the painter's device as it is (no transform of its own is assumed).
void PaintPage(QPainter& painter, const PageRecord& page, double pxPerMm, QPointF origin = {});
// The same, for one page of many drawn into one output.
void PaintPage(QPainter& painter, const PageRecord& page, double pxPerMm, QPointF origin, PictureCache& pictures);

// The Qt font for a report font on a device of the given logical resolution, sized so that a
// point is 1/72 inch at pxPerMm device pixels to the millimetre.
QFont MakeQFont(const Font& font, double pxPerMm, double logicalDpi);

}  // namespace report
