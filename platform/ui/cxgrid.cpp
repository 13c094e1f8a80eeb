#include "platform/ui/cxgrid.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/params.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"

namespace ui {

namespace {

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
  std::string x = core::AnsiUpperCase(a.AsString()), y = core::AnsiUpperCase(b.AsString());
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A value prepared for CompareValues: its upper-case text made once, not at every comparison.
struct SortKey {
  enum Kind { Null, Number, Text } kind = Null;
  double number = 0;
  std::string upper;
};

SortKey MakeSortKey(const core::Variant& v) {
  SortKey k;
  if (v.IsNull()) return k;
  if (v.IsNumeric() || v.Type() == core::VarType::DateTime || v.Type() == core::VarType::Boolean) {
    k.kind = SortKey::Number;
    k.number = v.AsFloat();
  } else {
    k.kind = SortKey::Text;
  }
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

std::string FormatWith(const std::string& pattern, const core::Variant& v) {
  if (v.IsNull()) return {};
  if (pattern.empty()) return v.AsString();
  if (v.Type() == core::VarType::DateTime) return core::FormatDateTime(pattern, v.AsDateTime());
  if (v.IsNumeric()) return core::FormatFloat(pattern, v.AsFloat());
  return v.AsString();
}

// Equal keys (Variant ==: numbers by value, texts by their bytes) hash alike.
struct KeyHash {
  size_t operator()(const TcxKeyValues& key) const {
    size_t h = key.size();
    for (const core::Variant& v : key) {
      size_t x = 0;
      if (v.IsNull()) x = 0;
      else if (v.IsNumeric()) x = std::hash<double>()(v.AsFloat() + 0.0);  // +0.0: -0 and 0 alike
      else x = std::hash<std::string>()(v.AsString());
      h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
  }
};

bool SameAsText(const core::Variant& a, const core::Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a == b) return true;
  return a.AsString() == b.AsString();
}

// Names a component just built for an owner; a refused name frees it again (as Make does).
template <class T> T* Named(T* component, std::string name) {
  try {
    component->SetName(std::move(name));
  } catch (...) {
    TComponent::Free(component);
    throw;
  }
  return component;
}

}  // namespace

// ---- styles ----------------------------------------------------------------------------------------
namespace {
std::set<const TcxStyle*>& LiveStyles() {
  static auto& styles = *new std::set<const TcxStyle*>;
  return styles;
}
}  // namespace
TcxStyle::TcxStyle(TComponent* owner) : TComponent(owner) { LiveStyles().insert(this); }
TcxStyle::~TcxStyle() { LiveStyles().erase(this); }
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
  if (!showing_) return;
  showing_ = false;
  text_.clear();
  Changed(Change::Hint);
}

// ---- the view's private state ----------------------------------------------------------------------
// One line of what the view shows: a group or data row, a group footer, a detail row of a master
// row, or the footer. They are listed without touching a cell, so a window of them is cheap.
struct TcxGridTableView::Line {
  enum Kind { Row, GroupFooter, Detail, Footer } kind = Row;
  TcxCustomGridRow* row = nullptr;
  int detail = -1;  // Detail: the index among its master's details
};

struct TcxGridTableView::Impl {
  struct Link : db::TDataLink {
    Impl* d = nullptr;
    void ActiveChanged() override { d->Rebuild(true); }
    void DataSetChanged() override { d->Rebuild(false); }
    void LayoutChanged() override { d->Rebuild(false); }
    void DataSetScrolled(int) override { d->FollowDataSet(); }
    void RecordChanged(db::TField*) override {
      d->KeysChanged();  // an edit may change a key
      d->Notify(Change::Rows);
    }
  };

  explicit Impl(TcxGridTableView* view) : v(view) { link.d = this; }

  TcxGridTableView* v;
  Link link;
  std::string keyFieldNames;
  std::string detailKeyFieldNames, masterKeyFieldNames;
  bool detailInSQL = false;
  std::vector<TcxFilterItem> filter;
  bool filterActive = true;
  std::vector<db::TField*> keyFields;
  const db::TDataSet* keyFieldsOf = nullptr;  // the dataset keyFields were found in; nullptr: look again
  std::unordered_map<TcxKeyValues, int, KeyHash> keyMap;
  int keyMapRecords = -1;  // the record count the map was made for; -1: none

  bool Passes(int record) const {
    if (!filterActive || filter.empty()) return true;
    std::map<const TcxGridColumn*, bool> byColumn;  // column -> some alternative holds
    for (const TcxFilterItem& f : filter) {
      bool& ok = byColumn[f.Column];
      if (ok) continue;
      core::Variant v = Value(record, f.Column);
      int c = CompareValues(v, f.Value);
      switch (f.Operator) {
        case TcxFilterOperator::foEqual: ok = c == 0; break;
        case TcxFilterOperator::foNotEqual: ok = c != 0; break;
        case TcxFilterOperator::foLess: ok = !v.IsNull() && c < 0; break;
        case TcxFilterOperator::foLessEqual: ok = !v.IsNull() && c <= 0; break;
        case TcxFilterOperator::foGreater: ok = c > 0; break;
        case TcxFilterOperator::foGreaterEqual: ok = c >= 0; break;
        case TcxFilterOperator::foLike:
        case TcxFilterOperator::foNotLike: {
          bool like = !v.IsNull() && Like(core::AnsiUpperCase(v.AsString()), core::AnsiUpperCase(f.Value.AsString()));
          ok = f.Operator == TcxFilterOperator::foLike ? like : !like;
          break;
        }
      }
    }
    for (auto& [col, ok] : byColumn)
      if (!ok) return false;
    return true;
  }

  static bool Like(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '%') {
      for (size_t i = 0; i <= text.size(); ++i)
        if (Like(text.substr(i), pattern.substr(1))) return true;
      return false;
    }
    if (text.empty()) return false;
    if (pattern[0] == '_' || pattern[0] == text[0]) return Like(text.substr(1), pattern.substr(1));
    return false;
  }
  std::vector<std::unique_ptr<TcxGridSummaryItem>> footerItems, groupItems;

  std::vector<std::unique_ptr<TcxGridGroupRow>> groupRows;
  std::vector<std::unique_ptr<TcxGridDataRow>> dataRows;
  std::vector<TcxGridDataRow*> rowOfRecord;  // by record index
  std::vector<TcxCustomGridRow*> top;        // the outermost rows
  std::vector<TcxCustomGridRow*> list;       // the rows now listed (once EnsureList ran)
  bool listStale = false;
  // The lines shown, made again after any change of the rows or of what adds lines.
  std::vector<Line> lines;
  std::vector<int> lineOfRow;  // by row index
  bool linesValid = false;
  std::tuple<bool, TcxGridGroupFootersMode, bool> linesMadeFor;  // footer, group footers, group footer items

  TcxCustomGridRow* focused = nullptr;
  std::vector<TcxCustomGridRow*> selected;
  TcxGridColumn* focusedColumn = nullptr;
  TcxGridColumn* selFrom = nullptr;
  TcxGridColumn* selTo = nullptr;
  int topRow = -1;
  int sortStamp = 0;

  int lock = 0;
  std::set<Change> pending;
  bool moving = false;  // the view moves the dataset: its scroll is ours

  db::TDataSet* DataSet() const { return link.DataSet(); }
  bool Open() const {
    db::TDataSet* ds = DataSet();
    return ds && ds->Active() && link.Active();
  }

  void Notify(Change what) {
    if (what == Change::Rows) linesValid = false;
    if (lock > 0) {
      pending.insert(what);
      return;
    }
    v->Changed(what);
  }

  // ---- records ----------------------------------------------------------------------------------
  int RecordCount() const { return Open() ? DataSet()->RowCount() : 0; }

  core::Variant Value(int record, const TcxGridColumn* c) const {
    if (!Open() || record < 0 || record >= RecordCount() || !c) return {};
    db::TField* f = DataSet()->FindField(c->FieldName());
    return f ? DataSet()->RowValue(record, *f) : core::Variant();
  }

  std::string Text(int record, const TcxGridColumn* c) const {
    if (!Open() || record < 0 || record >= RecordCount() || !c) return {};
    db::TField* f = DataSet()->FindField(c->FieldName());
    if (!f) return {};
    core::Variant value = DataSet()->RowValue(record, *f);
    if (!c->Properties().DisplayFormat.empty()) return FormatWith(c->Properties().DisplayFormat, value);
    return f->FormatValue(value);
  }

  // The key fields are looked up once per build of the rows, and the records by key through a map
  // made on the first search after it (a state keeper finds every saved row through it).
  const std::vector<db::TField*>& KeyFields() {
    if (!Open()) {
      keyFields.clear();
      keyFieldsOf = nullptr;
      return keyFields;
    }
    if (keyFieldsOf == DataSet()) return keyFields;
    keyFields.clear();
    keyFieldsOf = DataSet();
    for (const std::string& name : Names(keyFieldNames)) {
      db::TField* f = DataSet()->FindField(name);
      if (!f) {
        keyFields.clear();
        break;
      }
      keyFields.push_back(f);
    }
    return keyFields;
  }
  void KeysChanged() {
    keyFieldsOf = nullptr;
    keyMap.clear();
    keyMapRecords = -1;
  }

