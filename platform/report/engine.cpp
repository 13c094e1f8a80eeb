/*
 * Lays a report's bands out on pages from the top down and returns the finished document. One
 * Paginator serves one run: title, then each row's group bands and details, then summary, with a
 * page break where a band does not fit. y_ is the next free position, bodyTop_ where the page's
 * body starts and bottom_ where it must end, while context_ carries the current row to callbacks
 * and texts. Page counts are filled in last, once all pages exist. Totals, pictures and kept
 * headers are keyed by the address of their element or band, so these must not move during a run.
 */
#include "platform/report/engine.h"

#include <algorithm>
#include <map>

#include "platform/core/clock.h"
#include "platform/core/textforms.h"
#include "platform/report/metrics.h"

namespace report {

// Null prints as empty whatever the format. A format applies to dates and numbers only; text
// ignores it.
std::string FormatValue(const core::Variant& value, const std::string& displayFormat) {
  if (value.IsNull()) return {};
  if (displayFormat.empty()) return value.AsString();
  if (value.Type() == core::VarType::DateTime) return core::FormatDateTime(displayFormat, value.AsDateTime());
  if (value.IsNumeric()) return core::FormatFloat(displayFormat, value.AsFloat());
  return value.AsString();
}

namespace {

std::string SystemText(SystemValue v, core::TDateTime at, int page, int pages, int record) {
  switch (v) {
    case SystemValue::Date: return core::DateToStr(at);
    case SystemValue::Time: return core::TimeToStr(at);
    case SystemValue::DateTime: return core::DateToStr(at) + " " + core::TimeToStr(at);
    case SystemValue::PageNumber: return std::to_string(page);
    case SystemValue::PageCount: return std::to_string(pages);
    case SystemValue::PageOfCount: return std::to_string(page) + " de " + std::to_string(pages);
    case SystemValue::RecordNumber: return std::to_string(record);
  }
  return {};
}

// These values are unknown while pages are still being made, so Emit notes them for
// ResolvePageCounts.
bool NeedsPageCount(SystemValue v) { return v == SystemValue::PageCount || v == SystemValue::PageOfCount; }

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) s += '\n';
    s += lines[i];
  }
  return s;
}

class Paginator {
 public:
  // The print time is taken once, so every page shows the same one; 0 in the options means now.
  Paginator(Report& report, RowSource* rows, const PaginateOptions& options)
      : report_(report), rows_(rows), measure_(options.measure ? options.measure : MeasureTextHeight),
        printedAt_(options.printedAt != 0 ? options.printedAt : core::Now()) {}

  Document Run() {
    // The callback may change the report, so it runs before the title or any band is read.
    if (report_.beforePrint) report_.beforePrint(report_);
    doc_.title = report_.title;
    // The first page's header already shows the first row, as every later header shows the row
    // its page starts with.
    if (rows_) {
      context_.rows = rows_;
      // RunRows calls First again, so a row source must be able to return to its start.
      rows_->First();
    }
    StartPage();
    PrintKind(BandKind::Title);
    if (!rows_) {
      // Without a row source the detail prints exactly once, as record 1. A source that is present
      // but empty prints no detail.
      context_.recordNumber = 1;
      PrintKind(BandKind::Detail);
    } else {
      RunRows();
    }
    PrintKind(BandKind::Summary);
    FinishPage();
    // This has to follow the last FinishPage, whose footers may still add page counts to resolve.
    ResolvePageCounts();
    return std::move(doc_);
  }

 private:
  struct Pending {
    int page;
    size_t item;
    std::string prefix;
    SystemValue value;
  };

