// Columns and bands of the grid library's views.
#include "platform/ui/cxgrid_internal.h"

#include <algorithm>

namespace ui {

using namespace cxgrid_detail;

// ---- columns -------------------------------------------------------------------------------------
TcxGridColumn::TcxGridColumn(TComponent* owner, TcxGridTableView* view) : TComponent(owner), view_(view) {
  // The column joins the end of the view's list, so its Index() is the highest at that moment.
  if (view_) view_->columns_.push_back(this);
}

// Besides leaving the list, a dying column must be taken out of every plain pointer cleared below:
// focus, selection, filter conditions and summary items. A new member that points to columns needs
// the same treatment here.
TcxGridColumn::~TcxGridColumn() {
  if (!view_) return;
  auto& cols = view_->columns_;
  cols.erase(std::remove(cols.begin(), cols.end(), this), cols.end());
  auto& d = *view_->d_;
  if (d.focusedColumn == this) d.focusedColumn = nullptr;
  // A column range needs both ends, so losing either one drops the whole range.
  if (d.selFrom == this || d.selTo == this) d.selFrom = d.selTo = nullptr;
  d.filter.erase(std::remove_if(d.filter.begin(), d.filter.end(), [this](auto& f) { return f.Column == this; }),
                 d.filter.end());
  // The summary items outlive the column. With Column unset they fall back to the column bound to
  // their FieldName, if there is one.
  for (auto* items : {&d.footerItems, &d.groupItems})
    for (auto& i : *items)
      if (i->Column == this) i->Column = nullptr;
  // A view in its own destruction must not be rebuilt or laid out again for each column it loses.
  if (!view_->Destroying()) {
    bool regroup = groupIndex_ >= 0 || sortOrder_ != TcxDataSortOrder::soNone;
    if (regroup) d.Rebuild(false);
    view_->LayoutChanged();
  }
}

int TcxGridColumn::Index() const {
  if (!view_) return -1;
  auto& cols = view_->columns_;
  return static_cast<int>(std::find(cols.begin(), cols.end(), this) - cols.begin());
}

int TcxGridColumn::VisibleIndex() const {
  if (!view_) return -1;
  auto vis = view_->VisibleColumns();
  auto it = std::find(vis.begin(), vis.end(), this);
  return it == vis.end() ? -1 : static_cast<int>(it - vis.begin());
}

void TcxGridColumn::SetCaption(std::string c) {
  if (c == caption_) return;
  caption_ = std::move(c);
  if (view_) view_->LayoutChanged();
}

void TcxGridColumn::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (view_) view_->LayoutChanged();
}

// The column's own flag comes first, then hiding by grouping, then the band. Once a view has
// bands, a column without a valid band is hidden: with two bands, indexes 0 and 1 can show, while
// -1 and 2 cannot.
bool TcxGridColumn::IsVisible() const {
  if (!visible_) return false;
  if (view_ && groupIndex_ >= 0 && view_->OptionsCustomize.ColumnHidingOnGrouping) return false;
  if (!view_ || view_->bands_.empty()) return true;
  return bandIndex_ >= 0 && bandIndex_ < static_cast<int>(view_->bands_.size()) && view_->bands_[bandIndex_]->Visible();
}

void TcxGridColumn::SetWidth(int w) {
  if (w == width_) return;
  width_ = w;
  if (view_) view_->LayoutChanged();
}

TAlignment TcxGridColumn::Alignment() const {
  if (alignmentSet_) return alignment_;
  // Without an open dataset there is no field, so a numeric column reports left alignment until
  // the data is there.
  if (db::TField* f = Field()) {
    auto t = f->DataType();
    if (f->IsNumeric() || t == db::ftDate || t == db::ftTime || t == db::ftDateTime) return TAlignment::taRightJustify;
  }
  return TAlignment::taLeftJustify;
}

void TcxGridColumn::SetAlignment(TAlignment a) {
  // The flag is set even when the value equals the default, so that an explicit left alignment
  // holds on a numeric column.
  alignmentSet_ = true;
  alignment_ = a;
  if (view_) view_->LayoutChanged();
}

void TcxGridColumn::SetFieldName(std::string name) {
  if (name == fieldName_) return;
  fieldName_ = std::move(name);
  if (!view_) return;
  // Groups and sort order are built from the field's values, so a new field makes them stale. A
  // column that does neither needs no rebuild.
  if (groupIndex_ >= 0 || sortOrder_ != TcxDataSortOrder::soNone) view_->d_->Rebuild(false);
  view_->LayoutChanged();
  view_->d_->Notify(Change::Rows);
}

db::TField* TcxGridColumn::Field() const {
  if (!view_) return nullptr;
  db::TDataSet* ds = view_->DataController().DataSet();
  // The field is looked up on each call and not kept, so closing the dataset or changing the field
  // name leaves no stale pointer here.
  return ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
}

void TcxGridColumn::SetGroupIndex(int index) {
  // Everything below -1 means "not grouped"; clamping first makes -5 on an ungrouped column no
  // change at all.
  if (index < -1) index = -1;
  if (index == groupIndex_) return;
  groupIndex_ = index;
  if (view_) {
    view_->d_->Rebuild(false);
    view_->LayoutChanged();
  }
}

void TcxGridColumn::SetSortOrder(TcxDataSortOrder order) {
  if (order == sortOrder_) return;
  // Only the step from unsorted to sorted takes a new stamp. Turning ascending into descending
  // keeps the old one and so the column's place in the sort sequence; unsorting and sorting again
  // gives it a later stamp.
  if (sortOrder_ == TcxDataSortOrder::soNone && view_) sortStamp_ = ++view_->d_->sortStamp;
  sortOrder_ = order;
  if (view_) {
    view_->d_->Rebuild(false);
    view_->LayoutChanged();
  }
}

int TcxGridColumn::SortIndex() const {
  if (!view_) return -1;
  auto sorted = view_->SortedColumns();
  auto it = std::find(sorted.begin(), sorted.end(), this);
  return it == sorted.end() ? -1 : static_cast<int>(it - sorted.begin());
}

void TcxGridColumn::SetBandIndex(int band) {
  if (band == bandIndex_) return;
  bandIndex_ = band;
  if (view_) view_->LayoutChanged();
}

// ---- bands ---------------------------------------------------------------------------------------
void TcxGridBand::SetCaption(std::string c) {
  if (c == caption_) return;
  caption_ = std::move(c);
  // Band setters use view_ without a test, unlike those of columns, so a band must be tied to its
  // view before they are called.
  view_->LayoutChanged();
}
void TcxGridBand::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  view_->LayoutChanged();
  view_->d_->Notify(Change::Rows);
}
void TcxGridBand::SetWidth(int w) {
  if (w == width_) return;
  width_ = w;
  view_->LayoutChanged();
}
void TcxGridBand::SetFixedKind(TcxGridBandFixedKind k) {
  if (k == fixed_) return;
  fixed_ = k;
  view_->LayoutChanged();
}
std::vector<TcxGridColumn*> TcxGridBand::Columns() const {
  std::vector<TcxGridColumn*> out;
  // The band keeps no list of its own: membership is read from each column's band index, and the
  // order is that of the view's columns.
  for (TcxGridColumn* c : view_->columns_)
    if (c->BandIndex() == index_) out.push_back(c);
  return out;
}

}  // namespace ui
