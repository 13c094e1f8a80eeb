// The summaries of a view: counted over records, and the footer's kept between changes of the rows.
#include <cmath>
#include <limits>

#include "platform/ui/cxgrid_internal.h"

namespace ui {

using namespace cxgrid_detail;

namespace cxgrid_detail {

void ExactSum::Add(double x) {
  if (std::isnan(x)) ++nan_;
  else if (std::isinf(x)) ++(x > 0 ? up_ : down_);
  else AddFinite(x);
}

void ExactSum::Remove(double x) {
  if (std::isnan(x)) --nan_;
  else if (std::isinf(x)) --(x > 0 ? up_ : down_);
  else AddFinite(-x);
}

// Each part takes what the running value cannot hold (two-sum), so nothing is lost.
void ExactSum::AddFinite(double x) {
  double* parts = parts_.data();
  const size_t n = parts_.size();
  size_t kept = 0;
  for (size_t j = 0; j < n; ++j) {
    double y = parts[j];
    if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
    const double hi = x + y;
    const double lo = y - (hi - x);
    if (lo != 0) parts[kept++] = lo;
    x = hi;
  }
  // In place when a part was absorbed (the usual case): a footer adds a hundred thousand cells.
  if (kept < n) {
    parts[kept] = x;
    parts_.erase(parts_.begin() + static_cast<long>(kept) + 1, parts_.end());
  } else {
    parts_.push_back(x);
  }
}

// The parts added from the largest down, rounded once at the end (half-way cases included).
double ExactSum::Value() const {
  if (nan_ > 0 || (up_ > 0 && down_ > 0)) return std::numeric_limits<double>::quiet_NaN();
  if (up_ > 0) return std::numeric_limits<double>::infinity();
  if (down_ > 0) return -std::numeric_limits<double>::infinity();
  size_t n = parts_.size();
  if (n == 0) return 0.0;
  double hi = parts_[--n], lo = 0;
  while (n > 0) {
    const double x = hi, y = parts_[--n];
    hi = x + y;
    lo = y - (hi - x);
    if (lo != 0) break;
  }
  if (n > 0 && ((lo < 0 && parts_[n - 1] < 0) || (lo > 0 && parts_[n - 1] > 0))) {
    const double y = lo * 2, x = hi + y;
    if (y == x - hi) hi = x;
  }
  return hi + 0.0;  // no "-0"
}

namespace {
bool Identical(const core::Variant& a, const core::Variant& b) { return a == b && a.Type() == b.Type(); }
}  // namespace

// A min or max keeps how many records hold exactly its value; a tie of values that compare equal
// without being the same (letter case, an integer and a float) is not followed: count again.
void SummaryFigures::Add(TcxSummaryKind kind, const core::Variant& value) {
  if (value.IsNull()) return;
  ++count;
  if (kind == TcxSummaryKind::skSum || kind == TcxSummaryKind::skAverage) {
    sum.Add(value.AsFloat());
  } else if (kind == TcxSummaryKind::skMin || kind == TcxSummaryKind::skMax) {
    if (best.IsNull()) {
      best = value;
      bestCount = 1;
      return;
    }
    const int c = CompareValues(value, best);
    if (kind == TcxSummaryKind::skMin ? c < 0 : c > 0) {
      best = value;
      bestCount = 1;
    } else if (c == 0) {
      if (Identical(value, best)) ++bestCount;
      else stale = true;
    }
  }
}

void SummaryFigures::AddNumber(TcxSummaryKind kind, double value) {
  ++count;
  if (kind == TcxSummaryKind::skSum || kind == TcxSummaryKind::skAverage) sum.Add(value);
}

void SummaryFigures::Remove(TcxSummaryKind kind, const core::Variant& value) {
  if (value.IsNull()) return;
  --count;
  if (kind == TcxSummaryKind::skSum || kind == TcxSummaryKind::skAverage) {
    sum.Remove(value.AsFloat());
  } else if (kind == TcxSummaryKind::skMin || kind == TcxSummaryKind::skMax) {
    // Once the last record holding the extreme leaves, only a new count knows the next one; a
    // value short of it leaves it where it is.
    if (!best.IsNull() && Identical(value, best)) {
      if (--bestCount == 0) stale = true;
    } else if (best.IsNull() || CompareValues(value, best) == 0 ||
               (kind == TcxSummaryKind::skMin ? CompareValues(value, best) < 0 : CompareValues(value, best) > 0)) {
      stale = true;
    }
  }
}

core::Variant SummaryFigures::Result(TcxSummaryKind kind) const {
  switch (kind) {
    case TcxSummaryKind::skCount: return usable ? core::Variant(count) : core::Variant();
    case TcxSummaryKind::skSum: return count ? core::Variant(sum.Value()) : core::Variant();
    case TcxSummaryKind::skAverage: return count ? core::Variant(sum.Value() / count) : core::Variant();
    case TcxSummaryKind::skMin:
    case TcxSummaryKind::skMax: return best;
    case TcxSummaryKind::skNone: break;
  }
  return {};
}

}  // namespace cxgrid_detail

std::vector<SummaryFigures> TcxGridTableView::Impl::Count(const std::vector<const TcxGridSummaryItem*>& items,
                                                          const std::vector<int>& records) const {
  std::vector<SummaryFigures> figures(items.size());
  if (!Open()) {
    for (size_t i = 0; i < items.size(); ++i) figures[i].usable = items[i]->Kind == TcxSummaryKind::skCount;
    return figures;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const TcxGridSummaryItem& item = *items[i];
    figures[i].field = item.FieldName.empty() ? nullptr : DataSet()->FindField(item.FieldName);
    figures[i].usable = item.FieldName.empty() ? item.Kind == TcxSummaryKind::skCount : figures[i].field != nullptr;
  }
  const db::TDataSet& ds = *DataSet();
  // A sum, average or count takes a number cell as the number it holds: tens of thousands of rows
  // are read without a value built for each of their cells.
  std::vector<const db::TField*> numbers(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const TcxSummaryKind k = items[i]->Kind;
    const bool byNumber = k == TcxSummaryKind::skSum || k == TcxSummaryKind::skAverage || k == TcxSummaryKind::skCount;
    numbers[i] = byNumber ? figures[i].field : nullptr;
  }
  std::vector<double> x;
  std::vector<char> got;
  for (int r : records) {
    ds.RowNumbers(r, numbers, x, got);
    for (size_t i = 0; i < items.size(); ++i) {
      SummaryFigures& f = figures[i];
      if (!f.usable) continue;
      if (!f.field) ++f.count;
      else if (got[i]) f.AddNumber(items[i]->Kind, x[i]);
      else f.Add(items[i]->Kind, ds.RowValue(r, *f.field));
    }
  }
  return figures;
}

std::vector<core::Variant> TcxGridTableView::Impl::Summaries(const std::vector<const TcxGridSummaryItem*>& items,
                                                             const std::vector<int>& records) const {
  std::vector<SummaryFigures> figures = Count(items, records);
  std::vector<core::Variant> out(items.size());
  for (size_t i = 0; i < items.size(); ++i) out[i] = figures[i].Result(items[i]->Kind);
  return out;
}

namespace {

// The decimal places a plain number pattern ("###,##0.0#") shows at most; -1 for another pattern
// (sections, text, exponents), which is left as it is.
int Decimals(const std::string& pattern) {
  if (pattern.empty() || pattern.find_first_not_of("#0,.") != std::string::npos) return -1;
  const size_t point = pattern.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
}

// A sum (or minimum, maximum, average) under a column shows at least the decimals the column
// shows its values with: "11,2" under "10" and "1,2", not "11".
std::string WithColumnDecimals(const std::string& format, const std::string& columnFormat) {
  const int own = Decimals(format), column = Decimals(columnFormat);
  if (own < 0 || column <= own) return format;
  const size_t point = columnFormat.find('.');
  return format.substr(0, format.find('.')) + columnFormat.substr(point);
}

}  // namespace

std::string TcxGridTableView::Impl::SummaryFormat(const TcxGridSummaryItem& item) const {
  if (item.Kind == TcxSummaryKind::skCount || item.Kind == TcxSummaryKind::skNone) return item.Format;
  const TcxGridColumn* column = ColumnOf(item);
  if (!column || !Open()) return item.Format;
  std::string columnFormat = column->Properties().DisplayFormat;
  if (columnFormat.empty())
    if (const db::TField* f = DataSet()->FindField(column->FieldName())) columnFormat = f->DisplayFormat();
  return WithColumnDecimals(item.Format, columnFormat);
}

std::string TcxGridTableView::Impl::SummaryText(TcxGridSummaryItem& item, const core::Variant& value, bool footer) const {
  std::string text = FormatWith(SummaryFormat(item), value);
  if (item.OnGetText) item.OnGetText(item, value, footer, text);
  return text;
}

// ---- the footer ----------------------------------------------------------------------------------
std::vector<const TcxGridSummaryItem*> TcxGridTableView::Impl::FooterItems() const {
  std::vector<const TcxGridSummaryItem*> items;
  for (auto& item : footerItems) items.push_back(item.get());
  return items;
}

std::vector<core::Variant> TcxGridTableView::Impl::FooterValues() {
  const std::vector<const TcxGridSummaryItem*> items = FooterItems();
  if (!Open()) {
    footer.valid = false;
    return Summaries(items, {});
  }
  db::TDataSet& ds = *DataSet();
  std::vector<std::pair<TcxSummaryKind, db::TField*>> madeFor;
  bool lookup = false;
  for (const TcxGridSummaryItem* item : items) {
    db::TField* f = item->FieldName.empty() ? nullptr : ds.FindField(item->FieldName);
    lookup = lookup || (f && f->Lookup());
    madeFor.emplace_back(item->Kind, f);
  }
  // An edit under way shows in the figures, but is kept only once posted.
  if (lookup || ds.State() == db::dsEdit || ds.State() == db::dsInsert) return Summaries(items, AllRecords());
  const uint64_t version = ds.RowsVersion();
  if (footer.valid && footer.madeFor == madeFor) {
    if (version == footer.version) return footer.values;
    if (footer.editRow >= 0 && version == footer.version + 1 && ds.LastWrittenRow() == footer.editRow) {
      MoveFooter(items);
      footer.version = version;
      footer.editRow = -1;
      return footer.values;
    }
  }
  footer.figures = Count(items, AllRecords());
  footer.values.assign(items.size(), core::Variant());
  for (size_t i = 0; i < items.size(); ++i) footer.values[i] = footer.figures[i].Result(items[i]->Kind);
  footer.madeFor = std::move(madeFor);
  footer.version = version;
  footer.valid = true;
  footer.editRow = -1;
  return footer.values;
}

void TcxGridTableView::Impl::EditBegins() {
  footer.editRow = -1;
  db::TDataSet* ds = DataSet();
  if (!footer.valid || !Open() || ds->State() != db::dsEdit || ds->RowsVersion() != footer.version) return;
  const int row = ds->CurrentRow();
  if (row < 0 || row >= RecordCount()) return;
  footer.editRow = row;
  footer.editValues.assign(footer.figures.size(), core::Variant());
  for (size_t i = 0; i < footer.figures.size(); ++i)
    if (db::TField* f = footer.figures[i].field) footer.editValues[i] = ds->RowValue(row, *f);
}

// The posted row's values before the edit leave the figures and its values now enter them.
void TcxGridTableView::Impl::MoveFooter(const std::vector<const TcxGridSummaryItem*>& items) {
  const int row = footer.editRow;
  if (row >= static_cast<int>(rowOfRecord.size()) || !rowOfRecord[row]) return;  // not among the rows
  for (size_t i = 0; i < items.size(); ++i) {
    SummaryFigures& f = footer.figures[i];
    if (!f.usable || !f.field) continue;
    const TcxSummaryKind kind = items[i]->Kind;
    if (!f.stale) {
      f.Add(kind, DataSet()->RowValue(row, *f.field));
      f.Remove(kind, footer.editValues[i]);
    }
    if (f.stale) f = Count({items[i]}, AllRecords()).front();
    footer.values[i] = f.Result(kind);
  }
}

}  // namespace ui
