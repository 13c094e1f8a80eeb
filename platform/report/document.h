#pragma once
// The paginated report: page records of absolutely placed items, ready for any renderer.
// Positions are millimetres from the sheet's top-left corner.
#include <memory>
#include <string>
#include <vector>

#include "platform/report/model.h"

namespace report {

struct RectMM {
  double left = 0, top = 0, width = 0, height = 0;
  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

enum class ItemKind { Text, Line, Rectangle, RoundRect, Ellipse, Image, Bars };

struct PageItem {
  ItemKind kind = ItemKind::Text;
  std::string name;  // the element it came from
  RectMM box;
  // text
  std::string text;  // lines separated by '\n'
  Font font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wordWrap = false;
  Color background = kNone;
  Frame frame;
  // lines and shapes: a line runs from (box.left, box.top) to (box.Right(), box.Bottom())
  double penWidth = 0.2;
  Color penColor = kBlack;
  Color brush = kNone;
  // pictures: shared between pages (a logo printed on every page is decoded once)
  std::shared_ptr<const Picture> picture;
  bool stretchPicture = false;
  bool centerPicture = false;
  std::vector<int> bars;
};

// Where a band printed on a page.
struct BandArea {
  std::string name;
  RectMM box;
};

struct PageRecord {
  int number = 1;  // from 1
  double width = 210, height = 297;
  std::vector<PageItem> items;
  std::vector<BandArea> bands;  // in print order

  const BandArea* FindBand(const std::string& name) const;

  // The texts of the page in drawing order (what a reader of the page would find).
  std::vector<std::string> Texts() const;
  const PageItem* FindItem(const std::string& name) const;
};

struct Document {
  std::string title;
  std::vector<PageRecord> pages;
  int PageCount() const { return static_cast<int>(pages.size()); }
};

}  // namespace report
