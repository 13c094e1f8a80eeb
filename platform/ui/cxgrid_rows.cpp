// The rows of a view: built from the dataset, grouped and sorted, kept across a change of rows,
// listed as groups open and close, and the details of master rows.
#include "platform/ui/cxgrid_internal.h"

#include <algorithm>
#include <functional>
#include <new>

#include "platform/db/params.h"
#include "platform/db/query.h"

namespace ui {

using namespace cxgrid_detail;

// ---- building the rows --------------------------------------------------------------------------
TcxGridTableView::Impl::RowId TcxGridTableView::Impl::IdOf(const TcxCustomGridRow* row) {
  RowId id;
  if (!row->IsData()) {
    id.group = true;
    // Walks from the row out to the outermost group, inserting at the front, so the path reads
    // outermost first, the order in which Find descends. A row for Bonn inside DE gives {DE,
    // Bonn}.
    for (auto* g = static_cast<const TcxGridGroupRow*>(row); g; g = g->parent_) id.path.insert(id.path.begin(), g->GroupValue());
    return id;
  }
  int rec = row->RecordIndex();
  id.path = Key(rec);
  // The record number stands in only when there is no key. It then names a position, so after a
  // change of rows it may lead to a different record.
  if (id.path.empty()) id.record = rec;
  return id;
}

// Turns an id from IdOf back into a row object of the current build, or nullptr when no such row
// exists. Rebuild relies on this to carry state over from destroyed rows to new ones.
TcxCustomGridRow* TcxGridTableView::Impl::Find(const RowId& id) {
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
      // One missing value ends the search: a group whose parent has gone is not looked for
      // elsewhere.
      if (!found) return nullptr;
      level = &found->children_;
    }
    return found;
  }
  int rec = id.path.empty() ? id.record : FindByKey(id.path);
  // The range check also covers a negative result for a key that was not found. The entry itself
  // can be nullptr, for a record left out by the filter.
  return rec >= 0 && rec < static_cast<int>(rowOfRecord.size()) ? rowOfRecord[rec] : nullptr;
}

// Keeps the existing row objects when SameRows finds them still right. Otherwise it notes the
// state as ids, drops the rows, builds new ones and looks the ids up again.
void TcxGridTableView::Impl::Rebuild(bool reopened) {
  KeysChanged();
  // On this path the row objects live on, so expansion, selection and outside pointers to rows
  // need no repair.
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
    // The ids have to be taken before the Clear calls below, because IdOf reads the row objects.
    for (auto& g : groupRows)
      if (g->expanded_) expanded.push_back(IdOf(g));
    for (auto& r : dataRows)
      if (r->detail_) masters.push_back(IdOf(r));
    for (TcxCustomGridRow* r : selected) selection.push_back(IdOf(r));
    if (focused) focusId = IdOf(focused);
  }
  TcxCustomGridRow* oldFocus = focused;
  // The containers and fields emptied here hold bare pointers to the rows, so they must be reset
  // together with them.
  groupRows.Clear();
  dataRows.Clear();
  rowOfRecord.clear();
  top.clear();
  list.clear();
  focused = nullptr;
  focusedThroughView = false;
  selected.clear();

  footer.valid = false;
  rowsChecked = false;
  const int n = RecordCount();
  if (n > 0) {
    Build(n);
  } else {
    GiveUpColumns(vals);
    GiveUpColumns(keyVals);
    keyValsFields.clear();
    builtKeys.clear();
    allRecordsBuilt = true;
  }
  if (!reopened) {
    // The flags are set directly, without refreshing the list each time, because RebuildList runs
    // once afterwards. Groups that no longer exist are skipped.
    for (const RowId& id : expanded)
      if (TcxCustomGridRow* r = Find(id); r && !r->IsData()) static_cast<TcxGridGroupRow*>(r)->expanded_ = true;
  }
  RebuildList();
  // Details belong to the old row objects, so they are read again for the new ones.
  for (const RowId& id : masters)
    if (TcxCustomGridRow* r = Find(id); r && r->IsData()) LoadDetail(static_cast<TcxGridDataRow*>(r));

  if (!list.empty()) {
    TcxCustomGridRow* want = nullptr;
    // Only a focused group is looked up by its id. A focused data row is not: focus then goes to
    // the dataset's current record.
    if (!reopened && hadFocus && focusId.group) want = Find(focusId);
    // After a re-open of a grouped view the current record is passed over, so focus falls to the
    // first listed row and no group is forced open.
    if (!want && (reopened ? v->GroupedColumns().empty() : true)) {
      int cur = DataSet()->CurrentRow();
      // This can yield nullptr when the filter leaves the current record out; the first listed row
      // is then used.
      if (cur >= 0 && cur < n) want = rowOfRecord[cur];
    }
    if (!want) want = list.front();
    // The row may sit in a collapsed group, and focus has to be on a listed row.
    if (want->Index() < 0) MakeVisible(want);
    focused = want;
    if (!reopened)
      for (const RowId& id : selection)
        if (TcxCustomGridRow* r = Find(id); r && r->Index() >= 0 && !IsSelected(r)) selected.push_back(r);
    // Without multi-select the selection is exactly the focused row, whatever was restored above.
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
  // The notification goes by the row object, the event below by identity. A rebuild that finds the
  // same row again under a new object therefore does not raise OnFocusedRecordChanged.
  if (focused != oldFocus || reopened) Notify(Change::FocusedRow);
  if (moved && v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, nullptr, focused);
}