  TcxKeyValues Key(int record) {
    TcxKeyValues key;
    if (record < 0 || record >= RecordCount()) return key;
    for (db::TField* f : KeyFields()) key.push_back(DataSet()->RowValue(record, *f));
    return key;
  }

  bool HasKey(int record, const TcxKeyValues& key) {
    const auto& fields = KeyFields();
    for (size_t i = 0; i < fields.size(); ++i)
      if (!(DataSet()->RowValue(record, *fields[i]) == key[i])) return false;
    return true;
  }

  int FindByKey(const TcxKeyValues& key) {
    const auto& fields = KeyFields();
    if (fields.empty() || fields.size() != key.size()) return -1;
    const int n = RecordCount();
    if (keyMapRecords != n) {
      keyMap.clear();
      keyMap.reserve(n);
      for (int r = 0; r < n; ++r) keyMap.emplace(Key(r), r);  // the first record of a key wins
      keyMapRecords = n;
    }
    auto it = keyMap.find(key);
    if (it == keyMap.end()) return -1;
    if (HasKey(it->second, key)) return it->second;
    // The rows changed under the map without a word: made again once.
    KeysChanged();
    return FindByKey(key);
  }

  // ---- rows ---------------------------------------------------------------------------------------
  // The identity of a row across a rebuild: a group by its values from the outermost level, a data
  // row by its key (or its record index without key fields).
  struct RowId {
    bool group = false;
    std::vector<core::Variant> path;  // group values; a data row's key
    int record = -1;
    bool operator<(const RowId& o) const {
      if (group != o.group) return group < o.group;
      if (path.size() != o.path.size()) return path.size() < o.path.size();
      for (size_t i = 0; i < path.size(); ++i)
        if (int c = CompareValues(path[i], o.path[i])) return c < 0;
      return record < o.record;
    }
  };

  RowId IdOf(const TcxCustomGridRow* row) {
    RowId id;
    if (!row->IsData()) {
      id.group = true;
      for (auto* g = static_cast<const TcxGridGroupRow*>(row); g; g = g->parent_) id.path.insert(id.path.begin(), g->GroupValue());
      return id;
    }
    int rec = row->RecordIndex();
    id.path = Key(rec);
    if (id.path.empty()) id.record = rec;
    return id;
  }

  TcxCustomGridRow* Find(const RowId& id) {
    if (id.group) {
      const std::vector<TcxCustomGridRow*>* level = &top;
      TcxGridGroupRow* found = nullptr;
      for (const core::Variant& value : id.path) {
        found = nullptr;
        for (TcxCustomGridRow* r : *level)
          if (!r->IsData() && CompareValues(static_cast<TcxGridGroupRow*>(r)->GroupValue(), value) == 0) {
            found = static_cast<TcxGridGroupRow*>(r);
            break;
          }
        if (!found) return nullptr;
        level = &found->children_;
      }
      return found;
    }
    int rec = id.path.empty() ? id.record : FindByKey(id.path);
    return rec >= 0 && rec < static_cast<int>(rowOfRecord.size()) ? rowOfRecord[rec] : nullptr;
  }

  void Rebuild(bool reopened) {
    KeysChanged();
    if (!reopened && SameRows()) {
      ClampTop();
      Notify(Change::Rows);
      FollowDataSet();
      return;
    }
    // What survives a change of rows (not a re-open): expanded groups, selection, focus.
    std::vector<RowId> expanded, selection, masters;
    bool hadFocus = focused != nullptr;
    RowId focusId;
    if (!reopened) {
      for (auto& g : groupRows)
        if (g->expanded_) expanded.push_back(IdOf(g.get()));
      for (auto& r : dataRows)
        if (r->detail_) masters.push_back(IdOf(r.get()));
      for (TcxCustomGridRow* r : selected) selection.push_back(IdOf(r));
      if (focused) focusId = IdOf(focused);
    }
    TcxCustomGridRow* oldFocus = focused;
    groupRows.clear();
    dataRows.clear();
    rowOfRecord.clear();
    top.clear();
    list.clear();
    focused = nullptr;
    selected.clear();

    const int n = RecordCount();
    if (n > 0) {
      Build(n);
    } else {
      vals.clear();
      keyVals.clear();
      builtKeys.clear();
    }
    if (!reopened) {
      for (const RowId& id : expanded)
        if (TcxCustomGridRow* r = Find(id); r && !r->IsData()) static_cast<TcxGridGroupRow*>(r)->expanded_ = true;
    }
    RebuildList();
    for (const RowId& id : masters)
      if (TcxCustomGridRow* r = Find(id); r && r->IsData()) LoadDetail(static_cast<TcxGridDataRow*>(r));

    if (!list.empty()) {
      TcxCustomGridRow* want = nullptr;
      if (!reopened && hadFocus && focusId.group) want = Find(focusId);
      if (!want && (reopened ? v->GroupedColumns().empty() : true)) {
        int cur = DataSet()->CurrentRow();
        if (cur >= 0 && cur < n) want = rowOfRecord[cur];
      }
      if (!want) want = list.front();
      if (want->Index() < 0) MakeVisible(want);
      focused = want;
      if (!reopened)
        for (const RowId& id : selection)
          if (TcxCustomGridRow* r = Find(id); r && r->Index() >= 0 && !IsSelected(r)) selected.push_back(r);
      if (!v->OptionsSelection.MultiSelect) selected.assign(1, focused);
      if (reopened) topRow = 0;
    } else {
      topRow = -1;
    }
    ClampTop();
    Notify(Change::Rows);
    // The old row objects are gone: handlers learn of a new focused row with no previous one.
    bool moved = reopened ? focused != nullptr
                          : (hadFocus != (focused != nullptr)) ||
                                (focused && (IdOf(focused) < focusId || focusId < IdOf(focused)));
    if (focused != oldFocus || reopened) Notify(Change::FocusedRow);
    if (moved && v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, nullptr, focused);
  }

