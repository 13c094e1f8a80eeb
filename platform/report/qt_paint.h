#pragma once
// Drawing one page record with a Qt painter: the common ground of the PDF, picture, printer and
// preview outputs. Only toolkit code (the view, the renderers) includes this header.
#include <QFont>
#include <QPainter>
#include <QPointF>

#include "platform/report/document.h"

namespace report {

// Draws the page with its top-left corner at origin (device pixels), pxPerMm device pixels to
// the millimetre, on the painter's device as it is (no transform of its own is assumed).
void PaintPage(QPainter& painter, const PageRecord& page, double pxPerMm, QPointF origin = {});

// The Qt font for a report font on a device of the given logical resolution, sized so that a
// point is 1/72 inch at pxPerMm device pixels to the millimetre.
QFont MakeQFont(const Font& font, double pxPerMm, double logicalDpi);

}  // namespace report
