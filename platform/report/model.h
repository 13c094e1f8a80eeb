#pragma once
// A banded report as its designer lays it out: a page, bands in print order, and the elements
// of each band. Geometry is in millimetres from the band's top-left corner; font sizes in points.
// Nothing here needs Qt, so screens can build and change reports without the toolkit.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/variant.h"

namespace report {

class RowSource;

enum class Orientation { Portrait, Landscape };

struct PageSetup {
  // Paper size as held in portrait; the orientation swaps the two.
  double paperWidth = 210.0;
  double paperHeight = 297.0;
  Orientation orientation = Orientation::Portrait;
  double marginLeft = 10.0, marginTop = 10.0, marginRight = 10.0, marginBottom = 10.0;

  static PageSetup A4(Orientation o = Orientation::Portrait);
  double Width() const;   // of the sheet as it is printed
  double Height() const;
  double PrintableWidth() const { return Width() - marginLeft - marginRight; }
  double PrintableHeight() const { return Height() - marginTop - marginBottom; }
};

// 0xAARRGGBB; the alpha byte 0 means "no colour" (transparent).
using Color = uint32_t;
constexpr Color kBlack = 0xFF000000u;
constexpr Color kWhite = 0xFFFFFFFFu;
constexpr Color kNone = 0x00000000u;

struct Font {
  std::string family = "Arial";  // metric twins from Debian stand in for the Windows faces
  double size = 10.0;             // points
  bool bold = false, italic = false, underline = false;
  Color color = kBlack;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// A picture as encoded bytes (PNG, JPEG or BMP); empty bytes mean "no picture".
struct Picture {
  std::string bytes;
  bool Empty() const { return bytes.empty(); }
};

enum class SystemValue {
  Date,          // dd/mm/yyyy of the printing
  Time,          // hh:nn:ss
  DateTime,      // the date-time text form
  PageNumber,
  PageCount,
  PageOfCount,   // "n de m"
  RecordNumber,  // the current detail row, from 1
};

enum class ShapeKind { Rectangle, RoundRect, Ellipse, HorizontalLine, VerticalLine };
enum class LineDirection { Horizontal, Vertical, Down, Up };

enum class ElementKind { Label, DataText, Memo, Image, Line, Shape, System, Bars };

struct Frame {
  bool left = false, top = false, right = false, bottom = false;
  double width = 0.2;  // mm
  Color color = kBlack;
  bool Any() const { return left || top || right || bottom; }
  // The room a framed left or right side keeps between its line and the text (mm), so that the
  // text does not run over the line.
  double padding = 0;
  double InsetLeft() const { return left ? padding : 0; }
  double InsetRight() const { return right ? padding : 0; }
};

struct Element {
  ElementKind kind = ElementKind::Label;
  std::string name;
  double left = 0, top = 0, width = 20, height = 5;
  bool visible = true;
  Font font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  Color background = kNone;  // kNone is a transparent element
  Frame frame;
  int tag = 0;  // free for the report's owner (a "loaded once" flag and the like)

  std::string text;           // label caption; prefix of a system value
  std::string field;          // data text or memo bound to a row-source field
  std::string displayFormat;  // number or date pattern ("#,##0.00", "dd/mm/yyyy"); empty: text form
  std::vector<std::string> lines;  // memo lines (a memo bound to a field takes the field's text)
  // A data text that prints the sum of its field over the detail rows printed since the group of
  // the header band named resetGroup began (empty: since the report began), as a group or report
  // total does.
  bool sum = false;
  std::string resetGroup;
  bool wordWrap = false;
  bool elide = false;         // a data text too wide for its box ends with "…" instead of being cut
  bool autoStretch = false;   // a memo that grows its band to hold all its lines
  SystemValue system = SystemValue::Date;
  Picture picture;
  bool stretchPicture = false;  // fill the box; otherwise drawn at its own size from the corner
  bool centerPicture = false;
  LineDirection line = LineDirection::Horizontal;
  ShapeKind shape = ShapeKind::Rectangle;
  double penWidth = 0.2;  // mm
  Color penColor = kBlack;
  Color brush = kNone;
  // Barcode bars: module counts alternating bar, space, bar ... from a bar; the element's width
  // is shared out among all modules.
  std::vector<int> bars;

  double Right() const { return left + width; }
};

Element Label(std::string name, std::string text, double left, double top, double width, double height);
Element DataText(std::string name, std::string field, double left, double top, double width, double height);
Element SumText(std::string name, std::string field, std::string resetGroup, double left, double top, double width,
                double height);
Element Memo(std::string name, std::vector<std::string> lines, double left, double top, double width,
             double height);
Element ImageElement(std::string name, Picture picture, double left, double top, double width, double height);
Element LineElement(std::string name, LineDirection d, double left, double top, double width, double height);
Element ShapeElement(std::string name, ShapeKind s, double left, double top, double width, double height);
Element SystemText(std::string name, SystemValue v, double left, double top, double width, double height);
Element BarsElement(std::string name, std::vector<int> modules, double left, double top, double width,
                    double height);

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band;
struct PrintContext;
// Runs before a band is printed; may change the band's elements and set print to false.
using BeforePrint = std::function<void(Band&, const PrintContext&, bool& print)>;
// Runs after a band was placed on its page (the context names that page).
using AfterPrint = std::function<void(const Band&, const PrintContext&)>;

struct Band {
  BandKind kind = BandKind::Detail;
  std::string name;
  double height = 10;
  bool enabled = true;
  bool stretch = false;       // grows to the tallest stretching memo
  bool forceNewPage = false;  // starts on a fresh page
  std::string groupField;     // group header: a new group starts when this field's text changes
  std::string footerOf;       // group footer: the name of its group header band
  // Group header: printed again at the top of each page its group goes on to.
  bool reprintOnNewPage = false;
  // Group footer: printed not when the group ends but at the foot of each page that the group
  // goes on from (a "continued" mark); its height stays free on every page while the group runs.
  bool continuation = false;
  std::deque<Element> elements;  // a deque: references from Add stay valid as more are added
  BeforePrint beforePrint;
  AfterPrint afterPrint;

  Element* Find(const std::string& elementName);
  const Element* Find(const std::string& elementName) const;
  Element& Add(Element e);
  bool Remove(const std::string& elementName);
};

// What a before-print handler and a data text see while printing.
struct PrintContext {
  const RowSource* rows = nullptr;  // null when the report has no rows
  int pageNumber = 1;
  int recordNumber = 0;
};

struct Report {
  std::string title;
  PageSetup page = PageSetup::A4();
  Font defaultFont;
  std::deque<Band> bands;  // print order within each kind is the order here; references stay valid
  std::function<void(Report&)> beforePrint;  // once, before the first page

  Band& AddBand(BandKind kind, std::string name, double height);
  Band* FindBand(const std::string& name);
  const Band* FindBand(const std::string& name) const;
  Element* FindElement(const std::string& name);  // in any band
  // The width a band's elements may use: the printable page width.
  double BandWidth() const { return page.PrintableWidth(); }
};

}  // namespace report