  void RunRows() {
    std::vector<Band*> headers;
    // Band order is nesting order: the first enabled group header is the outermost group.
    for (auto& b : report_.bands)
      if (b.kind == BandKind::GroupHeader && b.enabled) headers.push_back(&b);
    std::vector<std::string> current(headers.size());
    bool first = true;
    context_.rows = rows_;
    for (rows_->First(); !rows_->Eof(); rows_->Next()) {
      ++context_.recordNumber;
      // changed becomes the outermost level whose key differs; headers.size() means none. With two
      // groups, keys (1,x) then (1,y) give 1 and reopen only the inner one, while (1,y) then (2,y)
      // give 0 and reopen both, although the inner key is the same.
      size_t changed = headers.size();
      for (size_t g = 0; g < headers.size(); ++g) {
        std::string key = rows_->Value(headers[g]->groupField).AsString();
        if (first || key != current[g]) {
          changed = std::min(changed, g);
        }
        current[g] = std::move(key);
      }
      // Footers print before the sums are reset below and before this row is added, so they show
      // the totals of the group that ended.
      if (!first && changed < headers.size()) CloseGroups(headers, changed);
      for (size_t g = first ? 0 : changed; g < headers.size(); ++g) {
        ResetSums(headers[g]->name);
        PrintBand(*headers[g]);
        // The header joins open_ only after printing. If it caused a page break itself, BreakPage
        // would otherwise print its continuation mark and repeat it above its first appearance.
        open_.push_back(headers[g]);
      }
      first = false;
      AddToSums();
      PrintKind(BandKind::Detail);
    }
    if (!first) CloseGroups(headers, 0);
    // The summary prints after this without a row; its sums still print, as they come from sums_.
    context_.rows = nullptr;
  }

  // A forward cursor is already on the next group's first row when a group ends, so footers
  // see no row at all: their data texts print empty rather than the wrong group's values.
  void CloseGroups(const std::vector<Band*>& headers, size_t from) {
    const RowSource* rows = context_.rows;
    context_.rows = nullptr;
    // Groups close from the innermost outwards: with three headers and from = 1, g takes 2 and
    // then 1.
    for (size_t g = headers.size(); g-- > from;) {
      for (auto& b : report_.bands)
        if (b.kind == BandKind::GroupFooter && !b.continuation && b.footerOf == headers[g]->name) PrintBand(b);
      // The group stays open while its footers print, so a page break among them still prints its
      // marks and repeats its header.
      std::erase(open_, headers[g]);
    }
    context_.rows = rows;
  }

  // The continuation marks of the groups still running, whose room every page keeps free.
  std::vector<Band*> Continuations() {
    std::vector<Band*> marks;
    for (const Band* header : open_)
      for (auto& b : report_.bands)
        if (b.kind == BandKind::GroupFooter && b.continuation && b.enabled && b.footerOf == header->name)
          marks.push_back(&b);
    return marks;
  }

  double ContinuationRoom() {
    double h = 0;
    for (const Band* b : Continuations()) h += b->height;
    return h;
  }

  // A page break inside running groups: their marks at the foot of the page left, their headers
  // that say so again at the top of the next.
  void BreakPage() {
    for (Band* mark : Continuations()) {
      bool print = true;
      if (mark->beforePrint) mark->beforePrint(*mark, context_, print);
      // A mark refused by its callback prints nothing, though its room was already kept free.
      if (!print) continue;
      Emit(*mark, y_, mark->height);
      y_ += mark->height;
    }
    FinishPage();
    StartPage();
    context_.pageNumber = page().number;
    for (const Band* header : open_) {
      if (!header->reprintOnNewPage) continue;
      Reprint(*header);
    }
    // Repeated headers do not count as body, so the body starts below them.
    bodyTop_ = y_;
  }

  // The row goes into every total before its detail prints, so a running total includes it.
  void AddToSums() {
    for (auto& b : report_.bands)
      for (const auto& e : b.elements) {
        // Every summing element in the report is fed, whichever band holds it, so a footer's total
        // is ready when its group ends.
        if (!e.sum) continue;
        const core::Variant v = rows_->Value(e.field);
        double& total = sums_[&e];
        // Null and non-numeric values add nothing, but the element still gets its entry, starting
        // at 0.
        if (!v.IsNull() && v.IsNumeric()) total += v.AsFloat();
      }
  }

