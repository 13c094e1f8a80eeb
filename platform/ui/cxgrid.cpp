/*
 * Compares, ranks and formats cell values for a grid, and keeps the links between styles, views,
 * columns, bands, levels and the grid control. Values become sort keys, and the keys become small
 * integer ranks, so records can be ordered by comparing integers. Views, columns, levels and the
 * grid refer to one another by plain pointers, so the destructors and Notification methods here
 * clear the pointers on the other side. Structural changes are made first and announced afterwards
 * through LayoutChanged, Notify or Changed. Keys and double clicks reach the grid control, which
 * passes them to the view of its first level.
 */
#include "platform/ui/cxgrid.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/core/textforms.h"
#include "platform/ui/cxgrid_internal.h"

namespace ui {

namespace cxgrid_detail {

// Null first, numbers and dates by value, texts without regard to letter case.
int CompareValues(const core::Variant& a, const core::Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  auto numeric = [](const core::Variant& v) {
    return v.IsNumeric() || v.Type() == core::VarType::DateTime || v.Type() == core::VarType::Boolean;
  };
  if (numeric(a) && numeric(b)) {
    double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Also reached when just one side is numeric: the number then compares by its text, so a value
  // reading "10" comes before the text "9".
  std::string x = core::AnsiUpperCase(a.AsString()), y = core::AnsiUpperCase(b.AsString());
  return x < y ? -1 : (x > y ? 1 : 0);
}

SortKey MakeSortKey(const core::Variant& v) {
  SortKey k;
  // A null leaves the key as constructed, so SortKey's default kind has to be Null for CompareKeys
  // to place it first.
  if (v.IsNull()) return k;
  if (v.IsNumeric() || v.Type() == core::VarType::DateTime || v.Type() == core::VarType::Boolean) {
    k.kind = SortKey::Number;
    k.number = v.AsFloat();
  } else {
    k.kind = SortKey::Text;
  }
  // Numbers carry their text too, because CompareKeys falls back to it when a number meets a text.
  // Converting once here spares the sort an upper-casing in each comparison.
  k.upper = core::AnsiUpperCase(v.AsString());
  return k;
}

// As CompareValues on the values the keys were made of.
int CompareKeys(const SortKey& a, const SortKey& b) {
  if (a.kind == SortKey::Null || b.kind == SortKey::Null)
    return a.kind == b.kind ? 0 : (a.kind == SortKey::Null ? -1 : 1);
  if (a.kind == SortKey::Number && b.kind == SortKey::Number)
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  int c = a.upper.compare(b.upper);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Gives each listed record the dense rank of its value: null, "b", "A", "a" become 0, 2, 1, 1.
// Repeated values are first reduced to one key each, so the sort handles distinct values rather
// than records. `records` must hold valid indexes into `values`; the result is as long as
// `values`, and records not listed keep 0, which is also the lowest real rank.
std::vector<int> Ranks(const std::vector<core::Variant>& values, const std::vector<int>& records) {
  struct NumberHash {
    size_t operator()(const std::pair<core::VarType, double>& n) const {
      return std::hash<double>()(n.second + 0.0) * 31 + static_cast<size_t>(n.first);  // +0.0: -0 and 0 alike
    }
  };
  std::unordered_map<std::string_view, int> texts;  // by the bytes, which stay in `values`
  // The type is part of the key, so an integer 1 and a boolean true stay separate entries although
  // both read as 1.0; their texts may differ, and that counts when they are compared with a text.
  std::unordered_map<std::pair<core::VarType, double>, int, NumberHash> numbers;
  std::vector<SortKey> keys;  // one a distinct value
  int null = -1;
  std::vector<int> distinct(values.size(), 0);
  // `id` refers to the map's own slot (or to `null`), so the index stored here is found again at
  // the next equal value. A slot of -1 means that no key has been made yet.
  auto add = [&](int& id, const core::Variant& v) {
    if (id < 0) {
      id = static_cast<int>(keys.size());
      keys.push_back(MakeSortKey(v));
    }
    return id;
  };
  for (int r : records) {
    const core::Variant& v = values[static_cast<size_t>(r)];
    int& d = distinct[static_cast<size_t>(r)];
    if (v.IsNull()) d = add(null, v);
    else if (v.Type() == core::VarType::String || v.Type() == core::VarType::Blob)
      d = add(texts.try_emplace(v.Bytes(), -1).first->second, v);
    else d = add(numbers.try_emplace({v.Type(), v.AsFloat()}, -1).first->second, v);
  }
  std::vector<int> byKey(keys.size());
  for (size_t i = 0; i < byKey.size(); ++i) byKey[i] = static_cast<int>(i);
  std::stable_sort(byKey.begin(), byKey.end(), [&](int a, int b) { return CompareKeys(keys[a], keys[b]) < 0; });
  std::vector<int> rankOf(keys.size());
  int rank = 0;
  for (size_t i = 0; i < byKey.size(); ++i) {
    // The rank rises only where neighbouring keys differ, so "A" and "a", two entries in `texts`,
    // end up with the same rank.
    if (i > 0 && CompareKeys(keys[byKey[i - 1]], keys[byKey[i]]) != 0) ++rank;
    rankOf[byKey[i]] = rank;
  }
  std::vector<int> out(values.size(), 0);
  for (int r : records) out[static_cast<size_t>(r)] = rankOf[distinct[static_cast<size_t>(r)]];
  return out;
}

// A null gives an empty text whatever the pattern. The pattern applies to dates and numbers only;
// other types show their plain text.
std::string FormatWith(const std::string& pattern, const core::Variant& v) {
  if (v.IsNull()) return {};
  if (pattern.empty()) return v.AsString();
  if (v.Type() == core::VarType::DateTime) return core::FormatDateTime(pattern, v.AsDateTime());
  if (v.IsNumeric()) return core::FormatFloat(pattern, v.AsFloat());
  return v.AsString();
}

// A null matches only another null, not an empty text. Values of different types match when their
// texts do, and letter case counts here, unlike in CompareValues.
bool SameAsText(const core::Variant& a, const core::Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a == b) return true;
  return a.AsString() == b.AsString();
}

}  // namespace cxgrid_detail

using namespace cxgrid_detail;

// ---- styles ----------------------------------------------------------------------------------------
namespace {
std::set<const TcxStyle*>& LiveStyles() {
  // Allocated and never freed, so a style destroyed late in program exit can still remove itself
  // from the set.
  static auto& styles = *new std::set<const TcxStyle*>;
  return styles;
}
}  // namespace
TcxStyle::TcxStyle(TComponent* owner) : TComponent(owner) { LiveStyles().insert(this); }
TcxStyle::~TcxStyle() { LiveStyles().erase(this); }
// Looks the address up without dereferencing it, so it can be asked about a style that has already
// been destroyed.
bool TcxStyle::Alive(const TcxStyle* style) { return style && LiveStyles().count(style) > 0; }

TcxStyle* TcxStyleRepository::CreateStyle(std::string name) {
  return Make<TcxStyle>(Owner() ? Owner() : this, std::move(name));
}

void TcxHintStyleController::ShowHint(int x, int y, std::string text) {
  showing_ = true;
  x_ = x;
  y_ = y;
  text_ = std::move(text);
  Changed(Change::Hint);
}
void TcxHintStyleController::HideHint() {
  // Hiding a hint that is not showing sends no change notice.
  if (!showing_) return;
  showing_ = false;
  text_.clear();
  Changed(Change::Hint);
}

// ---- the view ------------------------------------------------------------------------------------
TcxGridTableView::TcxGridTableView(TComponent* owner) : TComponent(owner), d_(new Impl(this)) {
  dataController_.v_ = this;
  viewData_.v_ = this;
  controller_.v_ = this;
}

TcxGridTableView::~TcxGridTableView() {
  // Columns are not deleted here; one owned by the view's owner can outlive the view and must not
  // keep a pointer to it.
  for (TcxGridColumn* c : columns_) c->view_ = nullptr;
  columns_.clear();
  if (level_) level_->view_ = nullptr;
  // The link is a member of Impl, so it is detached while `d_` still exists.
  d_->link.SetDataSource(nullptr);
}

void TcxGridTableView::LayoutChanged() {
  if (!Destroying()) d_->Notify(Change::Layout);
}

void TcxGridTableView::DataChanged() { d_->Rebuild(false); }

TcxGridDBColumn* TcxGridTableView::CreateColumn(std::string name) {
  auto* c = Named(new TcxGridDBColumn(Owner() ? Owner() : this, this), std::move(name));
  LayoutChanged();
  return c;
}

TcxGridColumn* TcxGridTableView::FindColumnByFieldName(std::string_view fieldName) const {
  // Without this test an empty name would match the first column that has no field name.
  if (fieldName.empty()) return nullptr;
  for (TcxGridColumn* c : columns_)
    if (core::SameText(c->FieldName(), fieldName)) return c;
  return nullptr;
}

std::vector<TcxGridColumn*> TcxGridTableView::VisibleColumns() const {
  std::vector<TcxGridColumn*> out;
  if (bands_.empty()) {
    for (TcxGridColumn* c : columns_)
      if (c->IsVisible()) out.push_back(c);
    return out;
  }
  // One pass for each kind keeps the bands' own order within it: bands A (none), B (left), C
  // (right), D (none) are listed B, A, D, C. Once a view has bands, a column in no band, or in a
  // hidden one, is left out.
  for (auto kind : {TcxGridBandFixedKind::fkLeft, TcxGridBandFixedKind::fkNone, TcxGridBandFixedKind::fkRight})
    for (auto& b : bands_)
      if (b->FixedKind() == kind && b->Visible())
        for (TcxGridColumn* c : b->Columns())
          if (c->IsVisible()) out.push_back(c);
  return out;
}

std::vector<TcxGridColumn*> TcxGridTableView::GroupedColumns() const {
  std::vector<TcxGridColumn*> out;
  for (TcxGridColumn* c : columns_)
    if (c->GroupIndex() >= 0) out.push_back(c);
  // Only the order of the indexes matters, so gaps are harmless; columns with equal indexes keep
  // their order in `columns_`.
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->GroupIndex() < b->GroupIndex(); });
  return out;
}