  void Build(int n) {
    std::vector<TcxGridColumn*> groups = v->GroupedColumns();
    std::vector<TcxGridColumn*> sorts = v->SortedColumns();
    std::vector<int> order;
    order.reserve(n);
    for (int r = 0; r < n; ++r)
      if (Passes(r)) order.push_back(r);
    n = static_cast<int>(order.size());
    std::vector<TcxGridColumn*> keys = groups;
    keys.insert(keys.end(), sorts.begin(), sorts.end());
    const int all = RecordCount();
    vals.assign(keys.size(), std::vector<core::Variant>(all));
    sortKeys.assign(keys.size(), std::vector<SortKey>(all));
    std::vector<db::TField*> fields = FieldsOf(keys);
    const std::vector<db::TField*>& identity = KeyFields();
    keyVals.assign(identity.size(), std::vector<core::Variant>(all));
    for (int r = 0; r < all; ++r)  // record by record: the dataset keeps the last row it decoded
      for (size_t k = 0; k < identity.size(); ++k) keyVals[k][r] = DataSet()->RowValue(r, *identity[k]);
    for (int r : order)
      for (size_t k = 0; k < keys.size(); ++k) {
        if (fields[k]) vals[k][r] = DataSet()->RowValue(r, *fields[k]);
        sortKeys[k][r] = MakeSortKey(vals[k][r]);
      }
    if (!keys.empty())
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
          int c = CompareKeys(sortKeys[k][a], sortKeys[k][b]);
          if (c == 0) continue;
          return keys[k]->SortOrder() == TcxDataSortOrder::soDescending ? c > 0 : c < 0;
        }
        return false;
      });
    rowOfRecord.assign(all, nullptr);
    top = BuildLevel(groups, 0, order, 0, n, nullptr);
    builtOrders = SortOrders(keys);
    builtKeys = std::move(keys);
    sortKeys.clear();
  }

  std::vector<db::TField*> FieldsOf(const std::vector<TcxGridColumn*>& columns) {
    std::vector<db::TField*> out;
    for (TcxGridColumn* c : columns) out.push_back(DataSet()->FindField(c->FieldName()));
    return out;
  }

  // The rows were built from these values: [grouped, then sorted column][record].
  std::vector<std::vector<core::Variant>> vals;
  std::vector<TcxGridColumn*> builtKeys;
  std::vector<TcxDataSortOrder> builtOrders;
  static std::vector<TcxDataSortOrder> SortOrders(const std::vector<TcxGridColumn*>& columns) {
    std::vector<TcxDataSortOrder> out;
    for (TcxGridColumn* c : columns) out.push_back(c->SortOrder());
    return out;
  }
  std::vector<std::vector<core::Variant>> keyVals;  // [key field][record]: who each record was
  std::vector<std::vector<SortKey>> sortKeys;  // while building

  // A change of rows that leaves every record where it was (a figure of a row posted): the rows
  // stay as they are, with what is open, selected and focused.
  bool SameRows() {
    if (!Open() || RecordCount() != static_cast<int>(rowOfRecord.size()) || (filterActive && !filter.empty()))
      return false;
    for (auto& r : dataRows)
      if (r->detail_) return false;  // the details are read again
    std::vector<TcxGridColumn*> keys = v->GroupedColumns();
    for (TcxGridColumn* c : v->SortedColumns()) keys.push_back(c);
    if (keys != builtKeys || vals.size() != keys.size() || SortOrders(keys) != builtOrders) return false;
    std::vector<db::TField*> fields = FieldsOf(keys);
    const std::vector<db::TField*>& identity = KeyFields();
    if (identity.size() != keyVals.size()) return false;
    auto same = [](const core::Variant& now, const core::Variant& before) {
      return now == before && now.Type() == before.Type();
    };
    const int n = RecordCount();
    for (int r = 0; r < n; ++r) {
      for (size_t k = 0; k < identity.size(); ++k)
        if (!same(DataSet()->RowValue(r, *identity[k]), keyVals[k][r])) return false;
      if (!rowOfRecord[r]) return false;  // left out by a filter when built
      for (size_t k = 0; k < keys.size(); ++k)
        if (!same(fields[k] ? DataSet()->RowValue(r, *fields[k]) : core::Variant(), vals[k][r])) return false;
    }
    return true;
  }

  std::vector<TcxCustomGridRow*> BuildLevel(const std::vector<TcxGridColumn*>& groups, size_t level,
                                             const std::vector<int>& order, int from, int to,
                                             TcxGridGroupRow* parent) {
    std::vector<TcxCustomGridRow*> out;
    if (level == groups.size()) {
      for (int i = from; i < to; ++i) {
        dataRows.emplace_back(new TcxGridDataRow(v, static_cast<int>(level), order[i]));
        TcxGridDataRow* row = dataRows.back().get();
        row->parent_ = parent;
        rowOfRecord[order[i]] = row;
        out.push_back(row);
      }
      return out;
    }
    TcxGridColumn* col = groups[level];
    const auto& gv = vals[level];
    const auto& gk = sortKeys[level];
    int i = from;
    while (i < to) {
      const core::Variant& value = gv[order[i]];
      int j = i + 1;
      while (j < to && CompareKeys(gk[order[j]], gk[order[i]]) == 0) ++j;
      groupRows.emplace_back(new TcxGridGroupRow(v, static_cast<int>(level), col, value));
      TcxGridGroupRow* g = groupRows.back().get();
      g->parent_ = parent;
      g->records_.assign(order.begin() + i, order.begin() + j);
      g->children_ = BuildLevel(groups, level + 1, order, i, j, g);
      out.push_back(g);
      i = j;
    }
    return out;
  }

  // Expanding only adds rows: the list is made again when it is next read, so opening many groups
  // in a row (a state keeper's restore) lists the rows once.
  void ListGrew() {
    listStale = true;
    Notify(Change::Rows);
  }
  void EnsureList() {
    if (listStale) RebuildList();
  }

  void RebuildList() {
    listStale = false;
    linesValid = false;
    for (auto& g : groupRows) g->index_ = -1;
    for (auto& r : dataRows) r->index_ = -1;
    list.clear();
    std::function<void(const std::vector<TcxCustomGridRow*>&)> walk = [&](const std::vector<TcxCustomGridRow*>& rows) {
      for (TcxCustomGridRow* r : rows) {
        r->index_ = static_cast<int>(list.size());
        list.push_back(r);
        if (!r->IsData()) {
          auto* g = static_cast<TcxGridGroupRow*>(r);
          if (g->expanded_) walk(g->children_);
        }
      }
    };
    walk(top);
  }

  // The list changed by expanding or collapsing: hidden rows leave the selection, a hidden focus
  // goes to the group row that now holds it.
  void ListChanged() {
    RebuildList();
    selected.erase(std::remove_if(selected.begin(), selected.end(), [](TcxCustomGridRow* r) { return r->Index() < 0; }),
                   selected.end());
    TcxCustomGridRow* prev = nullptr;
    if (focused && focused->Index() < 0) {
      prev = focused;
      TcxCustomGridRow* r = focused;
      while (r && r->Index() < 0) r = r->parent_;
      focused = r;
      if (!v->OptionsSelection.MultiSelect && focused) selected.assign(1, focused);
      Notify(Change::FocusedRow);
    }
    ClampTop();
    Notify(Change::Rows);
    if (prev && v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, prev, focused);
  }

  static TcxGridSummaryItem* AddSummary(std::vector<std::unique_ptr<TcxGridSummaryItem>>& items, TcxSummaryKind kind,
                                        std::string fieldName, std::string format, TcxGridColumn* column) {
    items.emplace_back(new TcxGridSummaryItem);
    TcxGridSummaryItem* i = items.back().get();
    i->Kind = kind;
    i->FieldName = std::move(fieldName);
    i->Format = std::move(format);
    i->Column = column;
    i->index_ = static_cast<int>(items.size()) - 1;
    return i;
  }

  // Expands or collapses the group rows among `rows` (with `deep`, every group below them too);
  // true when any of them changed.
  static bool SetGroupsExpanded(const std::vector<TcxCustomGridRow*>& rows, bool expanded, bool deep) {
    bool changed = false;
    for (TcxCustomGridRow* r : rows)
      if (!r->IsData()) changed |= SetGroupExpanded(static_cast<TcxGridGroupRow*>(r), expanded, deep);
    return changed;
  }
  static bool SetGroupExpanded(TcxGridGroupRow* g, bool expanded, bool deep) {
    bool changed = g->expanded_ != expanded;
    g->expanded_ = expanded;
    if (deep) changed |= SetGroupsExpanded(g->children_, expanded, true);
    return changed;
  }

  void MakeVisible(TcxCustomGridRow* row) {
    bool changed = false;
    for (TcxGridGroupRow* g = row->parent_; g; g = g->parent_)
      if (!g->expanded_) {
        g->expanded_ = true;
        changed = true;
      }
    if (changed) ListGrew();
  }

  void ClampTop() {
    EnsureList();
    if (list.empty()) topRow = -1;
    else topRow = std::clamp(topRow, 0, static_cast<int>(list.size()) - 1);
  }

  bool IsSelected(const TcxCustomGridRow* r) const {
    return std::find(selected.begin(), selected.end(), r) != selected.end();
  }

  // ---- details -----------------------------------------------------------------------------------
  TcxGridTableView* DetailView() const {
    TcxGridLevel* l = v->level_;
    return l && !l->children_.empty() ? l->children_.front()->view_ : nullptr;
  }

  static std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> out;
    for (const std::string& n : core::Split(list, ';'))
      if (!core::Trim(n).empty()) out.push_back(core::Trim(n));
    return out;
  }

  void LoadDetail(TcxGridDataRow* row) {
    TcxGridTableView* dv = DetailView();
    if (!dv || !Open()) return;
    Impl& dd = *dv->d_;
    std::vector<std::string> detailKeys = Names(dd.detailKeyFieldNames);
    std::vector<std::string> masterKeys = Names(dd.masterKeyFieldNames);
    if (masterKeys.empty()) masterKeys = detailKeys;
    std::vector<core::Variant> key;
    for (size_t i = 0; i < masterKeys.size() && i < detailKeys.size(); ++i) {
      db::TField* f = DataSet()->FindField(masterKeys[i]);
      key.push_back(f ? DataSet()->RowValue(row->RecordIndex(), *f) : core::Variant());
    }
    db::TDataSet* ds = dd.DataSet();
    if (!ds) return;
    if (dd.detailInSQL) {
      if (auto* q = dynamic_cast<db::TQuery*>(ds)) {
        q->Close();
        for (size_t i = 0; i < key.size(); ++i) q->ParamByName(detailKeys[i]).SetValue(key[i]);
        q->Open();
      }
    } else if (!ds->Active()) {
      ds->Open();
    }
    auto detail = std::make_unique<TcxGridDetail>();
    detail->view_ = dv;
    std::vector<db::TField*> keyFields;
    for (size_t i = 0; i < key.size(); ++i) keyFields.push_back(ds->FindField(detailKeys[i]));
    for (int r : dd.AllRecords()) {
      bool match = true;
      if (!dd.detailInSQL)
        for (size_t i = 0; i < keyFields.size() && match; ++i)
          match = keyFields[i] && ds->RowValue(r, *keyFields[i]) == key[i];
      if (!match) continue;
      std::vector<core::Variant> values;
      std::vector<std::string> texts;
      for (TcxGridColumn* c : dv->columns_) {
        values.push_back(dd.Value(r, c));
        texts.push_back(dd.Text(r, c));
      }
      detail->values_.push_back(std::move(values));
      detail->texts_.push_back(std::move(texts));
    }
    row->detail_ = std::move(detail);
  }

  // ---- focus -------------------------------------------------------------------------------------
  // A focus change through the view: OnCanFocusRecord, then the dataset follows a data row.
  bool FocusRow(TcxCustomGridRow* row, bool byUser) {
    if (row && row->Index() < 0) MakeVisible(row);
    if (row == focused) {
      if (row && (byUser || !v->OptionsSelection.MultiSelect) && !(selected.size() == 1 && selected[0] == row)) {
        selected.assign(1, row);
        SelectionChanged();
      }
      return true;
    }
    if (row && v->OnCanFocusRecord) {
      bool allow = true;
      v->OnCanFocusRecord(v, row, allow);
      if (!allow) return false;
    }
    TcxCustomGridRow* prev = focused;
    auto prevSelected = selected;
    focused = row;
    if (row && (byUser || !v->OptionsSelection.MultiSelect)) selected.assign(1, row);
    if (row && row->IsData()) {
      db::TDataSet* ds = DataSet();
      int rec = row->RecordIndex();
      if (ds && rec < ds->RecordCount() && ds->CurrentRow() != rec) {
        moving = true;
        try {
          ds->SetRecNo(rec + 1);
        } catch (...) {
          moving = false;
          focused = prev;
          selected = prevSelected;
          throw;
        }
        moving = false;
      }
    }
    ScrollIntoView();
    Notify(Change::FocusedRow);
    if (selected != prevSelected) SelectionChanged();
    if (v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, prev, focused);
    return true;
  }

  // The dataset moved by itself: the focus follows without asking.
  void FollowDataSet() {
    if (moving || !Open()) return;
    int cur = DataSet()->CurrentRow();
    if (cur < 0 || cur >= static_cast<int>(rowOfRecord.size())) return;
    TcxCustomGridRow* row = rowOfRecord[cur];
    if (!row || row == focused) return;
    if (row->Index() < 0) MakeVisible(row);
    TcxCustomGridRow* prev = focused;
    focused = row;
    if (!v->OptionsSelection.MultiSelect) selected.assign(1, row);
    ScrollIntoView();
    Notify(Change::FocusedRow);
    if (v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, prev, focused);
  }

  void ScrollIntoView() {
    if (focused && focused->Index() >= 0 && (topRow < 0 || focused->Index() < topRow)) topRow = focused->Index();
  }

  void SelectionChanged() {
    Notify(Change::Selection);
    if (v->OnSelectionChanged) v->OnSelectionChanged(v);
  }

  // ---- summaries ---------------------------------------------------------------------------------
  TcxGridColumn* ColumnOf(const TcxGridSummaryItem& item) const {
    return item.Column ? item.Column : v->FindColumnByFieldName(item.FieldName);
  }

  // Several summaries over the same records in one pass (record by record: the dataset keeps
  // the last row it decoded).
  std::vector<core::Variant> Summaries(const std::vector<const TcxGridSummaryItem*>& items,
                                       const std::vector<int>& records) const {
    struct Acc {
      db::TField* f = nullptr;
      bool usable = false;
      double sum = 0;
      int64_t count = 0;
      core::Variant best;
    };
    std::vector<Acc> acc(items.size());
    std::vector<core::Variant> out(items.size());
    if (!Open()) {
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->Kind == TcxSummaryKind::skCount) out[i] = core::Variant(0);
      return out;
    }
    for (size_t i = 0; i < items.size(); ++i) {
      const TcxGridSummaryItem& item = *items[i];
      acc[i].f = item.FieldName.empty() ? nullptr : DataSet()->FindField(item.FieldName);
      acc[i].usable = item.FieldName.empty() ? item.Kind == TcxSummaryKind::skCount : acc[i].f != nullptr;
    }
    for (int r : records)
      for (size_t i = 0; i < items.size(); ++i) {
        Acc& a = acc[i];
        if (!a.usable) continue;
        const TcxSummaryKind kind = items[i]->Kind;
        if (!a.f) {
          ++a.count;
          continue;
        }
        core::Variant value = DataSet()->RowValue(r, *a.f);
        if (value.IsNull()) continue;
        ++a.count;
        if (kind == TcxSummaryKind::skSum || kind == TcxSummaryKind::skAverage) a.sum += value.AsFloat();
        else if ((kind == TcxSummaryKind::skMin || kind == TcxSummaryKind::skMax) &&
                 (a.best.IsNull() ||
                  (kind == TcxSummaryKind::skMin ? CompareValues(value, a.best) < 0 : CompareValues(value, a.best) > 0)))
          a.best = std::move(value);
      }
    for (size_t i = 0; i < items.size(); ++i) {
      const Acc& a = acc[i];
      switch (items[i]->Kind) {
        case TcxSummaryKind::skCount: out[i] = a.usable ? core::Variant(a.count) : core::Variant(); break;
        case TcxSummaryKind::skSum: out[i] = a.count ? core::Variant(a.sum) : core::Variant(); break;
        case TcxSummaryKind::skAverage: out[i] = a.count ? core::Variant(a.sum / a.count) : core::Variant(); break;
        case TcxSummaryKind::skMin:
        case TcxSummaryKind::skMax: out[i] = a.best; break;
        case TcxSummaryKind::skNone: break;
      }
    }
    return out;
  }

  core::Variant Summary(const TcxGridSummaryItem& item, const std::vector<int>& records) const {
    return Summaries({&item}, records).front();
  }

  std::string SummaryText(TcxGridSummaryItem& item, const core::Variant& value, bool footer) const {
    std::string text = FormatWith(item.Format, value);
    if (item.OnGetText) item.OnGetText(item, value, footer, text);
    return text;
  }

  std::vector<int> AllRecords() const {
    std::vector<int> all;
    std::function<void(const std::vector<TcxCustomGridRow*>&)> walk = [&](const std::vector<TcxCustomGridRow*>& rows) {
      for (TcxCustomGridRow* r : rows) {
        if (r->IsData()) all.push_back(r->RecordIndex());
        else walk(static_cast<TcxGridGroupRow*>(r)->children_);
      }
    };
    walk(top);
    return all;
  }
};

