/*
 * Turns a glyph's name into an icon: the application style's standard picture when the name is in
 * the table and the style has one, otherwise a magnifier painted here. The style is asked on each
 * call, while the magnifier is kept once drawn.
 */
#include "platform/ui_qt/glyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <map>

namespace ui_qt {

namespace {

// A magnifier: the lookups' glyph of the original screens.
QIcon Magnifier() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 70, 140), 2));
  p.setBrush(QColor(200, 225, 255));
  p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
  p.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
  return QIcon(pm);
}

QIcon Standard(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

}  // namespace

QIcon GlyphIcon(const std::string& name) {
  static const std::map<std::string, QStyle::StandardPixmap> standard = {
      {"refresh", QStyle::SP_BrowserReload}, {"up", QStyle::SP_ArrowUp},
      {"down", QStyle::SP_ArrowDown},        {"ok", QStyle::SP_DialogApplyButton},
      {"cancel", QStyle::SP_DialogCancelButton}, {"open", QStyle::SP_DirOpenIcon},
      {"error", QStyle::SP_MessageBoxCritical}};
  if (auto it = standard.find(name); it != standard.end()) {
    QIcon icon = Standard(it->second);
    if (!icon.isNull()) return icon;
  }
  // Drawn on the first call that needs it and not at program start, because a QPixmap needs the
  // application object to exist.
  static const QIcon magnifier = Magnifier();
  return magnifier;
}

}  // namespace ui_qt