std::vector<TcxGridColumn*> TcxGridTableView::SortedColumns() const {
  std::vector<TcxGridColumn*> out;
  // A grouped column is left out even when it has a sort order, so no column appears in both this
  // list and GroupedColumns.
  for (TcxGridColumn* c : columns_)
    if (c->GroupIndex() < 0 && c->SortOrder() != TcxDataSortOrder::soNone) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->sortStamp_ < b->sortStamp_; });
  return out;
}

std::vector<TGridColumnInfo> TcxGridTableView::ColumnInfos() const {
  std::vector<TGridColumnInfo> out;
  for (TcxGridColumn* c : VisibleColumns()) {
    TGridColumnInfo info;
    info.caption = c->Caption();
    info.width = c->Width();
    info.alignment = c->Alignment();
    info.band = bands_.empty() ? -1 : c->BandIndex();
    info.checkBox = c->Properties().Kind == TcxPropertiesKind::pkCheckBox;
    info.fieldName = c->FieldName();
    out.push_back(std::move(info));
  }
  return out;
}

// ---- banded views --------------------------------------------------------------------------------
TcxGridBand* TcxGridBandedTableView::AddBand(std::string caption) {
  bands_.emplace_back(new TcxGridBand);
  TcxGridBand* b = bands_.back().get();
  b->view_ = this;
  // Taken after the append, so the first band gets index 0.
  b->index_ = static_cast<int>(bands_.size()) - 1;
  b->caption_ = std::move(caption);
  LayoutChanged();
  return b;
}