// ---- columns -------------------------------------------------------------------------------------
TcxGridColumn::TcxGridColumn(TComponent* owner, TcxGridTableView* view) : TComponent(owner), view_(view) {
  if (view_) view_->columns_.push_back(this);
}

TcxGridColumn::~TcxGridColumn() {
  if (!view_) return;
  auto& cols = view_->columns_;
  cols.erase(std::remove(cols.begin(), cols.end(), this), cols.end());
  auto& d = *view_->d_;
  if (d.focusedColumn == this) d.focusedColumn = nullptr;
  if (d.selFrom == this || d.selTo == this) d.selFrom = d.selTo = nullptr;
  d.filter.erase(std::remove_if(d.filter.begin(), d.filter.end(), [this](auto& f) { return f.Column == this; }),
                 d.filter.end());
  for (auto* items : {&d.footerItems, &d.groupItems})
    for (auto& i : *items)
      if (i->Column == this) i->Column = nullptr;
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
  if (db::TField* f = Field()) {
    auto t = f->DataType();
    if (f->IsNumeric() || t == db::ftDate || t == db::ftTime || t == db::ftDateTime) return TAlignment::taRightJustify;
  }
  return TAlignment::taLeftJustify;
}

void TcxGridColumn::SetAlignment(TAlignment a) {
  alignmentSet_ = true;
  alignment_ = a;
  if (view_) view_->LayoutChanged();
}

void TcxGridColumn::SetFieldName(std::string name) {
  if (name == fieldName_) return;
  fieldName_ = std::move(name);
  if (!view_) return;
  if (groupIndex_ >= 0 || sortOrder_ != TcxDataSortOrder::soNone) view_->d_->Rebuild(false);
  view_->LayoutChanged();
  view_->d_->Notify(Change::Rows);
}

db::TField* TcxGridColumn::Field() const {
  if (!view_) return nullptr;
  db::TDataSet* ds = view_->DataController().DataSet();
  return ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
}

void TcxGridColumn::SetGroupIndex(int index) {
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
  for (TcxGridColumn* c : view_->columns_)
    if (c->BandIndex() == index_) out.push_back(c);
  return out;
}

// ---- rows ----------------------------------------------------------------------------------------
int TcxCustomGridRow::Index() const {
  view_->d_->EnsureList();
  return index_;
}

bool TcxGridDataRow::IsMaster() const { return view_->d_->DetailView() != nullptr; }

bool TcxCustomGridRow::Expandable() const {
  return !IsData() || static_cast<const TcxGridDataRow*>(this)->IsMaster();
}

bool TcxCustomGridRow::Expanded() const {
  if (IsData()) return static_cast<const TcxGridDataRow*>(this)->detail_ != nullptr;
  return static_cast<const TcxGridGroupRow*>(this)->expanded_;
}

void TcxCustomGridRow::Expand(bool recursive) {
  if (IsData()) {
    auto* row = static_cast<TcxGridDataRow*>(this);
    if (row->detail_ || !row->IsMaster()) return;
    view_->d_->LoadDetail(row);
    view_->d_->Notify(Change::Rows);
    return;
  }
  if (TcxGridTableView::Impl::SetGroupExpanded(static_cast<TcxGridGroupRow*>(this), true, recursive))
    view_->d_->ListGrew();
}

void TcxCustomGridRow::Collapse(bool recursive) {
  if (IsData()) {
    auto* row = static_cast<TcxGridDataRow*>(this);
    if (!row->detail_) return;
    row->detail_.reset();
    view_->d_->Notify(Change::Rows);
    return;
  }
  if (TcxGridTableView::Impl::SetGroupExpanded(static_cast<TcxGridGroupRow*>(this), false, recursive))
    view_->d_->ListChanged();
}

bool TcxCustomGridRow::Selected() const { return view_->d_->IsSelected(this); }

void TcxCustomGridRow::SetSelected(bool s) {
  auto& d = *view_->d_;
  if (s == Selected()) return;
  if (s) {
    if (Index() < 0) d.MakeVisible(this);
    if (!view_->OptionsSelection.MultiSelect) d.selected.clear();
    d.selected.push_back(this);
  } else {
    d.selected.erase(std::remove(d.selected.begin(), d.selected.end(), this), d.selected.end());
  }
  d.SelectionChanged();
}