// Filters the records, reads their key values, ranks and sorts them, then cuts the sorted order
// into groups. It ends by storing what SameRows needs to judge the next change.
void TcxGridTableView::Impl::Build(int n) {
  std::vector<TcxGridColumn*> groups = v->GroupedColumns();
  std::vector<TcxGridColumn*> sorts = v->SortedColumns();
  std::vector<int> order;
  order.reserve(n);
  for (int r = 0; r < n; ++r)
    if (Passes(r)) order.push_back(r);
  // From here n counts the records that pass the filter, while `all` below counts every record of
  // the dataset.
  n = static_cast<int>(order.size());
  std::vector<TcxGridColumn*> keys = groups;
  // Grouping columns come first, so equal group values end up side by side, as BuildLevel needs,
  // and a group level is also the index of its column in vals and sortRanks.
  keys.insert(keys.end(), sorts.begin(), sorts.end());
  const int all = RecordCount();
  // Sized for all records, so a record number is a direct index even when the filter leaves gaps.
  TakeColumns(vals, keys.size(), static_cast<size_t>(all));
  std::vector<db::TField*> fields = FieldsOf(keys);
  const std::vector<db::TField*>& identity = KeyFields();
  TakeColumns(keyVals, identity.size(), static_cast<size_t>(all));
  keyValsFields = identity;
  // Record by record, in one pass: the dataset finds its way through a row once for all its cells.
  size_t next = 0;  // into `order`, which holds the records passing the filter in record order
  for (int r = 0; r < all; ++r) {
    // Read before the filter test, so records left out have their key values stored too.
    for (size_t k = 0; k < identity.size(); ++k) keyVals[k][r] = DataSet()->RowValue(r, *identity[k]);
    // With order {0, 2, 3}, record 1 is compared with 2 and skipped, and next stays on 2 until
    // record 2 comes.
    if (next == order.size() || order[next] != r) continue;  // left out by the filter
    ++next;
    for (size_t k = 0; k < keys.size(); ++k)
      if (fields[k]) vals[k][r] = DataSet()->RowValue(r, *fields[k]);
  }
  sortRanks.clear();
  // The sort and BuildLevel both compare these integers instead of the values, so they agree on
  // which records are equal.
  for (size_t k = 0; k < keys.size(); ++k) sortRanks.push_back(Ranks(vals[k], order));
  if (!keys.empty())
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      // The first key with differing ranks decides. Full ties return false, and the stable sort
      // leaves them in record order: ranks 2, 0, 2 for records 0, 1, 2 give 0, 2, 1 when
      // descending.
      for (size_t k = 0; k < keys.size(); ++k) {
        const int x = sortRanks[k][a], y = sortRanks[k][b];
        if (x == y) continue;
        return keys[k]->SortOrder() == TcxDataSortOrder::soDescending ? x > y : x < y;
      }
      return false;
    });
  // Entries of records left out by the filter stay nullptr, so readers of this table must check
  // for it.
  rowOfRecord.assign(all, nullptr);
  top = BuildLevel(groups, 0, order, 0, n, nullptr);
  allRecordsBuilt = n == all;
  RowsChecked();
  // Has to come before the next line, which moves the keys away.
  builtOrders = SortOrders(keys);
  builtKeys = std::move(keys);
  sortRanks.clear();
}

