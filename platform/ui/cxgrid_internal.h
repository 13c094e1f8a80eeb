#pragma once
// What the grid's files share: the view's private state (TcxGridTableView::Impl), the lines it
// shows, and the value helpers. Not for use outside the grid.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/strings.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/cxgrid.h"

namespace ui {
namespace cxgrid_detail {

// Room for a view's row objects, kept from one build of the rows to the next: a view of thousands
// of rows would otherwise make and free as many small objects each time its dataset opens. The
// objects stay where they were made until Clear, which ends them all.
template <class Row>
class RowRoom {
 public:
  RowRoom() = default;
  RowRoom(const RowRoom&) = delete;
  RowRoom& operator=(const RowRoom&) = delete;
  ~RowRoom() { Clear(); }
  // Room for one more row, which the caller makes there with placement new and hands to Add.
  void* Next() {
    if (used_ == blocks_.size() * kPerBlock) blocks_.emplace_back(new Slot[kPerBlock]);
    Slot& s = blocks_[used_ / kPerBlock][used_ % kPerBlock];
    ++used_;
    return &s;
  }
  Row* Add(Row* made) {
    rows_.push_back(made);
    return made;
  }
  void Clear() {
    for (Row* r : rows_) r->~Row();
    rows_.clear();
    used_ = 0;
  }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

 private:
  static constexpr size_t kPerBlock = 256;
  struct alignas(Row) Slot {
    unsigned char bytes[sizeof(Row)];
  };
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  size_t used_ = 0;
  std::vector<Row*> rows_;
};

// Null first, numbers and dates by value, texts without regard to letter case.
int CompareValues(const core::Variant& a, const core::Variant& b);

// A value prepared for CompareValues: its upper-case text made once, not at every comparison.
struct SortKey {
  enum Kind { Null, Number, Text } kind = Null;
  double number = 0;
  std::string upper;
};

SortKey MakeSortKey(const core::Variant& v);

// As CompareValues on the values the keys were made of.
int CompareKeys(const SortKey& a, const SortKey& b);

// The records' values as ranks: equal for values that CompareKeys calls equal, growing in its
// order; a record outside `records` has rank 0. Each distinct value is made a sort key once (its
// upper-case text is what costs), so a column of a few hundred families over thousands of
// records sorts and groups by integers.
std::vector<int> Ranks(const std::vector<core::Variant>& values, const std::vector<int>& records);

std::string FormatWith(const std::string& pattern, const core::Variant& v);

// Equal keys (Variant ==: numbers by value, texts by their bytes) hash alike.
struct KeyHash {
  size_t operator()(const TcxKeyValues& key) const {
    size_t h = key.size();
    for (const core::Variant& v : key) h = Combine(h, Of(v));
    return h;
  }
  static size_t Of(const core::Variant& v) {
    if (v.IsNull()) return 0;
    if (v.IsNumeric()) return std::hash<double>()(v.AsFloat() + 0.0);  // +0.0: -0 and 0 alike
    if (v.Type() == core::VarType::String || v.Type() == core::VarType::Blob) return std::hash<std::string>()(v.Bytes());
    return std::hash<std::string>()(v.AsString());
  }
  static size_t Combine(size_t h, size_t x) { return h ^ (x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
};

bool SameAsText(const core::Variant& a, const core::Variant& b);

// A sum of doubles held exactly (as parts that do not overlap), so that values added and taken
// away again in any order give the figure of one sum over what is left.
class ExactSum {
 public:
  void Add(double x);
  void Remove(double x);
  double Value() const;

 private:
  void AddFinite(double x);
  std::vector<double> parts_;  // by growing magnitude
  int nan_ = 0, up_ = 0, down_ = 0;  // NaN, +inf and -inf among the values
};

// One summary item's figures over some records.
struct SummaryFigures {
  db::TField* field = nullptr;
  bool usable = false;  // a count of records, or a field that exists
  ExactSum sum;
  int64_t count = 0;
  core::Variant best;  // min or max
  int64_t bestCount = 0;  // records holding exactly `best`
  bool stale = false;     // min or max lost track: count again

  void Add(TcxSummaryKind kind, const core::Variant& value);
  void AddNumber(TcxSummaryKind kind, double value);  // a value that is a number, not null: as Add
  void Remove(TcxSummaryKind kind, const core::Variant& value);
  core::Variant Result(TcxSummaryKind kind) const;
};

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

}  // namespace cxgrid_detail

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
    void EditingChanged() override {
      if (Editing()) d->EditBegins();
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
  std::unordered_map<TcxKeyValues, int, cxgrid_detail::KeyHash> keyMap;
  int keyMapRecords = -1;  // the record count the map was made for; -1: none
  bool keyScanned = false;  // a search walked the records since the map was dropped

  bool Passes(int record) const;

  static bool Like(std::string_view text, std::string_view pattern);
  std::vector<std::unique_ptr<TcxGridSummaryItem>> footerItems, groupItems;

  cxgrid_detail::RowRoom<TcxGridGroupRow> groupRows;
  cxgrid_detail::RowRoom<TcxGridDataRow> dataRows;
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
  // Whether `focused` took the focus through the view; a row the dataset or a rebuild focused has
  // not, so the user's first click on it is a focus change through the view (OnCanFocusRecord).
  bool focusedThroughView = false;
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

  void Notify(Change what);

  // ---- records ----------------------------------------------------------------------------------
  int RecordCount() const { return Open() ? DataSet()->RowCount() : 0; }

  core::Variant Value(int record, const TcxGridColumn* c) const;

  std::string Text(int record, const TcxGridColumn* c) const;

  // The key fields are looked up once per build of the rows, and the records by key through a map
  // made on the first search after it (a state keeper finds every saved row through it).
  const std::vector<db::TField*>& KeyFields();
  void KeysChanged();

  TcxKeyValues Key(int record);

  // keyVals hold every record's key as the dataset holds it now: read for these key fields, no row
  // written since they were read or checked, none in an edit buffer, no lookup field among the keys.
  // Then keys are read and found there, not decoded from the dataset's rows again.
  bool KeyValsCurrent();
  std::vector<db::TField*> keyValsFields;  // the key fields keyVals were read from
  // The records by their key in keyVals, by open addressing (-1: a free slot); made on the first
  // search and dropped with the key map.
  std::vector<int> keyIndex;
  size_t RecordKeyHash(int record) const;
  bool SameKey(int record, const TcxKeyValues& key) const;
  bool SameKey(int a, int b) const;
  int FindInKeyVals(const TcxKeyValues& key);

  bool HasKey(int record, const TcxKeyValues& key);

  int FindByKey(const TcxKeyValues& key);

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
        if (int c = cxgrid_detail::CompareValues(path[i], o.path[i])) return c < 0;
      return record < o.record;
    }
  };