  void ResetSums(const std::string& group) {
    // An element whose resetGroup names no printed group is never reset and totals the whole
    // report.
    for (auto& [element, total] : sums_)
      if (element->resetGroup == group) total = 0;
  }

  void PrintKind(BandKind kind) {
    for (auto& b : report_.bands)
      if (b.kind == kind) PrintBand(b);
  }

  double FooterHeight() {
    double h = 0;
    for (auto& b : report_.bands)
      if (b.kind == BandKind::PageFooter && b.enabled) h += b.height;
    return h;
  }

  // The band grows to the tallest need of its visible auto-stretch memos and never shrinks. For a
  // band of 10 with a memo at top 2, height 4, the room below is 4; text needing 9 gives 2 + 9 + 4
  // = 15.
  double BandHeight(const Band& b) {
    double h = b.height;
    if (!b.stretch) return h;
    for (const auto& e : b.elements) {
      if (!e.visible || e.kind != ElementKind::Memo || !e.autoStretch) continue;
      double need = measure_(e.font, MemoText(e), e.width - e.frame.InsetLeft() - e.frame.InsetRight(), e.wordWrap);
      // The room designed below the memo stays below the grown memo.
      const double below = std::max(0.0, b.height - e.top - e.height);
      h = std::max(h, e.top + std::max(need, e.height) + below);
    }
    return h;
  }

  // With no current row, as in group footers, a memo bound to a field falls back to its fixed
  // lines.
  std::string MemoText(const Element& e) const {
    if (!e.field.empty() && context_.rows) return FieldText(e);
    return Joined(e.lines);
  }

  // Needs a current row; both callers check for one. Without a format of its own the element takes
  // the row source's display text.
  std::string FieldText(const Element& e) const {
    if (e.displayFormat.empty()) return context_.rows->DisplayText(e.field);
    return FormatValue(context_.rows->Value(e.field), e.displayFormat);
  }

  void PrintBand(Band& b) {
    if (!b.enabled) return;
    bool print = true;
    context_.pageNumber = page().number;
    // The callback runs before measuring, because it may change the band's contents and so its
    // height.
    if (b.beforePrint) b.beforePrint(b, context_, print);
    if (!print) return;
    double h = BandHeight(b);
    // StartPage prints the page headers through here, and a break at that point would start yet
    // another page from inside it.
    bool movable = b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter;
    if (movable) {
      bool pageHasBody = y_ > bodyTop_ + 1e-9;
      // Room for the marks of open groups is kept free: with bottom_ 280 and marks of 5, a band of
      // 6 at y_ 270 would end at 276, past 275, and breaks. A page without body is never broken,
      // so a band taller than the page prints anyway instead of breaking again. The 1e-9 absorbs
      // rounding in the summed heights.
      if ((b.forceNewPage && pageHasBody) || (y_ + h > bottom_ - ContinuationRoom() + 1e-9 && pageHasBody)) {
        BreakPage();
      }
    }
    // Taken after a possible break, since it indexes the items of the page the band really lands
    // on.
    const size_t firstItem = page().items.size();
    Emit(b, y_, h);
    // Keep subtracts y_ from the items' tops, so it has to run before y_ moves on.
    if (b.kind == BandKind::GroupHeader && b.reprintOnNewPage) Keep(b, firstItem, h);
    y_ += h;
    if (b.afterPrint) b.afterPrint(b, context_);
  }