bool TcxCustomGridRow::Focused() const { return view_->d_->focused == this; }

void TcxCustomGridRow::SetFocused(bool f) {
  if (f) view_->d_->FocusRow(this, false);
  else if (Focused()) view_->d_->FocusRow(nullptr, false);
}

core::Variant TcxCustomGridRow::Values(int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= view_->ColumnCount()) return {};
  TcxGridColumn* c = view_->Columns(columnIndex);
  if (!IsData() && static_cast<const TcxGridGroupRow*>(this)->GroupedColumn() != c) return {};
  return view_->d_->Value(RecordIndex(), c);
}

std::string TcxCustomGridRow::DisplayTexts(int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= view_->ColumnCount()) return {};
  TcxGridColumn* c = view_->Columns(columnIndex);
  if (!IsData() && static_cast<const TcxGridGroupRow*>(this)->GroupedColumn() != c) return {};
  return view_->d_->Text(RecordIndex(), c);
}

std::string TcxGridGroupRow::DisplayText() const {
  std::string text = (column_ ? column_->Caption() : std::string()) + ": " +
                     (column_ ? view_->d_->Text(RecordIndex(), column_) : std::string());
  auto& d = *view_->d_;
  for (auto& item : d.groupItems)
    if (item->Position == TcxSummaryPosition::spGroup) {
      std::string s = d.SummaryText(*item, d.Summary(*item, records_), false);
      if (!s.empty()) text += " " + s;
    }
  return text;
}

// ---- the view ------------------------------------------------------------------------------------
TcxGridTableView::TcxGridTableView(TComponent* owner) : TComponent(owner), d_(new Impl(this)) {
  dataController_.v_ = this;
  viewData_.v_ = this;
  controller_.v_ = this;
}

TcxGridTableView::~TcxGridTableView() {
  for (TcxGridColumn* c : columns_) c->view_ = nullptr;
  columns_.clear();
  if (level_) level_->view_ = nullptr;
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
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->GroupIndex() < b->GroupIndex(); });
  return out;
}

std::vector<TcxGridColumn*> TcxGridTableView::SortedColumns() const {
  std::vector<TcxGridColumn*> out;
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

// ---- data controller -----------------------------------------------------------------------------
db::TDataSource* TcxGridTableView::DataControllerT::DataSource() const { return v_->d_->link.DataSource(); }
void TcxGridTableView::DataControllerT::SetDataSource(db::TDataSource* source) {
  if (source == DataSource()) return;
  v_->d_->link.SetDataSource(source);
  v_->d_->Rebuild(true);
}
db::TDataSet* TcxGridTableView::DataControllerT::DataSet() const { return v_->d_->DataSet(); }
const std::string& TcxGridTableView::DataControllerT::KeyFieldNames() const { return v_->d_->keyFieldNames; }
void TcxGridTableView::DataControllerT::SetKeyFieldNames(std::string names) {
  v_->d_->keyFieldNames = std::move(names);
  v_->d_->KeysChanged();
}
int TcxGridTableView::DataControllerT::RecordCount() const { return v_->d_->RecordCount(); }
core::Variant TcxGridTableView::DataControllerT::Values(int recordIndex, int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= v_->ColumnCount()) return {};
  return v_->d_->Value(recordIndex, v_->Columns(columnIndex));
}
std::string TcxGridTableView::DataControllerT::DisplayTexts(int recordIndex, int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= v_->ColumnCount()) return {};
  return v_->d_->Text(recordIndex, v_->Columns(columnIndex));
}
core::Variant TcxGridTableView::DataControllerT::FieldValue(int recordIndex, std::string_view fieldName) const {
  auto& d = *v_->d_;
  if (!d.Open() || recordIndex < 0 || recordIndex >= d.RecordCount()) return {};
  db::TField* f = d.DataSet()->FindField(fieldName);
  return f ? d.DataSet()->RowValue(recordIndex, *f) : core::Variant();
}
TcxKeyValues TcxGridTableView::DataControllerT::KeyValues(int recordIndex) const { return v_->d_->Key(recordIndex); }
int TcxGridTableView::DataControllerT::FindRecordIndexByKey(const TcxKeyValues& key) const {
  return v_->d_->FindByKey(key);
}
int TcxGridTableView::DataControllerT::FocusedRecordIndex() const { return v_->Controller().FocusedRecordIndex(); }
int TcxGridTableView::DataControllerT::FocusedRowIndex() const { return v_->Controller().FocusedRowIndex(); }
void TcxGridTableView::DataControllerT::SetFocusedRowIndex(int index) { v_->Controller().SetFocusedRowIndex(index); }
void TcxGridTableView::DataControllerT::FullExpand() { v_->ViewData().Expand(true); }
void TcxGridTableView::DataControllerT::FullCollapse() { v_->ViewData().Collapse(true); }
void TcxGridTableView::DataControllerT::AddFilter(TcxGridColumn* column, TcxFilterOperator op, core::Variant value) {
  if (!column || column->GridView() != v_) return;
  v_->d_->filter.push_back({column, op, std::move(value)});
  v_->d_->Rebuild(false);
}
void TcxGridTableView::DataControllerT::ClearFilter() {
  if (v_->d_->filter.empty()) return;
  v_->d_->filter.clear();
  v_->d_->Rebuild(false);
}
bool TcxGridTableView::DataControllerT::FilterActive() const { return v_->d_->filterActive && !v_->d_->filter.empty(); }
void TcxGridTableView::DataControllerT::SetFilterActive(bool active) {
  if (active == v_->d_->filterActive) return;
  v_->d_->filterActive = active;
  v_->d_->Rebuild(false);
}
const std::vector<TcxFilterItem>& TcxGridTableView::DataControllerT::FilterItems() const { return v_->d_->filter; }
std::vector<int> TcxGridTableView::DataControllerT::FilteredRecordIndexes() const { return v_->d_->AllRecords(); }

const std::string& TcxGridTableView::DataControllerT::DetailKeyFieldNames() const {
  return v_->d_->detailKeyFieldNames;
}
void TcxGridTableView::DataControllerT::SetDetailKeyFieldNames(std::string names) {
  v_->d_->detailKeyFieldNames = std::move(names);
}
const std::string& TcxGridTableView::DataControllerT::MasterKeyFieldNames() const {
  return v_->d_->masterKeyFieldNames;
}
void TcxGridTableView::DataControllerT::SetMasterKeyFieldNames(std::string names) {
  v_->d_->masterKeyFieldNames = std::move(names);
}
bool TcxGridTableView::DataControllerT::DetailInSQLMode() const { return v_->d_->detailInSQL; }
void TcxGridTableView::DataControllerT::SetDetailInSQLMode(bool on) { v_->d_->detailInSQL = on; }
void TcxGridTableView::DataControllerT::BeginUpdate() { ++v_->d_->lock; }
void TcxGridTableView::DataControllerT::EndUpdate() {
  auto& d = *v_->d_;
  if (d.lock == 0 || --d.lock > 0) return;
  auto pending = std::move(d.pending);
  d.pending.clear();
  for (Change c : pending) v_->Changed(c);
}
bool TcxGridTableView::DataControllerT::Locked() const { return v_->d_->lock > 0; }

TcxGridSummaryItem* TcxGridTableView::DataControllerT::AddFooterSummary(TcxSummaryKind kind, std::string fieldName,
                                                                        std::string format, TcxGridColumn* column) {
  TcxGridSummaryItem* i = Impl::AddSummary(v_->d_->footerItems, kind, std::move(fieldName), std::move(format), column);
  v_->d_->Notify(Change::Rows);
  return i;
}
TcxGridSummaryItem* TcxGridTableView::DataControllerT::AddGroupSummary(TcxSummaryKind kind, std::string fieldName,
                                                                       std::string format, TcxGridColumn* column,
                                                                       TcxSummaryPosition position) {
  TcxGridSummaryItem* i = Impl::AddSummary(v_->d_->groupItems, kind, std::move(fieldName), std::move(format), column);
  i->Position = position;
  v_->d_->Notify(Change::Rows);
  return i;
}
int TcxGridTableView::DataControllerT::FooterSummaryCount() const {
  return static_cast<int>(v_->d_->footerItems.size());
}
TcxGridSummaryItem* TcxGridTableView::DataControllerT::FooterSummaryItems(int index) const {
  return v_->d_->footerItems.at(index).get();
}
int TcxGridTableView::DataControllerT::GroupSummaryCount() const { return static_cast<int>(v_->d_->groupItems.size()); }
TcxGridSummaryItem* TcxGridTableView::DataControllerT::DefaultGroupSummaryItems(int index) const {
  return v_->d_->groupItems.at(index).get();
}
core::Variant TcxGridTableView::DataControllerT::FooterSummaryValue(int index) const {
  auto& d = *v_->d_;
  return d.Summary(*d.footerItems.at(index), d.AllRecords());
}
std::string TcxGridTableView::DataControllerT::FooterSummaryText(int index) const {
  auto& d = *v_->d_;
  TcxGridSummaryItem& item = *d.footerItems.at(index);
  return d.SummaryText(item, d.Summary(item, d.AllRecords()), true);
}
core::Variant TcxGridTableView::DataControllerT::GroupSummaryValue(const TcxGridGroupRow& row, int index) const {
  auto& d = *v_->d_;
  return d.Summary(*d.groupItems.at(index), row.RecordIndexes());
}
std::string TcxGridTableView::DataControllerT::GroupSummaryText(const TcxGridGroupRow& row, int index) const {
  auto& d = *v_->d_;
  TcxGridSummaryItem& item = *d.groupItems.at(index);
  return d.SummaryText(item, d.Summary(item, row.RecordIndexes()), false);
}