TcxGridDBBandedColumn* TcxGridBandedTableView::CreateColumn(std::string name, int bandIndex) {
  auto* c = Named(new TcxGridDBBandedColumn(Owner() ? Owner() : this, this), std::move(name));
  // The band is set before the layout notice below, so whoever handles that notice finds the
  // column in its place.
  c->SetBandIndex(bandIndex);
  LayoutChanged();
  return c;
}

// ---- levels and the grid control -----------------------------------------------------------------
TcxGridLevel::~TcxGridLevel() {
  if (view_) view_->level_ = nullptr, view_->grid_ = nullptr;
  // Child levels are only detached, not deleted.
  for (TcxGridLevel* c : children_) c->parent_ = nullptr;
  if (parent_) {
    auto& l = parent_->children_;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
  if (grid_) {
    // A detail level also has `grid_` set but is not listed in `levels_`; for it the erase removes
    // nothing.
    auto& l = grid_->levels_;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
}

TcxGridLevel* TcxGridLevel::AddLevel(std::string name) {
  auto* l = Make<TcxGridLevel>(Owner() ? Owner() : this, std::move(name));
  l->parent_ = this;
  // A detail level takes over the grid pointer its parent has at this moment.
  l->grid_ = grid_;
  children_.push_back(l);
  FreeNotification(l);
  if (view_) view_->d_->Notify(Change::Rows);
  return l;
}

void TcxGridLevel::SetGridView(TcxGridTableView* view) {
  // Setting the same view again does nothing, not even a layout notice.
  if (view == view_) return;
  if (view_) {
    view_->level_ = nullptr;
    view_->grid_ = nullptr;
    view_->RemoveFreeNotification(this);
  }
  view_ = view;
  if (view_) {
    view_->level_ = this;
    view_->grid_ = grid_;
    // Asks the view to report its destruction to this level, where Notification then drops the
    // pointer.
    view_->FreeNotification(this);
  }
  if (grid_) grid_->Changed(Change::Layout);
}

void TcxGridLevel::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == view_) view_ = nullptr;
  // Compares addresses only, so a component that is not a child level simply matches nothing.
  children_.erase(std::remove(children_.begin(), children_.end(), component), children_.end());
}