  // A group header said again on the pages its group goes on to shows what it showed where the
  // group started: the rows may have moved on (to the next group, while the footers print).
  struct Printed {
    double height = 0;
    std::vector<PageItem> items;  // tops relative to the band's
  };
  void Keep(const Band& b, size_t firstItem, double height) {
    // The next group's header overwrites the copy, so one is held per header band.
    Printed& kept = printed_[&b];
    kept.height = height;
    kept.items.assign(page().items.begin() + static_cast<std::ptrdiff_t>(firstItem), page().items.end());
    for (PageItem& item : kept.items) item.box.top -= y_;
  }
  void Reprint(const Band& b) {
    auto it = printed_.find(&b);
    // With no copy kept, the header is laid out from the current context at its designed height.
    if (it == printed_.end()) {
      Emit(b, y_, b.height);
      y_ += b.height;
      return;
    }
    const double left = report_.page.marginLeft;
    page().bands.push_back({b.name, {left, y_, report_.BandWidth(), it->second.height}});
    for (PageItem item : it->second.items) {
      item.box.top += y_;
      page().items.push_back(std::move(item));
    }
    y_ += it->second.height;
  }

  // Places the band without moving y_; the caller advances it. A height above the designed one
  // affects only auto-stretch memos.
  void Emit(const Band& b, double top, double height) {
    const double left = report_.page.marginLeft;
    page().bands.push_back({b.name, {left, top, report_.BandWidth(), height}});
    for (const auto& e : b.elements) {
      if (!e.visible) continue;
      PageItem item;
      item.name = e.name;
      item.box = {left + e.left, top + e.top, e.width, e.height};
      item.font = e.font;
      item.align = e.align;
      item.valign = e.valign;
      item.background = e.background;
      item.frame = e.frame;
      item.wordWrap = e.wordWrap;
      switch (e.kind) {
        case ElementKind::Label: item.text = e.text; break;
        case ElementKind::DataText:
          if (e.sum) {
            // A sum needs no current row, so it also prints in footers and the summary; before any
            // row was added it shows 0.
            auto total = sums_.find(&e);
            item.text = FormatValue(core::Variant(total == sums_.end() ? 0.0 : total->second), e.displayFormat);
          } else {
            item.text = context_.rows ? FieldText(e) : std::string();
          }
          if (e.elide) item.text = ElideText(e.font, item.text, e.width - e.frame.InsetLeft() - e.frame.InsetRight());
          break;
        case ElementKind::Memo:
          item.text = MemoText(e);
          // Reverses the sum in BandHeight: a band grown from 10 to 15 with a memo at top 2 and 4
          // below gives it 15 - 2 - 4 = 9. Every auto-stretch memo fills the grown band, even if
          // another one made it grow.
          if (e.autoStretch)
            item.box.height = std::max(e.height, height - e.top - std::max(0.0, b.height - e.top - e.height));
          break;
        case ElementKind::System:
          // The item is pushed after the switch, so the present item count is the index it will
          // get. The text set below holds 0 as the page count until ResolvePageCounts rewrites it.
          if (NeedsPageCount(e.system)) pending_.push_back({page().number, page().items.size(), e.text, e.system});
          item.text = e.text + SystemText(e.system, printedAt_, page().number, 0, context_.recordNumber);
          break;
        case ElementKind::Image:
          item.kind = ItemKind::Image;
          // This continues the element loop, so an empty picture leaves no item on the page.
          if (e.picture.Empty()) continue;
          item.picture = SharedPicture(e);
          item.stretchPicture = e.stretchPicture;
          item.centerPicture = e.centerPicture;
          break;
        case ElementKind::Line:
          item.kind = ItemKind::Line;
          item.penWidth = e.penWidth;
          item.penColor = e.penColor;
          // A line runs along its box: horizontal through the middle, vertical down the centre.
          if (e.line == LineDirection::Horizontal) {
            item.box.top += e.height / 2;
            item.box.height = 0;
          } else if (e.line == LineDirection::Vertical) {
            item.box.left += e.width / 2;
            item.box.width = 0;
          } else if (e.line == LineDirection::Up) {
            // The negative height makes the line rise: top 10 and height 4 run from 14 at the left
            // to 10 at the right.
            item.box.top += e.height;
            item.box.height = -e.height;
          }
          break;
        case ElementKind::Shape:
          item.penWidth = e.penWidth;
          item.penColor = e.penColor;
          item.brush = e.brush;
          switch (e.shape) {
            case ShapeKind::Rectangle: item.kind = ItemKind::Rectangle; break;
            case ShapeKind::RoundRect: item.kind = ItemKind::RoundRect; break;
            case ShapeKind::Ellipse: item.kind = ItemKind::Ellipse; break;
            case ShapeKind::HorizontalLine:
              item.kind = ItemKind::Line;
              item.box.top += e.height / 2;
              item.box.height = 0;
              break;
            case ShapeKind::VerticalLine:
              item.kind = ItemKind::Line;
              item.box.left += e.width / 2;
              item.box.width = 0;
              break;
          }
          break;
        case ElementKind::Bars:
          item.kind = ItemKind::Bars;
          item.bars = e.bars;
          item.penColor = e.penColor;
          break;
      }
      page().items.push_back(std::move(item));
    }
  }