// ---- view data -----------------------------------------------------------------------------------
int TcxGridTableView::ViewDataT::RowCount() const {
  v_->d_->EnsureList();
  return static_cast<int>(v_->d_->list.size());
}
TcxCustomGridRow* TcxGridTableView::ViewDataT::Rows(int index) const {
  v_->d_->EnsureList();
  auto& list = v_->d_->list;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}
int TcxGridTableView::ViewDataT::RecordCount() const { return v_->d_->RecordCount(); }
void TcxGridTableView::ViewDataT::Expand(bool recursive) {
  auto& d = *v_->d_;
  bool changed = Impl::SetGroupsExpanded(d.top, true, recursive);
  if (recursive && d.DetailView())
    for (auto& r : d.dataRows)
      if (!r->detail_) {
        d.LoadDetail(r.get());
        changed = true;
      }
  if (changed) d.ListGrew();
}
void TcxGridTableView::ViewDataT::Collapse(bool recursive) {
  auto& d = *v_->d_;
  bool changed = Impl::SetGroupsExpanded(d.top, false, recursive);
  if (recursive)
    for (auto& r : d.dataRows)
      if (r->detail_) {
        r->detail_.reset();
        changed = true;
      }
  if (changed) d.ListChanged();
}
TcxGridDataRow* TcxGridTableView::ViewDataT::RowOfRecord(int recordIndex) const {
  auto& r = v_->d_->rowOfRecord;
  return recordIndex >= 0 && recordIndex < static_cast<int>(r.size()) ? r[recordIndex] : nullptr;
}

// ---- controller ----------------------------------------------------------------------------------
TcxCustomGridRow* TcxGridTableView::ControllerT::FocusedRow() const { return v_->d_->focused; }
void TcxGridTableView::ControllerT::SetFocusedRow(TcxCustomGridRow* row) {
  if (row && row->GridView() != v_) return;
  v_->d_->FocusRow(row, false);
}
int TcxGridTableView::ControllerT::FocusedRowIndex() const {
  return v_->d_->focused ? v_->d_->focused->Index() : -1;
}
void TcxGridTableView::ControllerT::SetFocusedRowIndex(int index) { SetFocusedRow(v_->ViewData().Rows(index)); }
int TcxGridTableView::ControllerT::FocusedRecordIndex() const {
  return v_->d_->focused ? v_->d_->focused->RecordIndex() : -1;
}
TcxGridColumn* TcxGridTableView::ControllerT::FocusedColumn() const { return v_->d_->focusedColumn; }
void TcxGridTableView::ControllerT::SetFocusedColumn(TcxGridColumn* column) {
  if (column && column->GridView() != v_) return;
  if (column == v_->d_->focusedColumn) return;
  TcxGridColumn* previous = v_->d_->focusedColumn;
  v_->d_->focusedColumn = column;
  v_->d_->Notify(Change::FocusedRow);
  if (v_->OnFocusedItemChanged) v_->OnFocusedItemChanged(v_, previous, column);
}
int TcxGridTableView::ControllerT::SelectedRowCount() const { return static_cast<int>(v_->d_->selected.size()); }
TcxCustomGridRow* TcxGridTableView::ControllerT::SelectedRows(int index) const { return v_->d_->selected.at(index); }
void TcxGridTableView::ControllerT::ClearSelection() {
  if (v_->d_->selected.empty()) return;
  v_->d_->selected.clear();
  v_->d_->SelectionChanged();
}
void TcxGridTableView::ControllerT::SelectAll() {
  auto& d = *v_->d_;
  if (!v_->OptionsSelection.MultiSelect) return;
  d.EnsureList();
  d.selected = d.list;
  d.SelectionChanged();
}
int TcxGridTableView::ControllerT::SelectedColumnCount() const {
  auto& d = *v_->d_;
  if (!d.selFrom || !d.selTo) return 0;
  int a = d.selFrom->VisibleIndex(), b = d.selTo->VisibleIndex();
  if (a < 0 || b < 0) return 0;
  return std::abs(b - a) + 1;
}
TcxGridColumn* TcxGridTableView::ControllerT::SelectedColumns(int index) const {
  auto& d = *v_->d_;
  int a = d.selFrom->VisibleIndex(), b = d.selTo->VisibleIndex();
  return v_->VisibleColumns().at(std::min(a, b) + index);
}
void TcxGridTableView::ControllerT::SelectColumns(TcxGridColumn* from, TcxGridColumn* to) {
  auto& sel = v_->OptionsSelection;
  if (!sel.CellSelect || !sel.CellMultiSelect || !from || !to) return;
  v_->d_->selFrom = from;
  v_->d_->selTo = to;
  v_->d_->SelectionChanged();
}
void TcxGridTableView::ControllerT::ClearColumnSelection() {
  if (!v_->d_->selFrom) return;
  v_->d_->selFrom = v_->d_->selTo = nullptr;
  v_->d_->SelectionChanged();
}
int TcxGridTableView::ControllerT::TopRowIndex() const { return v_->d_->topRow; }
void TcxGridTableView::ControllerT::SetTopRowIndex(int index) {
  auto& d = *v_->d_;
  int old = d.topRow;
  d.topRow = index;
  d.ClampTop();
  if (d.topRow != old) d.Notify(Change::Rows);
}
void TcxGridTableView::ControllerT::GoToFirst() { SetFocusedRowIndex(0); }
void TcxGridTableView::ControllerT::GoToLast() { SetFocusedRowIndex(v_->ViewData().RowCount() - 1); }
void TcxGridTableView::ControllerT::GoToNext() {
  int i = FocusedRowIndex();
  if (i + 1 < v_->ViewData().RowCount()) SetFocusedRowIndex(i + 1);
}
void TcxGridTableView::ControllerT::GoToPrev() {
  int i = FocusedRowIndex();
  if (i > 0) SetFocusedRowIndex(i - 1);
}

// ---- appearance ----------------------------------------------------------------------------------
TcxCellAppearance TcxGridTableView::CellAppearance(int rowIndex, int columnIndex) const {
  auto* self = const_cast<TcxGridTableView*>(this);
  TcxCellAppearance a;
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row || columnIndex < 0 || columnIndex >= ColumnCount()) return a;
  TcxGridColumn* col = columns_[columnIndex];
  auto apply = [&a](const TcxStyle* s) {
    if (!TcxStyle::Alive(s)) return;
    if (s->Color != clDefault) a.background = s->Color;
    if (s->TextColor != clDefault) a.textColor = s->TextColor;
    if (s->FontStyleSet) a.fontStyle = s->FontStyle;
  };
  bool selected = row->Selected();
  TcxGridCellInfo cell;
  cell.Row = row;
  cell.Column = col;
  cell.RecordIndex = row->RecordIndex();
  cell.Selected = selected;
  cell.Focused = row->Focused();
  if (row->IsData()) {
    cell.Value = d_->Value(row->RecordIndex(), col);
    cell.Text = d_->Text(row->RecordIndex(), col);
    apply(Styles.Content);
    apply(rowIndex % 2 == 0 ? Styles.ContentEven : Styles.ContentOdd);
    apply(col->ContentStyle);
    if (Styles.OnGetContentStyle) {
      TcxStyle* s = nullptr;
      Styles.OnGetContentStyle(self, row, col, s);
      apply(s);
    }
    if (col->Properties().Kind == TcxPropertiesKind::pkCheckBox) {
      const auto& p = col->Properties();
      if (cell.Value.IsNull())
        a.checkState = p.NullStyle == TcxCheckBoxNullValueShowingStyle::nssUnchecked ? 0 : 2;
      else if (SameAsText(cell.Value, p.ValueChecked)) a.checkState = 1;
      else if (SameAsText(cell.Value, p.ValueUnchecked)) a.checkState = 0;
      else a.checkState = 2;
    }
  } else {
    cell.Value = row->Values(columnIndex);
    cell.Text = static_cast<TcxGridGroupRow*>(row)->DisplayText();
    apply(Styles.Group);
  }
  if (selected) {
    if (TcxStyle::Alive(Styles.Selection)) apply(Styles.Selection);
    else {
      a.background = clHighlight;
      a.textColor = clHighlightText;
    }
  }
  a.text = cell.Text;
  if (row->IsData() && OnCustomDrawCell) {
    TcxCanvas canvas;
    canvas.Font.Color = a.textColor;
    canvas.Font.Style = a.fontStyle;
    canvas.Brush.Color = a.background;
    bool done = false;
    OnCustomDrawCell(self, canvas, cell, done);
    a.textColor = canvas.Font.Color;
    a.fontStyle = canvas.Font.Style;
    a.background = canvas.Brush.Color;
    a.filled = canvas.Filled();
    a.done = done;
  }
  return a;
}