  RowId IdOf(const TcxCustomGridRow* row);

  TcxCustomGridRow* Find(const RowId& id);

  void Rebuild(bool reopened);

  void Build(int n);

  std::vector<db::TField*> FieldsOf(const std::vector<TcxGridColumn*>& columns);

  // The rows were built from these values: [grouped, then sorted column][record].
  std::vector<std::vector<core::Variant>> vals;
  std::vector<TcxGridColumn*> builtKeys;
  std::vector<TcxDataSortOrder> builtOrders;
  static std::vector<TcxDataSortOrder> SortOrders(const std::vector<TcxGridColumn*>& columns);
  std::vector<std::vector<core::Variant>> keyVals;  // [key field][record]: who each record was
  std::vector<std::vector<int>> sortRanks;  // [grouped, then sorted column][record], while building
  // Columns of vals and keyVals given up keep their room for the next build: each is a block of
  // a value a record, made again whenever the dataset opens.
  std::vector<std::vector<core::Variant>> spareColumns;
  void GiveUpColumns(std::vector<std::vector<core::Variant>>& columns);
  void TakeColumns(std::vector<std::vector<core::Variant>>& columns, size_t count, size_t records);

  // A change of rows that leaves every record where it was (a figure of a row posted): the rows
  // stay as they are, with what is open, selected and focused.
  bool SameRows();
  // The rows version of the dataset at which vals and keyVals were last found true, and the row
  // then read from its edit buffer (-1: none): the next check reads only the rows changed since.
  bool rowsChecked = false;
  uint64_t rowsCheckedVersion = 0;
  int rowsCheckedEdit = -1;
  bool allRecordsBuilt = false;  // no record was left out by the filter
  void RowsChecked();
  bool RecordSame(int record, const std::vector<TcxGridColumn*>& keys, const std::vector<db::TField*>& fields);