  std::shared_ptr<const Picture> SharedPicture(const Element& e) {
    auto& cached = pictures_[&e];
    // A callback may swap the picture between rows, so the bytes are compared. A changed picture
    // gets a new copy, and items already placed keep the old one.
    if (!cached || cached->bytes != e.picture.bytes) cached = std::make_shared<const Picture>(e.picture);
    return cached;
  }

  // StartPage may reallocate the pages, so a reference from here must not be held across a page
  // break.
  PageRecord& page() { return doc_.pages.back(); }

  void StartPage() {
    PageRecord p;
    p.number = static_cast<int>(doc_.pages.size()) + 1;
    p.width = report_.page.Width();
    p.height = report_.page.Height();
    doc_.pages.push_back(std::move(p));
    context_.pageNumber = page().number;
    y_ = report_.page.marginTop;
    // The body ends above the footers: a sheet of 297 with a margin of 10 and footers of 12 gives
    // 275.
    bottom_ = report_.page.Height() - report_.page.marginBottom - FooterHeight();
    PrintKind(BandKind::PageHeader);
    // Column headers follow the page header on every page; they do not count as body.
    for (auto& b : report_.bands)
      if (b.kind == BandKind::ColumnHeader && b.enabled) {
        // Printed directly because PrintBand treats a column header as movable and could break the
        // page from within StartPage.
        bool print = true;
        if (b.beforePrint) b.beforePrint(b, context_, print);
        if (!print) continue;
        double h = BandHeight(b);
        Emit(b, y_, h);
        y_ += h;
      }
    bodyTop_ = y_;
  }

  void FinishPage() {
    double y = report_.page.Height() - report_.page.marginBottom - FooterHeight();
    for (auto& b : report_.bands) {
      if (b.kind != BandKind::PageFooter || !b.enabled) continue;
      bool print = true;
      if (b.beforePrint) b.beforePrint(b, context_, print);
      if (print) Emit(b, y, b.height);
      // A refused footer still takes up its room, so the ones after it do not move up.
      y += b.height;
    }
  }

  void ResolvePageCounts() {
    const int count = doc_.PageCount();
    for (const auto& p : pending_) {
      // Page numbers start at 1 and the vector at 0. The record number passed below is unused for
      // these values.
      auto& item = doc_.pages[p.page - 1].items[p.item];
      item.text = p.prefix + SystemText(p.value, printedAt_, p.page, count, 0);
    }
  }

  Report& report_;
  RowSource* rows_;
  TextMeasure measure_;
  std::map<const Band*, Printed> printed_;
  core::TDateTime printedAt_;
  Document doc_;
  PrintContext context_;
  double y_ = 0, bottom_ = 0, bodyTop_ = 0;
  std::vector<Pending> pending_;
  std::map<const Element*, std::shared_ptr<const Picture>> pictures_;
  std::map<const Element*, double> sums_;
  std::vector<const Band*> open_;  // the group headers whose groups are running, outermost first
};

}  // namespace

// rows may be null for a report without data. The report is not const because its callbacks may
// change it while it prints.
Document Paginate(Report& report, RowSource* rows, const PaginateOptions& options) {
  return Paginator(report, rows, options).Run();
}

}  // namespace report