// ---- the lines shown -------------------------------------------------------------------------------
void TcxGridTableView::AppendLines(const std::vector<TcxCustomGridRow*>& rows, bool groupFooters,
                                   std::vector<Line>& out) const {
  const auto mode = OptionsView.GroupFooters;
  for (TcxCustomGridRow* row : rows) {
    out.push_back(Line{Line::Row, row, -1});
    if (!row->IsData()) {
      auto* g = static_cast<TcxGridGroupRow*>(row);
      if (g->expanded_) AppendLines(g->children_, groupFooters, out);
      if (groupFooters && (mode == TcxGridGroupFootersMode::gfAlwaysVisible ||
                           (mode == TcxGridGroupFootersMode::gfVisibleWhenExpanded && g->expanded_)))
        out.push_back(Line{Line::GroupFooter, row, -1});
    } else if (const TcxGridDetail* det = static_cast<TcxGridDataRow*>(row)->detail_.get()) {
      for (int k = 0; k < det->RecordCount(); ++k) out.push_back(Line{Line::Detail, row, k});
    }
  }
}

const std::vector<TcxGridTableView::Line>& TcxGridTableView::Lines() const {
  Impl& d = *d_;
  d.EnsureList();
  bool groupFooters = std::any_of(d.groupItems.begin(), d.groupItems.end(),
                                  [](auto& i) { return i->Position == TcxSummaryPosition::spFooter; });
  auto madeFor = std::make_tuple(OptionsView.Footer, OptionsView.GroupFooters, groupFooters);
  if (d.linesValid && d.linesMadeFor == madeFor) return d.lines;
  d.lines.clear();
  AppendLines(d.top, groupFooters, d.lines);
  if (OptionsView.Footer) d.lines.push_back(Line{Line::Footer, nullptr, -1});
  d.lineOfRow.assign(d.list.size(), -1);
  for (size_t i = 0; i < d.lines.size(); ++i)
    if (d.lines[i].kind == Line::Row) d.lineOfRow[d.lines[i].row->index_] = static_cast<int>(i);
  d.linesValid = true;
  d.linesMadeFor = madeFor;
  return d.lines;
}

namespace {
void PlainColours(TGridDisplayRow& r, size_t n) {
  r.textColor.assign(n, clDefault);
  r.background.assign(n, clDefault);
  r.checkState.assign(n, -1);
}
}  // namespace

std::vector<std::string> TcxGridTableView::SummaryCells(const std::vector<TcxGridColumn*>& cols,
                                                        const std::vector<int>& records, bool footer) const {
  std::vector<std::string> cells(cols.size());
  std::vector<const TcxGridSummaryItem*> shown;
  std::vector<size_t> where;
  for (auto& item : footer ? d_->footerItems : d_->groupItems) {
    if (!footer && item->Position != TcxSummaryPosition::spFooter) continue;
    auto it = std::find(cols.begin(), cols.end(), d_->ColumnOf(*item));
    if (it == cols.end()) continue;
    shown.push_back(item.get());
    where.push_back(static_cast<size_t>(it - cols.begin()));
  }
  std::vector<core::Variant> values = d_->Summaries(shown, records);
  for (size_t k = 0; k < shown.size(); ++k) {
    auto* item = const_cast<TcxGridSummaryItem*>(shown[k]);
    std::string text = d_->SummaryText(*item, values[k], footer);
    std::string& cell = cells[where[k]];
    cell += (cell.empty() || text.empty() ? "" : " ") + text;
  }
  return cells;
}

TGridDisplayRow TcxGridTableView::FormatLine(const Line& line, const std::vector<TcxGridColumn*>& cols,
                                             bool firstShown) const {
  TGridDisplayRow r;
  if (line.kind == Line::Footer) {
    r.kind = TGridDisplayRow::Footer;
    r.cells = SummaryCells(cols, d_->AllRecords(), true);
    PlainColours(r, cols.size());
    return r;
  }
  TcxCustomGridRow* row = line.row;
  if (line.kind == Line::GroupFooter) {
    r.kind = TGridDisplayRow::GroupFooter;
    r.level = row->Level();
    r.cells = SummaryCells(cols, static_cast<TcxGridGroupRow*>(row)->records_, false);
    PlainColours(r, cols.size());
    return r;
  }
  if (line.kind == Line::Detail) {
    const TcxGridDetail& det = *static_cast<TcxGridDataRow*>(row)->detail_;
    TcxGridTableView* dv = det.GridView();
    auto dcols = dv->VisibleColumns();
    r.detail = true;
    r.level = row->Level() + 1;
    if (line.detail == 0 || firstShown) r.detailColumns = dv->ColumnInfos();
    for (TcxGridColumn* c : dcols) r.cells.push_back(det.DisplayTexts(line.detail, c->Index()));
    PlainColours(r, dcols.size());
    return r;
  }
  r.level = row->Level();
  r.focused = row->Focused();
  r.selected = row->Selected();
  r.row = row->Index();
  if (!row->IsData()) {
    auto* g = static_cast<TcxGridGroupRow*>(row);
    r.kind = TGridDisplayRow::Group;
    r.expanded = g->expanded_;
    r.cells = {g->DisplayText()};
    PlainColours(r, 1);
    return r;
  }
  r.kind = TGridDisplayRow::Data;
  r.record = row->RecordIndex();
  const bool ownSelection = r.selected && !TcxStyle::Alive(Styles.Selection);
  const TColor baseText = ownSelection ? clHighlightText : clWindowText;
  const TColor baseBack = ownSelection ? clHighlight : clWindow;
  for (TcxGridColumn* c : cols) {
    TcxCellAppearance a;
    try {
      a = CellAppearance(row->Index(), c->Index());
    } catch (...) {
      Application().HandleException(const_cast<TcxGridTableView*>(this));
      a.text = d_->Text(row->RecordIndex(), c);
      a.textColor = baseText;
      a.background = baseBack;
    }
    r.cells.push_back(a.text);
    r.textColor.push_back(a.textColor == baseText ? clDefault : a.textColor);
    r.background.push_back(a.background == baseBack ? clDefault : a.background);
    r.checkState.push_back(a.checkState);
  }
  return r;
}

std::vector<TGridDisplayRow> TcxGridTableView::DisplayRows() const {
  return DisplayRows(0, std::numeric_limits<int>::max());
}

std::vector<TGridDisplayRow> TcxGridTableView::DisplayRows(int first, int count) const {
  std::vector<TGridDisplayRow> out;
  const std::vector<Line>& lines = Lines();
  first = std::max(first, 0);
  const int end = static_cast<int>(std::min<int64_t>(lines.size(), static_cast<int64_t>(first) + std::max(count, 0)));
  if (first >= end) return out;
  const auto cols = VisibleColumns();
  out.reserve(end - first);
  // A callback may change the rows under the loop: the lines are copied first.
  const std::vector<Line> shown(lines.begin() + first, lines.begin() + end);
  for (const Line& line : shown) out.push_back(FormatLine(line, cols, out.empty()));
  return out;
}

int TcxGridTableView::DisplayRowCount() const { return static_cast<int>(Lines().size()); }

int TcxGridTableView::DisplayRowIndex(int rowIndex) const {
  if (rowIndex < 0 || rowIndex >= ViewData().RowCount()) return -1;
  Lines();
  return d_->lineOfRow[rowIndex];
}

// ---- geometry ------------------------------------------------------------------------------------
TcxGridHitTest TcxGridTableView::GetHitTest(int x, int y) const {
  TcxGridHitTest hit;
  if (x < 0 || y < 0) return hit;
  TcxGridColumn* column = nullptr;
  int left = 0;
  for (TcxGridColumn* c : VisibleColumns()) {
    if (x >= left && x < left + c->Width()) {
      column = c;
      break;
    }
    left += c->Width();
  }
  int top = OptionsView.Header ? kcxGridHeaderHeight : 0;
  if (y < top) {
    if (column) {
      hit.kind = TcxGridHitTest::htHeader;
      hit.Column = column;
    }
    return hit;
  }
  int index = std::max(0, Controller().TopRowIndex()) + (y - top) / kcxGridRowHeight;
  TcxCustomGridRow* row = ViewData().Rows(index);
  if (!row) return hit;
  hit.Row = row;
  if (!row->IsData()) hit.kind = TcxGridHitTest::htGroupRow;
  else if (column) {
    hit.kind = TcxGridHitTest::htCell;
    hit.Column = column;
  }
  return hit;
}

bool TcxGridTableView::CellOrigin(int rowIndex, const TcxGridColumn* column, int& x, int& y) const {
  int top = std::max(0, Controller().TopRowIndex());
  if (rowIndex < top || rowIndex >= ViewData().RowCount()) return false;
  x = 0;
  bool found = false;
  for (TcxGridColumn* c : VisibleColumns()) {
    if (c == column) {
      found = true;
      break;
    }
    x += c->Width();
  }
  if (!found) return false;
  y = (OptionsView.Header ? kcxGridHeaderHeight : 0) + (rowIndex - top) * kcxGridRowHeight;
  return true;
}