  std::vector<TcxCustomGridRow*> BuildLevel(const std::vector<TcxGridColumn*>& groups, size_t level,
                                             const std::vector<int>& order, int from, int to,
                                             TcxGridGroupRow* parent);

  // Expanding only adds rows: the list is made again when it is next read, so opening many groups
  // in a row (a state keeper's restore) lists the rows once.
  void ListGrew() {
    listStale = true;
    Notify(Change::Rows);
  }
  void EnsureList() {
    if (listStale) RebuildList();
  }

  void RebuildList();

  // The list changed by expanding or collapsing: hidden rows leave the selection, a hidden focus
  // goes to the group row that now holds it.
  void ListChanged();

  static TcxGridSummaryItem* AddSummary(std::vector<std::unique_ptr<TcxGridSummaryItem>>& items, TcxSummaryKind kind,
                                        std::string fieldName, std::string format, TcxGridColumn* column);

  // Expands or collapses the group rows among `rows` (with `deep`, every group below them too);
  // true when any of them changed.
  static bool SetGroupsExpanded(const std::vector<TcxCustomGridRow*>& rows, bool expanded, bool deep);
  static bool SetGroupExpanded(TcxGridGroupRow* g, bool expanded, bool deep);

  void MakeVisible(TcxCustomGridRow* row);

  void ClampTop();

  bool IsSelected(const TcxCustomGridRow* r) const {
    return std::find(selected.begin(), selected.end(), r) != selected.end();
  }

  // ---- details -----------------------------------------------------------------------------------
  TcxGridTableView* DetailView() const {
    TcxGridLevel* l = v->level_;
    return l && !l->children_.empty() ? l->children_.front()->view_ : nullptr;
  }

  static std::vector<std::string> Names(const std::string& list);

  void LoadDetail(TcxGridDataRow* row);

  // ---- focus -------------------------------------------------------------------------------------
  // A focus change through the view: OnCanFocusRecord, then the dataset follows a data row.
  bool FocusRow(TcxCustomGridRow* row, bool byUser);

  // The dataset moved by itself: the focus follows without asking.
  void FollowDataSet();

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
  std::vector<cxgrid_detail::SummaryFigures> Count(const std::vector<const TcxGridSummaryItem*>& items,
                                    const std::vector<int>& records) const;
  std::vector<core::Variant> Summaries(const std::vector<const TcxGridSummaryItem*>& items,
                                       const std::vector<int>& records) const;

  // The footer's figures are kept between changes of the rows: a post of one row moves them by
  // that row's values before and after; anything else (the rows built again, other rows written,
  // the items changed) counts them again on the next read. Lookup fields, whose values live in
  // another dataset, are counted on every read.
  struct Footer {
    bool valid = false;
    uint64_t version = 0;  // the dataset's rows version they were counted at
    std::vector<std::pair<TcxSummaryKind, db::TField*>> madeFor;
    std::vector<cxgrid_detail::SummaryFigures> figures;
    std::vector<core::Variant> values;
    // The row whose edit began at `version`, with its values then.
    int editRow = -1;
    std::vector<core::Variant> editValues;
  } footer;
  std::vector<core::Variant> FooterValues();
  void EditBegins();
  void MoveFooter(const std::vector<const TcxGridSummaryItem*>& items);
  std::vector<const TcxGridSummaryItem*> FooterItems() const;

  core::Variant Summary(const TcxGridSummaryItem& item, const std::vector<int>& records) const {
    return Summaries({&item}, records).front();
  }

  // The item's pattern, with at least the decimals of the column it is shown under.
  std::string SummaryFormat(const TcxGridSummaryItem& item) const;
  std::string SummaryText(TcxGridSummaryItem& item, const core::Variant& value, bool footer) const;

  std::vector<int> AllRecords() const;
};

}  // namespace ui
