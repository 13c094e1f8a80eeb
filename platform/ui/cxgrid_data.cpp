// The data controller of a view: records, keys, the grid's own filter and the summary items.
#include "platform/ui/cxgrid_internal.h"

#include <algorithm>
#include <functional>

namespace ui {

using namespace cxgrid_detail;

// ---- records, keys, filter and summary items -----------------------------------------------------
void TcxGridTableView::Impl::Notify(Change what) {
  // The lines are marked stale before the lock is looked at, so a read during an update still gets
  // lines that match the rows.
  if (what == Change::Rows) linesValid = false;
  if (lock > 0) {
    // Held back until the outermost EndUpdate passes it to the view.
    pending.insert(what);
    return;
  }
  v->Changed(what);
}

// Each column gets one flag, which any of its conditions can raise, and all flags must be up at
// the end. With A = 1, A = 2 and B > 5, a record with A 2 and B 7 passes, while A 2 and B 3 fails
// on B.
bool TcxGridTableView::Impl::Passes(int record) const {
  if (!filterActive || filter.empty()) return true;
  std::map<const TcxGridColumn*, bool> byColumn;  // column -> some alternative holds
  for (const TcxFilterItem& f : filter) {
    // The first condition on a column creates its entry as false, so a column where no alternative
    // holds is still found by the last loop.
    bool& ok = byColumn[f.Column];
    if (ok) continue;
    core::Variant v = Value(record, f.Column);
    int c = CompareValues(v, f.Value);
    switch (f.Operator) {
      case TcxFilterOperator::foEqual: ok = c == 0; break;
      case TcxFilterOperator::foNotEqual: ok = c != 0; break;
      // Null is refused explicitly for the two "less" operators; the "greater" ones go by the
      // result of CompareValues alone.
      case TcxFilterOperator::foLess: ok = !v.IsNull() && c < 0; break;
      case TcxFilterOperator::foLessEqual: ok = !v.IsNull() && c <= 0; break;
      case TcxFilterOperator::foGreater: ok = c > 0; break;
      case TcxFilterOperator::foGreaterEqual: ok = c >= 0; break;
      case TcxFilterOperator::foLike:
      case TcxFilterOperator::foNotLike: {
        // A Null value matches no pattern, not even "%", so it fails foLike and passes foNotLike.
        // Both sides are put in upper case because Like itself compares exactly.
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

// Matches by recursion, taking one character off both sides at a time. For "ABC" and "A%C" the A
// is consumed, then "%" tries the rest "BC", which fails, and "C", which matches.
bool TcxGridTableView::Impl::Like(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '%') {
    // The loop includes text.size(), so "%" can swallow the whole text: "A" against "%" succeeds
    // only at i = 1, where both sides are empty.
    for (size_t i = 0; i <= text.size(); ++i)
      if (Like(text.substr(i), pattern.substr(1))) return true;
    return false;
  }
  if (text.empty()) return false;
  if (pattern[0] == '_' || pattern[0] == text[0]) return Like(text.substr(1), pattern.substr(1));
  return false;
}

core::Variant TcxGridTableView::Impl::Value(int record, const TcxGridColumn* c) const {
  // A closed dataset, a record out of range or a missing column gives an empty value and not an
  // error, so callers may pass an index of -1.
  if (!Open() || record < 0 || record >= RecordCount() || !c) return {};
  db::TField* f = DataSet()->FindField(c->FieldName());
  return f ? DataSet()->RowValue(record, *f) : core::Variant();
}

std::string TcxGridTableView::Impl::Text(int record, const TcxGridColumn* c) const {
  if (!Open() || record < 0 || record >= RecordCount() || !c) return {};
  db::TField* f = DataSet()->FindField(c->FieldName());
  if (!f) return {};
  core::Variant value = DataSet()->RowValue(record, *f);
  std::string text = c->Properties().DisplayFormat.empty() ? f->FormatValue(value)
                                                          : FormatWith(c->Properties().DisplayFormat, value);
  // The handler runs last and sees the formatted text. It is not asked for a column whose field is
  // not found.
  if (c->OnGetDisplayText) c->OnGetDisplayText(c, record, text);
  return text;
}

// Resolves the key field names once per dataset and keeps the result. Only the dataset pointer is
// compared, so a change of names has to go through KeysChanged to take effect.
const std::vector<db::TField*>& TcxGridTableView::Impl::KeyFields() {
  if (!Open()) {
    keyFields.clear();
    keyFieldsOf = nullptr;
    return keyFields;
  }
  if (keyFieldsOf == DataSet()) return keyFields;
  keyFields.clear();
  // Noted before the lookup, so a failed lookup is remembered too and not repeated on each call.
  keyFieldsOf = DataSet();
  for (const std::string& name : Names(keyFieldNames)) {
    db::TField* f = DataSet()->FindField(name);
    if (!f) {
      // One unknown name empties the whole list: part of a key could match several records. An
      // empty list makes FindByKey return -1.
      keyFields.clear();
      break;
    }
    keyFields.push_back(f);
  }
  return keyFields;
}

// Drops everything derived from the key: the resolved fields, the map with its count and the hash
// index. The keyVals columns stay, since KeyValsCurrent compares their fields with the newly
// resolved ones before they are used.
void TcxGridTableView::Impl::KeysChanged() {
  keyFieldsOf = nullptr;
  keyMap.clear();
  keyMapRecords = -1;
  keyScanned = false;
  keyIndex.clear();
}

// Takes the values from keyVals while those are current and reads the dataset otherwise; both ways
// give them in key field order. A record out of range gives an empty key.
TcxKeyValues TcxGridTableView::Impl::Key(int record) {
  TcxKeyValues key;
  if (record < 0 || record >= RecordCount()) return key;
  if (KeyValsCurrent()) {
    key.reserve(keyVals.size());
    // keyVals is laid out by field first: keyVals[k][record] is the value of key field k.
    for (const auto& column : keyVals) key.push_back(column[static_cast<size_t>(record)]);
    return key;
  }
  key.reserve(KeyFields().size());
  for (db::TField* f : KeyFields()) key.push_back(DataSet()->RowValue(record, *f));
  return key;
}

// Tells whether keyVals may stand in for reading the dataset: the rows were checked at the present
// RowsVersion, no row is in edit or insert, the key fields are the same and there is one value per
// record. Any doubt sends the caller to the dataset.
bool TcxGridTableView::Impl::KeyValsCurrent() {
  if (!rowsChecked || rowsCheckedEdit >= 0 || !Open()) return false;
  const db::TDataSet& ds = *DataSet();
  if (ds.State() == db::dsEdit || ds.State() == db::dsInsert || ds.RowsVersion() != rowsCheckedVersion) return false;
  const std::vector<db::TField*>& fields = KeyFields();
  if (fields.empty() || fields != keyValsFields || keyVals.size() != fields.size()) return false;
  // One lookup field in the key rules out the kept columns, whatever the row version says.
  for (const db::TField* f : fields)
    if (f->Lookup()) return false;
  // front() is valid here because the fields are not empty and keyVals has just been found to have
  // as many columns.
  return static_cast<int>(keyVals.front().size()) == RecordCount();
}

// Has to give the same hash as KeyHash for an equal key, because FindInKeyVals stores by this one
// and searches by the other. Hence the start with the number of key fields and the combining in
// field order.
size_t TcxGridTableView::Impl::RecordKeyHash(int record) const {
  size_t h = keyVals.size();
  for (const auto& column : keyVals) h = KeyHash::Combine(h, KeyHash::Of(column[static_cast<size_t>(record)]));
  return h;
}

bool TcxGridTableView::Impl::SameKey(int record, const TcxKeyValues& key) const {
  // The key must have at least as many values as there are key columns; FindByKey compares the
  // sizes before it gets here.
  for (size_t k = 0; k < keyVals.size(); ++k)
    if (!(keyVals[k][static_cast<size_t>(record)] == key[k])) return false;
  return true;
}

bool TcxGridTableView::Impl::SameKey(int a, int b) const {
  for (const auto& column : keyVals)
    if (!(column[static_cast<size_t>(a)] == column[static_cast<size_t>(b)])) return false;
  return true;
}

// Looks the key up in a hash table of record numbers with linear probing, built on the first
// search and kept until keyIndex is emptied. It needs keyVals to be current, which the caller
// checks.
int TcxGridTableView::Impl::FindInKeyVals(const TcxKeyValues& key) {
  const int n = static_cast<int>(keyVals.front().size());
  if (keyIndex.empty()) {
    // A power of two lets a bit mask replace the division, and at least twice the records keeps
    // half the slots empty. For 100 records the size doubles from 16 to 256, as 128 is less than
    // 200.
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(n)) size *= 2;
    keyIndex.assign(size, -1);
    for (int r = 0; r < n; ++r) {
      // Probing stops at a free slot or at one that holds the same key, so records with a repeated
      // key take up no further slots.
      size_t at = RecordKeyHash(r) & (size - 1);
      while (keyIndex[at] >= 0 && !SameKey(keyIndex[at], r)) at = (at + 1) & (size - 1);
      if (keyIndex[at] < 0) keyIndex[at] = r;  // the first record of a key wins
    }
  }
  const size_t mask = keyIndex.size() - 1;
  // An empty slot proves the key absent, since building would have used it. The table always has
  // such slots, so the loop ends.
  for (size_t at = KeyHash()(key) & mask; keyIndex[at] >= 0; at = (at + 1) & mask)
    if (SameKey(keyIndex[at], key)) return keyIndex[at];
  return -1;
}

bool TcxGridTableView::Impl::HasKey(int record, const TcxKeyValues& key) {
  const auto& fields = KeyFields();
  // The key is indexed by key field without a size test, so the caller must have compared the
  // lengths.
  for (size_t i = 0; i < fields.size(); ++i)
    if (!(DataSet()->RowValue(record, *fields[i]) == key[i])) return false;
  return true;
}

// Finds a record in one of three ways: through the kept key columns, by a single walk over the
// records, or through a map built for repeated searches. A key with the wrong number of values
// finds nothing.
int TcxGridTableView::Impl::FindByKey(const TcxKeyValues& key) {
  const auto& fields = KeyFields();
  if (fields.empty() || fields.size() != key.size()) return -1;
  if (KeyValsCurrent()) return FindInKeyVals(key);
  const int n = RecordCount();
  // After KeysChanged the map's count is -1 and keyScanned is false, so the first search walks and
  // the second builds the map.
  if (keyMapRecords != n && !keyScanned) {
    // A rebuild finds its focused row once: a walk is cheaper than the map, made from the next search.
    keyScanned = true;
    for (int r = 0; r < n; ++r)
      if (HasKey(r, key)) return r;
    return -1;
  }
  // The record count is the only test of whether the map still fits. Changes that keep the count
  // are caught for a hit by the HasKey test below.
  if (keyMapRecords != n) {
    keyMap.clear();
    keyMap.reserve(n);
    for (int r = 0; r < n; ++r) keyMap.emplace(Key(r), r);  // the first record of a key wins
    keyMapRecords = n;
  }
  auto it = keyMap.find(key);
  if (it == keyMap.end()) return -1;
  // The hit is compared with the dataset's present values before it is trusted, as the map may be
  // older than the rows.
  if (HasKey(it->second, key)) return it->second;
  // The rows changed under the map without a word: made again once.
  KeysChanged();
  // KeysChanged has reset keyScanned, so this call does not reach the map again and the recursion
  // ends after one step.
  return FindByKey(key);
}

TcxGridSummaryItem* TcxGridTableView::Impl::AddSummary(std::vector<std::unique_ptr<TcxGridSummaryItem>>& items,
                                                       TcxSummaryKind kind, std::string fieldName, std::string format,
                                                       TcxGridColumn* column) {
  // The list owns each item through its own pointer, so the address returned stays valid when the
  // list grows.
  items.emplace_back(new TcxGridSummaryItem);
  TcxGridSummaryItem* i = items.back().get();
  i->Kind = kind;
  i->FieldName = std::move(fieldName);
  i->Format = std::move(format);
  i->Column = column;
  // The index must equal the position in the list: SummaryCells uses it to pick the item's value
  // out of the footer values.
  i->index_ = static_cast<int>(items.size()) - 1;
  return i;
}

// Walks the row tree depth first and gives record indexes in row order. Collapsed groups are
// entered too, because the walk does not look at whether a group is expanded.
std::vector<int> TcxGridTableView::Impl::AllRecords() const {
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
  // The index counts all of the view's columns, hidden ones included, as TcxGridColumn::Index()
  // does.
  if (columnIndex < 0 || columnIndex >= v_->ColumnCount()) return {};
  return v_->d_->Value(recordIndex, v_->Columns(columnIndex));
}
std::string TcxGridTableView::DataControllerT::DisplayTexts(int recordIndex, int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= v_->ColumnCount()) return {};
  return v_->d_->Text(recordIndex, v_->Columns(columnIndex));
}
// Reads by field name, so it also reaches fields that no column shows.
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
  // A column of another view is ignored, as its field name would be looked up in the wrong
  // dataset.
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
void TcxGridTableView::DataControllerT::SetDataSetFilter(bool on) {
  db::TDataSet* ds = DataSet();
  if (!ds) return;
  if (!on) {
    ds->SetFilter(nullptr);
    return;
  }
  const Impl* d = v_->d_.get();
  // The predicate holds a plain pointer to the view's data, so it must not be called after the
  // view is gone. It reads the conditions at each call, and while the filter is inactive or empty
  // it lets every row through.
  ds->SetFilter([d](const db::TDataSet&, int row) { return d->Passes(row); });
}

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
// Calls nest: each BeginUpdate needs its own EndUpdate, and only the last one releases the held
// changes.
void TcxGridTableView::DataControllerT::BeginUpdate() { ++v_->d_->lock; }
void TcxGridTableView::DataControllerT::EndUpdate() {
  auto& d = *v_->d_;
  // A surplus EndUpdate does nothing, so the count cannot fall below zero.
  if (d.lock == 0 || --d.lock > 0) return;
  // The held changes are moved out before any is delivered, so a handler that opens an update of
  // its own cannot alter the set being walked.
  auto pending = std::move(d.pending);
  // A moved-from container has no guaranteed content, hence the explicit clear.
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
  // Set before the notification, since the position decides whether the view has group footer
  // lines.
  i->Position = position;
  v_->d_->Notify(Change::Rows);
  return i;
}
int TcxGridTableView::DataControllerT::FooterSummaryCount() const {
  return static_cast<int>(v_->d_->footerItems.size());
}
TcxGridSummaryItem* TcxGridTableView::DataControllerT::FooterSummaryItems(int index) const {
  // at() throws std::out_of_range for a bad index, so callers go by FooterSummaryCount.
  return v_->d_->footerItems.at(index).get();
}
int TcxGridTableView::DataControllerT::GroupSummaryCount() const { return static_cast<int>(v_->d_->groupItems.size()); }
TcxGridSummaryItem* TcxGridTableView::DataControllerT::DefaultGroupSummaryItems(int index) const {
  return v_->d_->groupItems.at(index).get();
}
core::Variant TcxGridTableView::DataControllerT::FooterSummaryValue(int index) const {
  return v_->d_->FooterValues().at(static_cast<size_t>(index));
}
std::string TcxGridTableView::DataControllerT::FooterSummaryText(int index) const {
  auto& d = *v_->d_;
  TcxGridSummaryItem& item = *d.footerItems.at(index);
  return d.SummaryText(item, d.FooterValues().at(static_cast<size_t>(index)), true);
}
core::Variant TcxGridTableView::DataControllerT::GroupSummaryValue(const TcxGridGroupRow& row, int index) const {
  auto& d = *v_->d_;
  // Worked out from the group's records on each call; nothing is kept here.
  return d.Summary(*d.groupItems.at(index), row.RecordIndexes());
}
std::string TcxGridTableView::DataControllerT::GroupSummaryText(const TcxGridGroupRow& row, int index) const {
  auto& d = *v_->d_;
  TcxGridSummaryItem& item = *d.groupItems.at(index);
  return d.SummaryText(item, d.Summary(item, row.RecordIndexes()), false);
}

}  // namespace ui