void TcxGridTableView::UserMouseMove(int x, int y, TShiftState shift) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TcxGridTableView::UserMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---- the user's actions --------------------------------------------------------------------------
void TcxGridTableView::UserClickCell(int rowIndex, TcxGridColumn* column) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row) return;
  if (!d_->FocusRow(row, true)) return;
  if (column && column->GridView() == this && column->Options.Focusing) Controller().SetFocusedColumn(column);
  if (OnCellClick) {
    bool handled = false;
    OnCellClick(this, row, column, handled);
    if (handled) return;
  }
  if (!column || !row->IsData()) return;
  auto& p = column->Properties();
  if (p.Kind == TcxPropertiesKind::pkCheckBox) {
    if (!OptionsData.Editing || !column->Options.Editing || p.ReadOnly) return;
    db::TField* f = column->Field();
    if (!f || f->ReadOnly() || !d_->link.Edit()) return;
    bool checked = SameAsText(f->Value(), p.ValueChecked);
    f->SetValue(checked ? p.ValueUnchecked : p.ValueChecked);
    if (p.OnEditValueChanged) p.OnEditValueChanged(column);
    if (p.ImmediatePost && DataController().DataSet()->State() != db::dsBrowse) DataController().DataSet()->Post();
  } else if (p.Kind == TcxPropertiesKind::pkHyperLink && p.SingleClick && p.OnStartClick) {
    p.OnStartClick(column);
  }
}

bool TcxGridTableView::UserEditCell(int rowIndex, TcxGridColumn* column, const std::string& text) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row || !row->IsData() || !column || column->GridView() != this) return false;
  if (!OptionsData.Editing || !column->Options.Editing || column->Properties().ReadOnly) return false;
  db::TField* f = column->Field();
  if (!f || f->ReadOnly()) return false;
  if (!d_->FocusRow(row, true)) return false;
  if (column->Options.Focusing) Controller().SetFocusedColumn(column);
  if (!d_->link.Edit()) return false;
  if (auto& validate = column->Properties().OnValidate) {
    core::Variant value(text);
    std::string errorText;
    bool error = false;
    validate(column, value, errorText, error);
    if (error) throw core::Exception(errorText.empty() ? "Valor inválido" : errorText);
    f->SetValue(value);
  } else {
    f->SetText(text);
  }
  if (column->Properties().OnEditValueChanged) column->Properties().OnEditValueChanged(column);
  db::TDataSet* ds = DataController().DataSet();
  if (OptionsBehavior.ImmediatePost && ds->State() != db::dsBrowse) ds->Post();
  return true;
}

void TcxGridTableView::UserAppendRow() {
  db::TDataSet* ds = DataController().DataSet();
  if (!OptionsData.Inserting || !ds || !ds->Active() || !ds->CanModify()) return;
  ds->Append();
}

void TcxGridTableView::UserClickCellButton(int rowIndex, TcxGridColumn* column) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row || !column || column->GridView() != this || !d_->FocusRow(row, true)) return;
  if (column->Options.Focusing) Controller().SetFocusedColumn(column);
  if (column->Properties().OnButtonClick) column->Properties().OnButtonClick(column);
}

void TcxGridTableView::UserDblClickRow(int rowIndex) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row || !d_->FocusRow(row, true)) return;
  if (!row->IsData()) {
    row->SetExpanded(!row->Expanded());
    return;
  }
  TcxGridColumn* col = Controller().FocusedColumn();
  if (col && col->Properties().Kind == TcxPropertiesKind::pkHyperLink && !col->Properties().SingleClick &&
      col->Properties().OnStartClick) {
    col->Properties().OnStartClick(col);
    return;
  }
  if (OnCellDblClick) {
    bool handled = false;
    OnCellDblClick(this, row, col, handled);
    if (handled) return;
  }
  if (OnDblClick) OnDblClick(this);
}

void TcxGridTableView::UserClickHeader(TcxGridColumn* column) {
  if (!column || column->GridView() != this) return;
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
  if (!OptionsCustomize.ColumnSorting || !column->Options.Sorting) return;
  auto next = column->SortOrder() == TcxDataSortOrder::soAscending ? TcxDataSortOrder::soDescending
                                                                   : TcxDataSortOrder::soAscending;
  ++d_->lock;
  if (column->GroupIndex() < 0)
    for (TcxGridColumn* c : columns_)
      if (c != column && c->GroupIndex() < 0) c->SetSortOrder(TcxDataSortOrder::soNone);
  column->SetSortOrder(next);
  DataController().EndUpdate();
}

void TcxGridTableView::UserToggleGroup(int rowIndex) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (row && row->Expandable()) row->SetExpanded(!row->Expanded());
}

void TcxGridTableView::DefaultKeyDown(Word key, TShiftState shift) {
  auto& c = Controller();
  TcxCustomGridRow* f = c.FocusedRow();
  auto focusAt = [&](int index) {
    int n = ViewData().RowCount();
    if (n == 0) return;
    TcxCustomGridRow* row = ViewData().Rows(std::clamp(index, 0, n - 1));
    d_->FocusRow(row, true);
  };
  switch (key) {
    case VK_UP: focusAt(c.FocusedRowIndex() - 1); break;
    case VK_DOWN: focusAt(c.FocusedRowIndex() + 1); break;
    case VK_PRIOR: focusAt(c.FocusedRowIndex() - 10); break;
    case VK_NEXT: focusAt(c.FocusedRowIndex() + 10); break;
    case VK_HOME:
      if (shift & ssCtrl) focusAt(0);
      break;
    case VK_END:
      if (shift & ssCtrl) focusAt(ViewData().RowCount() - 1);
      break;
    case VK_RETURN: {
      if (!OptionsBehavior.GoToNextCellOnEnter || !f) break;
      // The next column that takes the focus; past the last, the first of the next row.
      std::vector<TcxGridColumn*> cols;
      for (TcxGridColumn* c : VisibleColumns())
        if (c->Options.Focusing) cols.push_back(c);
      if (cols.empty()) break;
      auto it = std::find(cols.begin(), cols.end(), c.FocusedColumn());
      if (it != cols.end() && it + 1 != cols.end()) {
        c.SetFocusedColumn(*(it + 1));
      } else if (c.FocusedRowIndex() + 1 < ViewData().RowCount()) {
        focusAt(c.FocusedRowIndex() + 1);
        c.SetFocusedColumn(cols.front());
      }
      break;
    }
    case VK_LEFT:
      if (f && f->Expandable() && f->Expanded()) f->Collapse(false);
      break;
    case VK_RIGHT:
      if (f && f->Expandable() && !f->Expanded()) f->Expand(false);
      break;
    default: break;
  }
}

void TcxGridTableView::DefaultKeyPress(TKeyChar key) {
  TcxCustomGridRow* f = Controller().FocusedRow();
  if (!f) return;
  if (key == U'+' && f->Expandable()) f->Expand(false);
  else if (key == U'-' && f->Expandable()) f->Collapse(false);
  else if (key == U' ' && f->IsData()) {
    TcxGridColumn* col = Controller().FocusedColumn();
    if (col && col->Properties().Kind == TcxPropertiesKind::pkCheckBox) UserClickCell(f->Index(), col);
  }
}

// ---- banded views --------------------------------------------------------------------------------
TcxGridBand* TcxGridBandedTableView::AddBand(std::string caption) {
  bands_.emplace_back(new TcxGridBand);
  TcxGridBand* b = bands_.back().get();
  b->view_ = this;
  b->index_ = static_cast<int>(bands_.size()) - 1;
  b->caption_ = std::move(caption);
  LayoutChanged();
  return b;
}

TcxGridDBBandedColumn* TcxGridBandedTableView::CreateColumn(std::string name, int bandIndex) {
  auto* c = Named(new TcxGridDBBandedColumn(Owner() ? Owner() : this, this), std::move(name));
  c->SetBandIndex(bandIndex);
  LayoutChanged();
  return c;
}

// ---- levels and the grid control -----------------------------------------------------------------
TcxGridLevel::~TcxGridLevel() {
  if (view_) view_->level_ = nullptr, view_->grid_ = nullptr;
  for (TcxGridLevel* c : children_) c->parent_ = nullptr;
  if (parent_) {
    auto& l = parent_->children_;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
  if (grid_) {
    auto& l = grid_->levels_;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
}

TcxGridLevel* TcxGridLevel::AddLevel(std::string name) {
  auto* l = Make<TcxGridLevel>(Owner() ? Owner() : this, std::move(name));
  l->parent_ = this;
  l->grid_ = grid_;
  children_.push_back(l);
  FreeNotification(l);
  if (view_) view_->d_->Notify(Change::Rows);
  return l;
}

void TcxGridLevel::SetGridView(TcxGridTableView* view) {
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
    view_->FreeNotification(this);
  }
  if (grid_) grid_->Changed(Change::Layout);
}

void TcxGridLevel::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == view_) view_ = nullptr;
  children_.erase(std::remove(children_.begin(), children_.end(), component), children_.end());
}

TcxGrid::~TcxGrid() {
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

TcxGridTableView* TcxGrid::ActiveView() const { return levels_.empty() ? nullptr : levels_.front()->GridView(); }

void TcxGrid::KeyDown(Word& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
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