// Clearing a vector keeps its memory, so the spare columns let the next build fill its values
// without allocating the arrays again.
void TcxGridTableView::Impl::GiveUpColumns(std::vector<std::vector<core::Variant>>& columns) {
  for (auto& c : columns) {
    c.clear();
    spareColumns.push_back(std::move(c));
  }
  columns.clear();
}

// Hands back the old columns first, so that they can be reused at once for the new ones.
void TcxGridTableView::Impl::TakeColumns(std::vector<std::vector<core::Variant>>& columns, size_t count,
                                         size_t records) {
  GiveUpColumns(columns);
  columns.resize(count);
  for (auto& c : columns) {
    if (!spareColumns.empty()) {
      c = std::move(spareColumns.back());
      spareColumns.pop_back();
    }
    // Overwrites every slot with an empty value. Build depends on this for columns that have no
    // field, whose slots it never writes.
    c.assign(records, core::Variant());
  }
}

// The result runs parallel to the columns, with nullptr where the dataset has no such field;
// callers test for that.
std::vector<db::TField*> TcxGridTableView::Impl::FieldsOf(const std::vector<TcxGridColumn*>& columns) {
  std::vector<db::TField*> out;
  for (TcxGridColumn* c : columns) out.push_back(DataSet()->FindField(c->FieldName()));
  return out;
}

std::vector<TcxDataSortOrder> TcxGridTableView::Impl::SortOrders(const std::vector<TcxGridColumn*>& columns) {
  std::vector<TcxDataSortOrder> out;
  for (TcxGridColumn* c : columns) out.push_back(c->SortOrder());
  return out;
}

// Tells whether the rows built last still fit the dataset. The cheap checks on counts, keys and
// sort orders come first, the comparison of values last.
bool TcxGridTableView::Impl::SameRows() {
  // An active filter rules out reuse, since an edit in a column that is not compared here could
  // change which records pass.
  if (!Open() || RecordCount() != static_cast<int>(rowOfRecord.size()) || (filterActive && !filter.empty()) ||
      !allRecordsBuilt)
    return false;
  for (auto& r : dataRows)
    if (r->detail_) return false;  // the details are read again
  // Must list the columns in the same order as Build, groups before sorts, to be comparable with
  // builtKeys.
  std::vector<TcxGridColumn*> keys = v->GroupedColumns();
  for (TcxGridColumn* c : v->SortedColumns()) keys.push_back(c);
  if (keys != builtKeys || vals.size() != keys.size() || SortOrders(keys) != builtOrders) return false;
  std::vector<db::TField*> fields = FieldsOf(keys);
  const std::vector<db::TField*>& identity = KeyFields();
  if (identity.size() != keyVals.size()) return false;
  // Only the rows written since the last check, and those read from an edit buffer, can differ;
  // lookup values live in another dataset and are read again every time.
  db::TDataSet& ds = *DataSet();
  bool all = !rowsChecked;
  for (db::TField* f : fields) all = all || (f && f->Lookup());
  for (db::TField* f : identity) all = all || f->Lookup();
  std::vector<int> changed;
  const uint64_t version = ds.RowsVersion();
  if (!all && version != rowsCheckedVersion) {
    // A single step in the version can be pinned on the last written row; a larger one cannot.
    // Checked at version 7, version 8 compares one written row, while version 9 compares all
    // records.
    if (version == rowsCheckedVersion + 1 && ds.LastWrittenRow() >= 0) changed.push_back(ds.LastWrittenRow());
    else all = true;
  }
  if (all) {
    for (int r = 0, n = RecordCount(); r < n; ++r)
      if (!RecordSame(r, keys, fields)) return false;
  } else {
    // The row that was being edited at the last check was compared by its buffer's values, which
    // may since have been dropped, so it is compared again.
    if (rowsCheckedEdit >= 0) changed.push_back(rowsCheckedEdit);
    if (ds.State() == db::dsEdit || ds.State() == db::dsInsert) changed.push_back(ds.CurrentRow());
    for (int r : changed)
      if (r >= 0 && r < RecordCount() && !RecordSame(r, keys, fields)) return false;
  }
  // The baseline moves on only after a successful comparison. On failure Rebuild resets it and
  // builds afresh.
  RowsChecked();
  return true;
}