TcxGrid::~TcxGrid() {
  // Walks the whole level tree, since detail levels and their views hold the grid pointer too.
  // With it cleared, a level destroyed later skips the erase from this grid's `levels_`. It is a
  // std::function so that the lambda can call itself by name.
  std::function<void(TcxGridLevel*)> forget = [&](TcxGridLevel* l) {
    l->grid_ = nullptr;
    if (l->view_) l->view_->grid_ = nullptr;
    for (TcxGridLevel* c : l->children_) forget(c);
  };
  for (TcxGridLevel* l : levels_) forget(l);
}

TcxGridLevel* TcxGrid::AddLevel(std::string name) {
  auto* l = Make<TcxGridLevel>(Owner() ? Owner() : this, std::move(name));
  l->grid_ = this;
  levels_.push_back(l);
  FreeNotification(l);
  Changed(Change::Layout);
  return l;
}

void TcxGrid::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  levels_.erase(std::remove(levels_.begin(), levels_.end(), component), levels_.end());
}

// Null both without levels and when the first level has no view, so callers have to test the
// result.
TcxGridTableView* TcxGrid::ActiveView() const { return levels_.empty() ? nullptr : levels_.front()->GridView(); }

void TcxGrid::KeyDown(Word& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // The base class runs first and takes the key by reference; if it sets the key to 0, the view's
  // handler is not called. KeyUp and KeyPress follow the same rule.
  if (TcxGridTableView* v = ActiveView(); v && key && v->OnKeyDown) v->OnKeyDown(v, key, shift);
}
void TcxGrid::KeyUp(Word& key, TShiftState shift) {
  TWinControl::KeyUp(key, shift);
  if (TcxGridTableView* v = ActiveView(); v && key && v->OnKeyUp) v->OnKeyUp(v, key, shift);
}
void TcxGrid::KeyPress(TKeyChar& key) {
  TWinControl::KeyPress(key);
  if (TcxGridTableView* v = ActiveView(); v && key && v->OnKeyPress) v->OnKeyPress(v, key);
}
void TcxGrid::DefaultKeyDown(Word key, TShiftState shift) {
  // The grid has no default key action of its own; without an active view the key has no effect
  // here.
  if (TcxGridTableView* v = ActiveView()) v->DefaultKeyDown(key, shift);
}
void TcxGrid::DefaultKeyPress(TKeyChar key) {
  if (TcxGridTableView* v = ActiveView()) v->DefaultKeyPress(key);
}
void TcxGrid::DblClick() {
  TWinControl::DblClick();
  if (TcxGridTableView* v = ActiveView(); v && v->OnDblClick) v->OnDblClick(v);
}

}  // namespace ui