bool TcxGridTableView::Impl::RecordSame(int r, const std::vector<TcxGridColumn*>& keys,
                                        const std::vector<db::TField*>& fields) {
  auto same = [](const core::Variant& now, const core::Variant& before) {
    // The type counts too, so a value that compares equal but has changed its type is still a
    // difference.
    return now == before && now.Type() == before.Type();
  };
  const std::vector<db::TField*>& identity = KeyFields();
  for (size_t k = 0; k < identity.size(); ++k)
    if (!same(DataSet()->RowValue(r, *identity[k]), keyVals[k][r])) return false;
  for (size_t k = 0; k < keys.size(); ++k)
    if (!same(fields[k] ? DataSet()->RowValue(r, *fields[k]) : core::Variant(), vals[k][r])) return false;
  return true;
}

// Records the state against which the next SameRows measures changes. The edited row is -1 when no
// edit or insert is under way.
void TcxGridTableView::Impl::RowsChecked() {
  db::TDataSet& ds = *DataSet();
  rowsChecked = true;
  rowsCheckedVersion = ds.RowsVersion();
  rowsCheckedEdit = ds.State() == db::dsEdit || ds.State() == db::dsInsert ? ds.CurrentRow() : -1;
}

// Makes the rows for the half-open range from..to of the sorted order. Each call splits its range
// by one grouping column and recurses into the parts; past the last column it makes data rows.
std::vector<TcxCustomGridRow*> TcxGridTableView::Impl::BuildLevel(const std::vector<TcxGridColumn*>& groups,
                                                                  size_t level, const std::vector<int>& order, int from,
                                                                  int to, TcxGridGroupRow* parent) {
  std::vector<TcxCustomGridRow*> out;
  if (level == groups.size()) {
    for (int i = from; i < to; ++i) {
      TcxGridDataRow* row = dataRows.Add(new (dataRows.Next()) TcxGridDataRow(v, static_cast<int>(level), order[i]));
      row->parent_ = parent;
      rowOfRecord[order[i]] = row;
      out.push_back(row);
    }
    return out;
  }
  TcxGridColumn* col = groups[level];
  const auto& gv = vals[level];
  const auto& rank = sortRanks[level];
  int i = from;
  while (i < to) {
    // The first record of a run supplies the group's value. With ranks 0, 0, 1 the first run
    // covers positions 0 and 1, and the second starts at 2.
    const core::Variant& value = gv[order[i]];
    int j = i + 1;
    while (j < to && rank[order[j]] == rank[order[i]]) ++j;
    TcxGridGroupRow* g = groupRows.Add(new (groupRows.Next()) TcxGridGroupRow(v, static_cast<int>(level), col, value));
    g->parent_ = parent;
    // Every level keeps all records beneath it in display order, so summaries need no walk through
    // the children and the first entry serves as RecordIndex.
    g->records_.assign(order.begin() + i, order.begin() + j);
    g->children_ = BuildLevel(groups, level + 1, order, i, j, g);
    out.push_back(g);
    i = j;
  }
  return out;
}

// Flattens the tree into the list of shown rows, depth first, entering only expanded groups. An
// open group with two rows followed by a closed one gives indexes 0, 1, 2 and 3.
void TcxGridTableView::Impl::RebuildList() {
  listStale = false;
  linesValid = false;
  // All indexes are reset first, so a row the walk does not reach keeps -1, which is how the rest
  // of the code recognises a hidden row.
  for (auto& g : groupRows) g->index_ = -1;
  for (auto& r : dataRows) r->index_ = -1;
  list.clear();
  // A std::function, because the lambda has to call itself by name.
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

// Used when rows may have become hidden: it drops them from the selection and moves focus off
// them. The list must be rebuilt first, since both steps test the new indexes.
void TcxGridTableView::Impl::ListChanged() {
  RebuildList();
  selected.erase(std::remove_if(selected.begin(), selected.end(), [](TcxCustomGridRow* r) { return r->Index() < 0; }),
                 selected.end());
  TcxCustomGridRow* prev = nullptr;
  if (focused && focused->Index() < 0) {
    prev = focused;
    // Climbs to the nearest listed ancestor. Outermost rows are always listed, so a row hidden by
    // collapsing passes its focus to the collapsed group.
    TcxCustomGridRow* r = focused;
    while (r && r->Index() < 0) r = r->parent_;
    focused = r;
    focusedThroughView = false;
    if (!v->OptionsSelection.MultiSelect && focused) selected.assign(1, focused);
    Notify(Change::FocusedRow);
  }
  ClampTop();
  Notify(Change::Rows);
  // Raised last, when list, selection, focus and top row already agree, so a handler sees the
  // finished state.
  if (prev && v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, prev, focused);
}

bool TcxGridTableView::Impl::SetGroupsExpanded(const std::vector<TcxCustomGridRow*>& rows, bool expanded, bool deep) {
  bool changed = false;
  // The |= evaluates the call for every row, even once a change has been found; a short-circuiting
  // || would stop expanding after the first.
  for (TcxCustomGridRow* r : rows)
    if (!r->IsData()) changed |= SetGroupExpanded(static_cast<TcxGridGroupRow*>(r), expanded, deep);
  return changed;
}

// Sets flags only; the caller has to refresh the list when this returns true. Without deep, inner
// groups keep their own flags and reappear as they were when the outer group is reopened.
bool TcxGridTableView::Impl::SetGroupExpanded(TcxGridGroupRow* g, bool expanded, bool deep) {
  bool changed = g->expanded_ != expanded;
  g->expanded_ = expanded;
  if (deep) changed |= SetGroupsExpanded(g->children_, expanded, true);
  return changed;
}

// Opens the groups around the row, not the row itself, and leaves the list alone if they were all
// open already.
void TcxGridTableView::Impl::MakeVisible(TcxCustomGridRow* row) {
  bool changed = false;
  for (TcxGridGroupRow* g = row->parent_; g; g = g->parent_)
    if (!g->expanded_) {
      g->expanded_ = true;
      changed = true;
    }
  if (changed) ListGrew();
}

void TcxGridTableView::Impl::ClampTop() {
  EnsureList();
  // The value -1 marks an empty list. Once rows exist it becomes 0, and a top row of 9 with four
  // rows left becomes 3.
  if (list.empty()) topRow = -1;
  else topRow = std::clamp(topRow, 0, static_cast<int>(list.size()) - 1);
}

// Splits a field list at semicolons, trims the names and skips blank ones: "A; B;;" gives A and B.
std::vector<std::string> TcxGridTableView::Impl::Names(const std::string& list) {
  std::vector<std::string> out;
  for (const std::string& n : core::Split(list, ';'))
    if (!core::Trim(n).empty()) out.push_back(core::Trim(n));
  return out;
}

// Copies the detail rows that belong to one master row into a new TcxGridDetail. Without a detail
// view or an open dataset it returns early and leaves the row's detail_ untouched, so callers
// cannot count on one being there.
void TcxGridTableView::Impl::LoadDetail(TcxGridDataRow* row) {
  TcxGridTableView* dv = DetailView();
  if (!dv || !Open()) return;
  Impl& dd = *dv->d_;
  std::vector<std::string> detailKeys = Names(dd.detailKeyFieldNames);
  std::vector<std::string> masterKeys = Names(dd.masterKeyFieldNames);
  // With no master names given, the detail names serve for both sides.
  if (masterKeys.empty()) masterKeys = detailKeys;
  std::vector<core::Variant> key;
  // The names are paired by position; surplus names on the longer side are ignored.
  for (size_t i = 0; i < masterKeys.size() && i < detailKeys.size(); ++i) {
    db::TField* f = DataSet()->FindField(masterKeys[i]);
    key.push_back(f ? DataSet()->RowValue(row->RecordIndex(), *f) : core::Variant());
  }
  db::TDataSet* ds = dd.DataSet();
  if (!ds) return;
  if (dd.detailInSQL) {
    if (auto* q = dynamic_cast<db::TQuery*>(ds)) {
      // The query is closed and opened again so that it runs with this master's values. Each
      // parameter bears the name of the detail key field.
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
    // In SQL mode the query has already picked the rows. Otherwise the dataset holds rows of
    // several masters, and each key field must exist and equal the master's value.
    if (!dd.detailInSQL)
      for (size_t i = 0; i < keyFields.size() && match; ++i)
        match = keyFields[i] && ds->RowValue(r, *keyFields[i]) == key[i];
    if (!match) continue;
    std::vector<core::Variant> values;
    std::vector<std::string> texts;
    // Follows the detail view's column order, because TcxGridDetail is read by that column index.
    for (TcxGridColumn* c : dv->columns_) {
      values.push_back(dd.Value(r, c));
      texts.push_back(dd.Text(r, c));
    }
    detail->values_.push_back(std::move(values));
    detail->texts_.push_back(std::move(texts));
  }
  row->detail_ = std::move(detail);
}

// ---- rows ----------------------------------------------------------------------------------------
int TcxCustomGridRow::Index() const {
  // A pending list rebuild has to run first, or index_ could date from an earlier list.
  view_->d_->EnsureList();
  return index_;
}

bool TcxGridDataRow::IsMaster() const { return view_->d_->DetailView() != nullptr; }

bool TcxCustomGridRow::Expandable() const {
  return !IsData() || static_cast<const TcxGridDataRow*>(this)->IsMaster();
}

bool TcxCustomGridRow::Expanded() const {
  // A master row has no flag of its own: it counts as expanded exactly while it holds details.
  if (IsData()) return static_cast<const TcxGridDataRow*>(this)->detail_ != nullptr;
  return static_cast<const TcxGridGroupRow*>(this)->expanded_;
}

void TcxCustomGridRow::Expand(bool recursive) {
  if (IsData()) {
    auto* row = static_cast<TcxGridDataRow*>(this);
    // An open master row is not read again; collapsing and expanding it fetches fresh details.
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
  // Collapsing can hide selected or focused rows, so it goes through ListChanged, which repairs
  // both. Expanding hides nothing and uses ListGrew.
  if (TcxGridTableView::Impl::SetGroupExpanded(static_cast<TcxGridGroupRow*>(this), false, recursive))
    view_->d_->ListChanged();
}

bool TcxCustomGridRow::Selected() const { return view_->d_->IsSelected(this); }

void TcxCustomGridRow::SetSelected(bool s) {
  auto& d = *view_->d_;
  // Returning here keeps SelectionChanged from running when nothing changes, and keeps a row from
  // entering the selection twice.
  if (s == Selected()) return;
  if (s) {
    // Only listed rows may be selected, as ListChanged removes hidden ones, so the groups around
    // the row are opened first.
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
  // Taking focus away acts only on the row that has it; for another row the call leaves the focus
  // where it is.
  if (f) view_->d_->FocusRow(this, false);
  else if (Focused()) view_->d_->FocusRow(nullptr, false);
}

core::Variant TcxCustomGridRow::Values(int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= view_->ColumnCount()) return {};
  TcxGridColumn* c = view_->Columns(columnIndex);
  // A group row answers only for its grouping column. The value is then read from its first
  // record, as RecordIndex gives that one.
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
      // Computed over all records of the group, nested groups included. An empty text adds
      // nothing, not even the separating space.
      std::string s = d.SummaryText(*item, d.Summary(*item, records_), false);
      if (!s.empty()) text += " " + s;
    }
  return text;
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
  // The recursive form loads details for every data row that has none, including rows that were
  // hidden in groups until now; in SQL mode that is one query run per row.
  if (recursive && d.DetailView())
    for (auto& r : d.dataRows)
      if (!r->detail_) {
        d.LoadDetail(r);
        changed = true;
      }
  if (changed) d.ListGrew();
}
void TcxGridTableView::ViewDataT::Collapse(bool recursive) {
  auto& d = *v_->d_;
  bool changed = Impl::SetGroupsExpanded(d.top, false, recursive);
  // Only the recursive form discards details. After a plain collapse they stay with their rows and
  // show again when the groups open.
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
  // Gives nullptr both for a number out of range and for a record that the filter left out.
  return recordIndex >= 0 && recordIndex < static_cast<int>(r.size()) ? r[recordIndex] : nullptr;
}

}  // namespace ui
