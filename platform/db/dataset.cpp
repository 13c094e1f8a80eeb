/*
 * Holds the rows of a dataset in a Store and gives them a cursor, a filter, an edit buffer,
 * lookups and cached updates. BeginLoad pairs columns with fields and gives each field its slot in
 * a row; rows then come in at the open or on demand through FetchUpTo, as long as moreRows_ is
 * set. state_ decides which buffer a field is read from and written to. Edits stay in store_->edit
 * until Post moves them to the row, writing them out first or keeping them for ApplyUpdates.
 * Cursor moves go through CheckBrowseMode, which ends a pending edit, and attached sources hear of
 * changes through DataEvent.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/datasource.h"
#include "platform/db/dataset_store.h"
#include "platform/db/params.h"

namespace db {

// The values of one pending change as the writer sees them.
class TDataSet::EntryValues : public TRowValues {
 public:
  // Both arrays are indexed by slot and only borrowed, so they must outlive this object. A null
  // old array means that there are no earlier values, as for an insert.
  EntryValues(const TDataSet& ds, const core::Variant* cur, const core::Variant* old)
      : ds_(ds), cur_(cur), old_(old) {}
  const TField* FindField(std::string_view name) const override { return ds_.FindField(name); }
  // A field without a slot, such as a lookup field, has no cell and reads as an empty Variant.
  core::Variant NewValue(const TField& f) const override {
    return f.slot_ < 0 || !cur_ ? core::Variant() : cur_[f.slot_];
  }
  core::Variant OldValue(const TField& f) const override {
    return f.slot_ < 0 || !old_ ? core::Variant() : old_[f.slot_];
  }

 private:
  const TDataSet& ds_;
  const core::Variant* cur_;
  const core::Variant* old_;
};

namespace {
const core::Variant kNull;

// Names that SameText calls equal hash alike.
size_t NameHash(std::string_view name) { return core::TextHash(name, true); }

bool HasNonAscii(std::string_view s) {
  // The bytes are taken as unsigned because plain char may be signed, and then none would compare
  // as 0x80 or more.
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}
}  // namespace

TDataSet::TDataSet(std::string name) : name_(std::move(name)), store_(std::make_unique<Store>()) {}

// Does not close the dataset; DestroyClose is the call that does so without events.
TDataSet::~TDataSet() {
  destroying_ = true;
  // The copy keeps the loop valid if a source answers Detached with DetachSource, which erases
  // from sources_.
  std::vector<TDataSource*> sources = sources_;
  for (TDataSource* s : sources) s->Detached();
}

// Always throws, which is why callers such as FieldByName can end on it without returning a value.
void TDataSet::Error(const std::string& message) const {
  throw core::EDatabaseError(name_.empty() ? message : name_ + ": " + message);
}

void TDataSet::CheckActive() const {
  if (!Active()) Error("Não é possível executar esta operação com o conjunto de dados fechado");
}

// --- opening ---------------------------------------------------------------------------------

void TDataSet::Open() {
  if (Active()) return;
  // Runs outside the try block: a handler that raises stops the open before anything has changed.
  Fire(BeforeOpen);
  try {
    store_->Clear();
    moreRows_ = false;
    InternalOpen();
    // moreRows_ still set here means that rows are left to read on demand. Row 0 is enough to
    // settle below whether the dataset is empty.
    if (moreRows_) FetchUpTo(0);
    else store_->EndLoad();
  } catch (...) {
    // state_ is still inactive at this point, so a failed open only has to drop the rows and let
    // InternalClose undo its part. No state event goes out.
    moreRows_ = false;
    store_->Clear();
    InternalClose();
    throw;
  }
  cur_ = store_->Rows() ? 0 : -1;
  bof_ = true;
  eof_ = store_->Rows() == 0;
  modified_ = false;
  ResetBlobFlags();
  SetState(dsBrowse);
  if (filter_) {  // the filter reads the rows of an open dataset
    // Reads on until a row is accepted. With none, cur_ is -1 and Bof and Eof are both true, the
    // same position as in an empty dataset.
    cur_ = AcceptedFrom(0, 1);
    eof_ = cur_ < 0;
  }
  Fire(AfterOpen);
  if (!IsEmpty()) Fire(AfterScroll);
}

// Does not itself post or cancel an edit in progress; BeforeClose runs while the edit buffer is
// still there.
void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose);
  InternalClose();
  ClearRows();
  SetState(dsInactive);
  Fire(AfterClose);
}

// Closes like Close but without BeforeClose and AfterClose, for use while the object is being
// destroyed. destroying_ is set even when the dataset is already closed.
void TDataSet::DestroyClose() {
  destroying_ = true;
  if (!Active()) return;
  InternalClose();
  ClearRows();
  SetState(dsInactive);
}

// Leaves the cursor position of an empty dataset: no current row, with Bof and Eof both true. Rows
// not read yet are given up too.
void TDataSet::ClearRows() {
  moreRows_ = false;
  store_->Clear();
  cur_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
}

// The dataset stays open and keeps its fields; only the rows go.
void TDataSet::EmptyRows() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  ClearRows();
  DataEvent(deDataSetChange);
}

// The data fields are these columns in their order, followed by calculated and lookup fields only
// (a query opened again): each column keeps its field.
bool TDataSet::SameColumns(const std::vector<TColumnSpec>& columns) const {
  if (fields_.size() < columns.size()) return false;
  // The comparison is exact, so a name that differs only in letter case sends the load through
  // MatchColumns.
  for (size_t c = 0; c < columns.size(); ++c)
    if (fields_[c]->kind_ != fkData || fields_[c]->name_ != columns[c].name) return false;
  for (size_t f = columns.size(); f < fields_.size(); ++f)
    if (fields_[f]->kind_ == fkData) return false;
  return true;
}

// Gives each column its field, in column order: a field of its name defined in code or kept from
// the last open, else a new one; then the calculated and lookup fields.
void TDataSet::MatchColumns(const std::vector<TColumnSpec>& columns) {
  // Fields defined in code must all be among the columns; check before changing anything.
  std::vector<bool> matched(fields_.size(), false);
  // For each column, the index of the field it takes over, or -1 when it needs a new one.
  std::vector<int> fieldOf(columns.size(), -1);
  for (size_t c = 0; c < columns.size(); ++c) {
    for (size_t f = 0; f < fields_.size(); ++f) {
      // matched keeps one field from serving two columns: when a join returns ID twice, the first
      // column takes the field ID and the second gets a field of its own.
      if (!matched[f] && fields_[f]->kind_ == fkData && SameName(fields_[f]->name_, columns[c].name)) {
        matched[f] = true;
        fieldOf[c] = static_cast<int>(f);
        break;
      }
    }
  }
  for (size_t f = 0; f < fields_.size(); ++f)
    if (fields_[f]->persistent_ && fields_[f]->kind_ == fkData && !matched[f])
      Error("Campo '" + fields_[f]->name_ + "' não encontrado");

  std::vector<std::unique_ptr<TField>> next;
  next.reserve(columns.size() + fields_.size());
  bool accented = false;  // a name in `next` has accented letters: only then may SameName differ from SameText
  auto taken = [&](const std::string& name) {
    auto sameText = [&](auto& f) { return core::SameText(f->name_, name); };
    auto sameName = [&](auto& f) { return SameName(f->name_, name); };
    return std::any_of(next.begin(), next.end(), sameText) ||
           ((accented || HasNonAscii(name)) && std::any_of(next.begin(), next.end(), sameName));
  };
  for (size_t c = 0; c < columns.size(); ++c) {
    if (fieldOf[c] >= 0) {
      // The move leaves a null pointer behind in fields_, which the loop over the remaining fields
      // below tests for.
      next.push_back(std::move(fields_[fieldOf[c]]));
    } else {
      // A join may repeat a column name; the repeat gets a suffix, as the original platform did.
      std::string name = columns[c].name;
      // Counts up until the name is free: three columns called ID become ID, ID_1 and ID_2.
      for (int k = 1; taken(name); ++k) name = columns[c].name + "_" + std::to_string(k);
      next.emplace_back(new TField(*this, std::move(name), columns[c].type, columns[c].size, fkData));
    }
    accented = accented || HasNonAscii(next.back()->name_);
  }
  for (auto& f : fields_)
    if (f && f->kind_ != fkData) next.push_back(std::move(f));  // not moved, nor a dynamic field no longer there
  // Fields not moved to the new list are destroyed here. The name table holds indexes into
  // fields_, so it has to be rebuilt at once.
  fields_ = std::move(next);
  IndexFields();
}

void TDataSet::BeginLoad(const std::vector<TColumnSpec>& columns) {
  // After this line, field c belongs to column c, whichever way it was found.
  if (!SameColumns(columns)) MatchColumns(columns);
  for (size_t c = 0; c < columns.size(); ++c) {
    TField& field = *fields_[c];
    // A field defined in code keeps its declared type and takes the column's size only when it has
    // none. Other fields follow the column at each load.
    if (!field.persistent_) {
      field.type_ = columns[c].type;
      field.size_ = columns[c].size;
    } else if (field.size_ == 0) {
      field.size_ = columns[c].size;
    }
    field.slot_ = static_cast<int>(c);
  }
  // Calculated fields get the slots after the columns, and lookup fields get none. With 5 columns
  // followed by a calculated, a lookup and another calculated field, the slots are 0 to 4, 5, -1
  // and 6, and the stride is 7.
  int slot = static_cast<int>(columns.size());
  store_->hasCalc = false;
  for (size_t f = columns.size(); f < fields_.size(); ++f) {
    TField& field = *fields_[f];
    if (field.kind_ == fkCalculated) {
      field.slot_ = slot++;
      store_->hasCalc = true;
    } else {
      field.slot_ = -1;
    }
  }
  store_->dataCols = static_cast<int>(columns.size());
  store_->stride = slot;
}

core::Variant* TDataSet::AddRow() { return store_->AddRow(); }

void TDataSet::AddRowFrom(const oracle::Cursor& cursor) { store_->AddRowFrom(cursor); }

// Corrects the type of a column when it becomes known after BeginLoad. The field is found by its
// slot, so BeginLoad must have run; a field defined in code keeps its type.
void TDataSet::SettleColumnType(size_t column, TFieldType type) {
  for (auto& f : fields_)
    if (f->kind_ == fkData && f->slot_ == static_cast<int>(column) && !f->persistent_) f->type_ = type;
}

// --- fields ----------------------------------------------------------------------------------

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) Error("Índice de campo fora dos limites");
  return *fields_[index];
}

// Builds an open-addressing hash table from name to field index. Its size is a power of two, so a
// mask can replace the modulo, and at least twice the number of fields: 16 slots serve up to 8
// fields, 9 fields need 32. Call it after any change to fields_, since it also renumbers index_.
void TDataSet::IndexFields() {
  size_t size = 16;
  while (size < fields_.size() * 2) size *= 2;
  nameSlots_.assign(size, NameSlot{});
  nonAsciiNames_ = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TField& f = *fields_[i];
    fields_[i]->index_ = static_cast<int>(i);
    nonAsciiNames_ = nonAsciiNames_ || HasNonAscii(f.name_);
    size_t slot = NameHash(f.name_) & (size - 1);
    // Steps to the next slot, wrapping at the end, until it meets a free one or the same name.
    while (nameSlots_[slot].index >= 0 && !core::SameText(nameSlots_[slot].name, f.name_))
      slot = (slot + 1) & (size - 1);
    // Of two names that compare equal, the first field keeps the entry; the later one is still
    // reachable by index.
    if (nameSlots_[slot].index < 0) nameSlots_[slot] = {f.name_, static_cast<int>(i)};
  }
}

TField* TDataSet::FindField(std::string_view name) const {
  if (!nameSlots_.empty()) {
    const size_t mask = nameSlots_.size() - 1;
    // The search ends at the first free slot. IndexFields leaves at least half of them free, so
    // the loop always stops.
    for (size_t slot = NameHash(name) & mask; nameSlots_[slot].index >= 0; slot = (slot + 1) & mask)
      if (core::SameText(nameSlots_[slot].name, name)) return fields_[nameSlots_[slot].index].get();
  }
  // Accented letters differ in case beyond ASCII: only then can a name still match.
  if (!nonAsciiNames_ && !HasNonAscii(name)) return nullptr;
  for (auto& f : fields_)
    if (SameName(f->name_, name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  if (TField* f = FindField(name)) return *f;
  Error("Campo '" + std::string(name) + "' não encontrado");
}

std::vector<std::string> TDataSet::FieldNames() const {
  std::vector<std::string> names;
  for (auto& f : fields_) names.push_back(f->name_);
  return names;
}

// Allowed only while closed, since slots are handed out when a load begins.
TField& TDataSet::AddField(std::string name, TFieldType type, int size, TFieldKind kind) {
  if (Active()) Error("Não é possível executar esta operação com o conjunto de dados aberto");
  if (FindField(name)) Error("Nome de campo duplicado: '" + name + "'");
  fields_.emplace_back(new TField(*this, std::move(name), type, size, kind));
  // Marks the field as defined in code: for a data field, MatchColumns then raises if the result
  // has no such column.
  fields_.back()->persistent_ = true;
  IndexFields();
  return *fields_.back();
}

// Destroys the field, so the reference passed in is dead afterwards. A field that is not in the
// list changes nothing.
void TDataSet::RemoveField(TField& field) {
  if (Active()) Error("Não é possível executar esta operação com o conjunto de dados aberto");
  fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [&](auto& f) { return f.get() == &field; }),
                fields_.end());
  IndexFields();
}

core::Variant TDataSet::CellValue(const TField& field) const {
  if (field.slot_ < 0) return kNull;
  switch (state_) {
    // While OnCalcFields runs, reads come from the row being calculated, so one calculated field
    // can build on another set before it.
    case dsCalcFields: return store_->calcTarget[field.slot_];
    case dsEdit:
    case dsInsert: return store_->edit[field.slot_];
    case dsBrowse:
      if (cur_ < 0) return kNull;
      // Calculated cells are filled on first read and kept until calcDone is cleared. The
      // const_cast is there because this filling happens inside a const read.
      if (field.kind_ == fkCalculated && !store_->meta[cur_].calcDone)
        const_cast<TDataSet*>(this)->CalculateRow(cur_);
      return store_->Cell(cur_, field.slot_);
    default: return kNull;
  }
}

// Reads a number without building a Variant. It answers only when the stored cell is the field's
// value: during an edit that value is in the edit buffer, and the result is false.
bool TDataSet::CellNumber(const TField& field, double& out) const {
  return state_ == dsBrowse && cur_ >= 0 && field.slot_ >= 0 && field.kind_ == fkData &&
         store_->CellNumber(cur_, field.slot_, out);
}

core::Variant TDataSet::OriginalValue(const TField& field) const {
  if (field.slot_ < 0 || cur_ < 0 || state_ == dsInsert || state_ == dsInactive) return {};
  // The values kept for cached updates come first. Without them the stored cell still serves
  // during an edit, because the changes are in the edit buffer until Post.
  auto it = store_->orig.find(store_->meta[cur_].id);
  if (it != store_->orig.end()) return it->second[field.slot_];
  if (store_->meta[cur_].status == usInserted) return {};
  return store_->Cell(cur_, field.slot_);
}

void TDataSet::SetCellValue(TField& field, core::Variant value) {
  // Inside OnCalcFields only calculated fields can be set, with no validation, no events and no
  // modified flag.
  if (state_ == dsCalcFields) {
    if (field.kind_ != fkCalculated) Error("O campo '" + field.name_ + "' não pode ser alterado");
    store_->calcTarget[field.slot_] = field.Convert(value);
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) Error("O conjunto de dados não está em edição nem em inclusão");
  if (field.readOnly_ || field.kind_ != fkData) Error("O campo '" + field.name_ + "' não pode ser alterado");
  core::Variant& cell = store_->edit[field.slot_];
  core::Variant previous = std::move(cell);
  cell = field.Convert(value);
  // The new value is already in the buffer, so the handler reads it through the field. If it
  // raises, the old value returns and modified_ is not set by this call.
  if (field.OnValidate) {
    try {
      field.OnValidate(field);
    } catch (...) {
      store_->edit[field.slot_] = std::move(previous);
      throw;
    }
  }
  modified_ = true;
  if (field.IsBlob()) field.modified_ = true;
  // Recalculates before the event goes out, so sources and OnChange find calculated fields that
  // match the new value.
  if (AutoCalcFields && store_->hasCalc) CalculateEditBuffer();
  DataEvent(deFieldChange, &field);
  if (field.OnChange) field.OnChange(field);
}

// Takes the key values from the given row, not the current one, and searches the other dataset
// without moving its cursor. A lookup dataset that is missing or closed gives an empty value.
core::Variant TDataSet::LookupValue(const TField& field, int row) const {
  TDataSet* other = field.lookupDataSet_;
  if (!other || !other->Active() || !FetchUpTo(row)) return {};
  std::vector<core::Variant> keys;
  for (TField* k : KeyFieldList(field.keyFields_)) keys.push_back(RowValue(row, *k));
  return other->Lookup(field.lookupKeyFields_, keys, field.lookupResultField_);
}

void TDataSet::CalculateRow(int row) {
  Store& s = *store_;
  // Marked before the handler runs: a handler that calls RowValue for a calculated field of this
  // row would otherwise start the calculation again without end.
  s.meta[row].calcDone = true;
  if (!s.hasCalc || !OnCalcFields) return;
  std::vector<core::Variant> cells = s.CopyRow(row);
  // Calculated cells start out empty, so a field that the handler leaves alone does not keep an
  // earlier result.
  for (int i = s.dataCols; i < s.stride; ++i) cells[i] = core::Variant();
  TDataSetState saved = state_;
  int savedCur = cur_;
  // state_ and cur_ are lent to the handler so that its field reads and writes land in this row.
  // They are set directly, because SetState would send an event to the sources.
  state_ = dsCalcFields;
  s.calcTarget = cells.data();
  cur_ = row;
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = saved;
    cur_ = savedCur;
    throw;
  }
  state_ = saved;
  cur_ = savedCur;
  // The results reach the store only after the handler has succeeded; until then they are in the
  // local copy.
  s.SetCalculated(row, cells.data());
}

// Works like CalculateRow, but straight in the edit buffer. cur_ needs no change, as the row under
// edit is the current one.
void TDataSet::CalculateEditBuffer() {
  Store& s = *store_;
  if (!s.hasCalc || !OnCalcFields) return;
  for (int i = s.dataCols; i < s.stride; ++i) s.edit[i] = core::Variant();
  TDataSetState saved = state_;
  state_ = dsCalcFields;
  s.calcTarget = s.edit.data();
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = saved;
    throw;
  }
  state_ = saved;
}

// --- reading on demand ----------------------------------------------------------------------

void TDataSet::FetchOne() {
  bool got = false;
  try {
    got = FetchRow();
  } catch (...) {
    // The rows read stay; a failed read ends the reading, as it would have failed the open.
    moreRows_ = false;
    store_->EndLoad();
    throw;
  }
  if (got) {
    store_->Settle();
  } else {
    moreRows_ = false;
    store_->EndLoad();
  }
}

// Reads only as far as needed and tells whether the row exists: with 4 rows read, asking for row 9
// takes up to six reads. A negative row reads nothing and gives false. Each FetchOne adds a row,
// clears moreRows_ or raises, which keeps the loop finite.
bool TDataSet::FetchUpTo(int row) const {
  while (moreRows_ && row >= store_->Rows()) const_cast<TDataSet*>(this)->FetchOne();
  return row >= 0 && row < store_->Rows();
}

void TDataSet::FetchAll() const {
  while (moreRows_) const_cast<TDataSet*>(this)->FetchOne();
}

int TDataSet::RowsRead() const { return Active() ? store_->Rows() : 0; }

// --- navigation ------------------------------------------------------------------------------

bool TDataSet::IsEmpty() const {
  if (!Active()) return true;
  for (int row = 0; FetchUpTo(row); ++row)
    if (row != store_->insertRow && Accepts(row)) return false;
  return true;
}

// Reads all remaining rows first, which can be costly on a large result; IsEmpty is the cheaper
// question.
int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  FetchAll();
  // The row of a pending insert already has a place in the store: 10 stored rows during an insert
  // give 9.
  int count = store_->Rows() - (store_->insertRow >= 0 ? 1 : 0);
  if (!filter_) return count;
  count = 0;
  for (int row = 0; row < store_->Rows(); ++row) count += row != store_->insertRow && Accepts(row);
  return count;
}

// Counts from 1, and 0 means no current row. If the filter accepts rows 1, 3 and 4 and cur_ is 3,
// the result is 2. The current row counts even when the filter no longer accepts it.
int TDataSet::RecNo() const {
  if (!Active() || cur_ < 0) return 0;
  if (!filter_) return cur_ + 1;
  int recNo = 0;
  for (int row = 0; row <= cur_; ++row) recNo += row == cur_ || Accepts(row);
  return recNo;
}

// Tests the given row first, then goes on by step, and returns -1 when none is accepted. Going
// forward it reads further rows as needed; going back, the rows are already there.
int TDataSet::AcceptedFrom(int row, int step) const {
  for (; row >= 0 && (row < store_->Rows() || (step > 0 && FetchUpTo(row))); row += step)
    if (Accepts(row)) return row;
  return -1;
}

void TDataSet::SetFilter(TFilterRecord accepts) {
  // A pending edit is posted or cancelled while the old filter still applies.
  if (Active()) CheckBrowseMode();
  filter_ = std::move(accepts);
  if (!Active()) return;
  // The cursor stays on its row if the new filter accepts it, otherwise it goes to the first
  // accepted row.
  if (cur_ < 0 || !Accepts(cur_)) {
    First();
  } else {
    bof_ = eof_ = false;
  }
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  MoveBy(recNo - RecNo());
}

// Sends the distance moved in row indexes: a move from row 3 to row 7 reports 4.
void TDataSet::Scrolled(int from) {
  ResetBlobFlags();
  DataEvent(deDataSetScroll, nullptr, cur_ - from);
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  int from = cur_;
  cur_ = AcceptedFrom(0, 1);
  bof_ = true;
  eof_ = cur_ < 0;
  Scrolled(from);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  // Must come before the cursor is placed, as the last row is not known until all are read.
  FetchAll();
  Fire(BeforeScroll);
  int from = cur_;
  cur_ = AcceptedFrom(store_->Rows() - 1, -1);
  eof_ = true;
  bof_ = cur_ < 0;
  Scrolled(from);
  Fire(AfterScroll);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  if (distance == 0) return 0;
  // Going forward, reads just enough rows to know whether the target exists.
  if (distance > 0) FetchUpTo(static_cast<int>(std::min<long long>(static_cast<long long>(cur_) + distance, INT32_MAX)));
  int rows = store_->Rows();
  // Without rows, or without one that the filter accepts, there is nowhere to go.
  if (rows == 0 || (filter_ && cur_ < 0)) {
    bof_ = eof_ = true;
    return 0;
  }
  if (filter_) return MoveByAccepted(distance);
  // A target past an end is pulled back to it and sets Eof or Bof. With 5 rows and cur_ 3,
  // MoveBy(4) aims at 7, stops at row 4, sets Eof and returns 1.
  int target = cur_ + distance;
  if (target >= rows) {
    target = rows - 1;
    eof_ = true;
  } else if (distance > 0) {
    eof_ = false;
  }
  if (target < 0) {
    target = 0;
    bof_ = true;
  } else if (distance < 0) {
    bof_ = false;
  }
  if (distance > 0) bof_ = false;
  if (distance < 0) eof_ = false;
  // A Next on the last row ends here: Eof is now set, but no scroll event fires. This is what ends
  // a loop that runs until Eof.
  if (target == cur_) return 0;
  const int from = ScrollTo(target);
  return cur_ - from;
}

int TDataSet::ScrollTo(int row) {
  Fire(BeforeScroll);
  const int from = cur_;
  cur_ = row;
  Scrolled(from);
  Fire(AfterScroll);
  return from;
}

// Moves over the rows the filter accepts; past the last (first) one sets Eof (Bof).
int TDataSet::MoveByAccepted(int distance) {
  const int step = distance > 0 ? 1 : -1;
  int target = cur_, moved = 0;
  // moved carries the sign of distance. If rows 0, 2 and 5 are accepted and cur_ is 0, a distance
  // of 3 reaches row 5 with moved at 2, so Eof is set and 2 is returned.
  for (int row = AcceptedFrom(cur_ + step, step); row >= 0 && moved != distance;
       row = AcceptedFrom(row + step, step)) {
    target = row;
    moved += step;
  }
  const bool reachedEnd = moved != distance;
  eof_ = step > 0 && reachedEnd;
  bof_ = step < 0 && reachedEnd;
  if (target == cur_) return 0;
  ScrollTo(target);
  return moved;
}

// A bookmark is the row's id, not its index, so it still fits after rows before it are inserted or
// deleted. 0 stands for no row.
TBookmark TDataSet::GetBookmark() const {
  return Active() && cur_ >= 0 ? store_->meta[cur_].id : TBookmark{0};
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
  return Active() && bookmark != 0 && store_->IndexOf(bookmark) >= 0;
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  // The filter is not asked, so a bookmark can lead to a row that it rejects.
  int row = bookmark ? store_->IndexOf(bookmark) : -1;
  if (row < 0) Error("Registro não encontrado");
  Fire(BeforeScroll);
  int from = cur_;
  cur_ = row;
  bof_ = eof_ = false;
  Scrolled(from);
  Fire(AfterScroll);
}

// Takes names separated by semicolons: "ID; NAME" gives two fields. Blanks are trimmed, empty
// parts are skipped, and an unknown name raises.
std::vector<TField*> TDataSet::KeyFieldList(std::string_view keyFields) const {
  std::vector<TField*> out;
  for (const std::string& name : core::Split(keyFields, ';')) {
    std::string n = core::Trim(name);
    if (!n.empty()) out.push_back(&FieldByName(n));
  }
  return out;
}

int TDataSet::FindRow(const std::vector<TField*>& keys, const std::vector<core::Variant>& values,
                      TLocateOptions options) const {
  if (keys.size() != values.size()) Error("A localização precisa de um valor por campo chave");
  std::vector<core::Variant> wanted;
  std::vector<std::string> wantedText;
  for (size_t k = 0; k < keys.size(); ++k) {
    // The search values are converted to the field's type once, before the loop, so rows are
    // compared like with like.
    wanted.push_back(keys[k]->Convert(values[k]));
    std::string t = wanted.back().AsString();
    wantedText.push_back((options & loCaseInsensitive) ? core::AnsiUpperCase(t) : t);
  }
  // Reads rows while it searches and stops at the first match, so a hit near the start does not
  // load the rest.
  for (int row = 0; FetchUpTo(row); ++row) {
    if (!Accepts(row)) continue;
    bool match = true;
    for (size_t k = 0; k < keys.size() && match; ++k) {
      core::Variant v = RowValue(row, *keys[k]);
      bool text = keys[k]->DataType() == ftString || keys[k]->DataType() == ftMemo;
      // Text comparison is only for string and memo fields with an option set. A null search value
      // goes to the plain Variant comparison instead of being treated as a prefix.
      if (text && (options & (loCaseInsensitive | loPartialKey)) && !wanted[k].IsNull()) {
        std::string have = v.AsString();
        if (options & loCaseInsensitive) have = core::AnsiUpperCase(have);
        // A partial key matches from the start of the text: "MAR" finds "MARIA", while "MA" is too
        // short to match.
        match = (options & loPartialKey) ? have.compare(0, wantedText[k].size(), wantedText[k]) == 0
                                         : have == wantedText[k];
      } else {
        match = v == wanted[k];
      }
    }
    if (match) return row;
  }
  return -1;
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<core::Variant>& values,
                      TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  int row = FindRow(KeyFieldList(keyFields), values, options);
  // The cursor stays where it was, but a pending edit has already been posted or cancelled by
  // CheckBrowseMode.
  if (row < 0) return false;
  Fire(BeforeScroll);
  int from = cur_;
  cur_ = row;
  bof_ = eof_ = false;
  Scrolled(from);
  Fire(AfterScroll);
  return true;
}

// Searches without moving the cursor or ending an edit. A closed dataset or a missing row gives an
// empty value; the result field's name is checked only once a row is found.
core::Variant TDataSet::Lookup(std::string_view keyFields, const std::vector<core::Variant>& values,
                               std::string_view resultField) const {
  if (!Active()) return {};
  int row = FindRow(KeyFieldList(keyFields), values, 0);
  return row < 0 ? core::Variant() : RowValue(row, FieldByName(resultField));
}

// Counts stored rows, including those the filter rejects and the row of a pending insert. This is
// the range of indexes that RowValue accepts, unlike RecordCount.
int TDataSet::RowCount() const {
  if (!Active()) return 0;
  FetchAll();
  return store_->Rows();
}

core::Variant TDataSet::RowValue(int row, const TField& field) const {
  if (!Active() || !FetchUpTo(row)) Error("Linha fora dos limites");
  if (field.kind_ == fkLookup) return LookupValue(field, row);
  // The row under edit still has its old values in the store, so its current ones come from the
  // edit buffer.
  if (row == cur_ && (state_ == dsEdit || state_ == dsInsert)) return store_->edit[field.slot_];
  if (field.kind_ == fkCalculated && !store_->meta[row].calcDone)
    const_cast<TDataSet*>(this)->CalculateRow(row);
  return store_->Cell(row, field.slot_);
}

// Fills out and got side by side with fields. out[i] means something only where got[i] is set; a
// null field, one that is not a data field or a cell that is no number leaves got[i] at 0.
void TDataSet::RowNumbers(int row, const std::vector<const TField*>& fields, std::vector<double>& out,
                          std::vector<char>& got) const {
  out.resize(fields.size());
  got.assign(fields.size(), 0);
  // Only a row that is held and whose cells are its values (the row under edit keeps them in the
  // edit buffer).
  if (!Active() || !FetchUpTo(row) || (row == cur_ && (state_ == dsEdit || state_ == dsInsert))) return;
  for (size_t i = 0; i < fields.size(); ++i) {
    const TField* f = fields[i];
    got[i] = f && f->kind_ == fkData && f->slot_ >= 0 && store_->CellNumber(row, f->slot_, out[i]);
  }
}

std::string TDataSet::RowDisplayText(int row, const TField& field) const {
  return field.FormatValue(RowValue(row, field));
}

uint64_t TDataSet::RowsVersion() const { return store_->version; }

int TDataSet::LastWrittenRow() const { return store_->lastWritten; }

TBookmark TDataSet::RowBookmark(int row) const {
  if (!Active() || !FetchUpTo(row)) Error("Linha fora dos limites");
  return store_->meta[row].id;
}

// --- editing ---------------------------------------------------------------------------------

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  DataEvent(deUpdateState);
}

void TDataSet::ResetBlobFlags() {
  for (auto& f : fields_) f->modified_ = false;
}

void TDataSet::UpdateRecord() {
  if (state_ == dsEdit || state_ == dsInsert) DataEvent(deUpdateRecord);
}

// Called before the cursor moves or a row is inserted, so that an edit never outlives its row. A
// changed row is posted, and that can raise and stop the move; an unchanged one is cancelled,
// which also removes a new row that holds nothing but defaults.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  // Has to come before modified_ is tested, because sources may still set field values in answer
  // to the event.
  UpdateRecord();
  if (modified_)
    Post();
  else
    Cancel();
}

void TDataSet::Insert() { BeginInsertAppend(false); }
void TDataSet::Append() { BeginInsertAppend(true); }

void TDataSet::BeginInsertAppend(bool append) {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) Error("Não é possível alterar um conjunto de dados somente leitura");
  if (append) FetchAll();  // the row goes after the last one
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  Store& s = *store_;
  // An insert takes the place of the current row and pushes it down: with 5 rows and cur_ 2,
  // Insert uses index 2 and Append index 5.
  int pos = append || cur_ < 0 ? s.Rows() : cur_;
  // Puts a placeholder row in the store; the values being entered are in the edit buffer until
  // Post.
  s.InsertRow(pos, nullptr, Store::NewMeta(s.nextId++, true));
  s.insertRow = pos;
  // Kept so that Cancel, or a failing OnNewRecord, can put the cursor back.
  insertFrom_ = cur_;
  cur_ = pos;
  bof_ = eof_ = false;
  s.edit.assign(static_cast<size_t>(s.stride), core::Variant());
  modified_ = false;
  ResetBlobFlags();
  SetState(dsInsert);
  try {
    Fire(OnNewRecord);
  } catch (...) {
    s.EraseRow(pos);
    s.insertRow = -1;
    s.edit.clear();
    cur_ = insertFrom_;
    SetState(dsBrowse);
    throw;
  }
  modified_ = false;  // defaults set by OnNewRecord alone do not make the row worth posting
  if (AutoCalcFields) CalculateEditBuffer();
  DataEvent(deDataSetChange);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  // There is no row to edit, so the call turns into an insert.
  if (IsEmpty()) {
    Insert();
    return;
  }
  if (!CanModify()) Error("Não é possível alterar um conjunto de dados somente leitura");
  Fire(BeforeEdit);
  // Comes before the copy so that the edit buffer starts with the calculated values filled in.
  if (!store_->meta[cur_].calcDone) CalculateRow(cur_);
  // The edit works on a full copy. The store keeps the old values, so Cancel only has to drop the
  // buffer.
  store_->edit = store_->CopyRow(cur_);
  modified_ = false;
  ResetBlobFlags();
  SetState(dsEdit);
  DataEvent(deRecordChange);
  Fire(AfterEdit);
}

void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  // A handler that raises leaves the dataset in its edit state with the buffer intact.
  Fire(BeforePost);
  Store& s = *store_;
  Store::Meta& m = s.meta[cur_];
  // The write comes before any change to the store: if it raises, the row is still under edit and
  // can be corrected and posted again.
  if (WritesOnPost()) {
    std::vector<core::Variant> read = state_ == dsInsert ? std::vector<core::Variant>() : s.CopyRow(cur_);
    const core::Variant* old = state_ == dsInsert ? nullptr : read.data();
    // Values kept from before the first cached change take precedence over the stored ones as old
    // values.
    auto it = s.orig.find(m.id);
    if (it != s.orig.end()) old = it->second.data();
    WriteRow(state_ == dsInsert ? ukInsert : ukModify, EntryValues(*this, s.edit.data(), old));
  }
  if (state_ == dsInsert) {
    if (cachedUpdates_) {
      m.status = usInserted;
      m.seq = s.nextSeq++;
    }
    // From here on the placeholder is an ordinary row.
    s.insertRow = -1;
  } else if (cachedUpdates_ && m.status == usUnmodified) {
    // Must run before SetRow, while the store still has the old values. It happens on the first
    // change only: a second edit keeps the first original and its place in the order, and an
    // inserted row stays an insert.
    s.orig.emplace(m.id, s.CopyRow(cur_));
    m.status = usModified;
    m.seq = s.nextSeq++;
  }
  s.SetRow(cur_, s.edit.data());
  s.edit.clear();
  // Makes the next read of a calculated field work it out again from the posted values.
  m.calcDone = false;
  modified_ = false;
  ResetBlobFlags();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  Fire(BeforeCancel);
  Store& s = *store_;
  bool wasInsert = state_ == dsInsert;
  if (wasInsert) {
    s.EraseRow(s.insertRow);
    s.insertRow = -1;
    // Returns to the row that was current before the insert. In a dataset left without rows this
    // gives -1.
    cur_ = std::min(insertFrom_, s.Rows() - 1);
    bof_ = eof_ = s.Rows() == 0;
  }
  s.edit.clear();
  modified_ = false;
  ResetBlobFlags();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  // A row not yet posted has nothing to delete, so leaving the insert is enough.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (IsEmpty()) Error("Não é possível executar esta operação com o conjunto de dados vazio");
  if (!CanModify()) Error("Não é possível alterar um conjunto de dados somente leitura");
  DataEvent(deCheckBrowseMode);
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  Store& s = *store_;
  // A copy, because the row and its entry in meta are erased further down while the id and status
  // are still needed.
  Store::Meta m = s.meta[cur_];
  auto it = s.orig.find(m.id);
  std::vector<core::Variant> cells = s.CopyRow(cur_);
  // As in Post, the write comes first, so a failed delete leaves the row in place.
  if (WritesOnPost())
    WriteRow(ukDelete, EntryValues(*this, cells.data(), it != s.orig.end() ? it->second.data() : cells.data()));
  // A row inserted in the cache and never written just disappears. Any other is kept with its last
  // values, its original values and its position, for ApplyUpdates and CancelUpdates.
  if (cachedUpdates_ && m.status != usInserted) {
    std::vector<core::Variant> orig = it != s.orig.end() ? std::move(it->second) : cells;
    s.deleted.push_back({m.id, std::move(cells), std::move(orig), s.nextSeq++, cur_});
  }
  if (it != s.orig.end()) s.orig.erase(it);
  s.EraseRow(cur_);
  s.edit.clear();
  FetchUpTo(cur_);  // the row after the deleted one becomes current, also when not read yet
  if (cur_ >= s.Rows()) cur_ = s.Rows() - 1;
  bof_ = eof_ = s.Rows() == 0;
  modified_ = false;
  ResetBlobFlags();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterDelete);
  Fire(AfterScroll);
}

// --- cached updates --------------------------------------------------------------------------

void TDataSet::SetCachedUpdates(bool on) {
  if (on == cachedUpdates_) return;
  // Post and Delete record changes only while caching is on, so switching it with rows loaded
  // would leave some changes without a record.
  if (Active()) Error("Não é possível executar esta operação com o conjunto de dados aberto");
  cachedUpdates_ = on;
}

bool TDataSet::UpdatesPending() const {
  if (!Active()) return false;
  // Deleted rows have no entry in meta any more, so they are looked at separately.
  if (!store_->deleted.empty()) return true;
  for (auto& m : store_->meta)
    if (m.status != usUnmodified) return true;
  return false;
}

TUpdateStatus TDataSet::UpdateStatus() const {
  if (state_ == dsInsert) return usInserted;
  if (!Active() || cur_ < 0) return usUnmodified;
  return store_->meta[cur_].status;
}

// Writes the cached changes but leaves them marked as pending; CommitUpdates clears the marks. If
// a WriteRow raises, the whole cache is still there, so the caller can roll back and apply again.
void TDataSet::ApplyUpdates() {
  CheckActive();
  if (!cachedUpdates_) Error("As atualizações em cache não estão habilitadas");
  CheckBrowseMode();
  Store& s = *store_;
  struct Entry {
    uint32_t seq;
    int row;      // index of a live row, or -1
    int deleted;  // index into the deleted rows, or -1
  };
  std::vector<Entry> entries;
  for (int r = 0; r < s.Rows(); ++r)
    if (s.meta[r].status != usUnmodified) entries.push_back({s.meta[r].seq, r, -1});
  for (size_t d = 0; d < s.deleted.size(); ++d)
    entries.push_back({s.deleted[d].seq, -1, static_cast<int>(d)});
  // Replays the changes in the order they were made, live and deleted rows mixed: a delete with
  // seq 1 goes before an insert with seq 2, wherever the rows are.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
  for (const Entry& e : entries) {
    if (e.deleted >= 0) {
      const Store::Deleted& d = s.deleted[e.deleted];
      WriteRow(ukDelete, EntryValues(*this, d.cells.data(), d.orig.data()));
    } else if (s.meta[e.row].status == usInserted) {
      std::vector<core::Variant> cells = s.CopyRow(e.row);
      WriteRow(ukInsert, EntryValues(*this, cells.data(), nullptr));
    } else {
      std::vector<core::Variant> cells = s.CopyRow(e.row);
      // Relies on Post storing the original values whenever it sets usModified; at raises if they
      // are absent.
      WriteRow(ukModify, EntryValues(*this, cells.data(), s.orig.at(s.meta[e.row].id).data()));
    }
  }
}

// Takes the present values as the new starting point. Row values are not touched, only the record
// of what had changed.
void TDataSet::CommitUpdates() {
  if (!Active()) return;
  Store& s = *store_;
  s.deleted.clear();
  s.orig.clear();
  for (int r = 0; r < s.Rows(); ++r) {
    // A row still being inserted is left alone; Post gives it its status.
    if (r == s.insertRow) continue;
    s.meta[r].status = usUnmodified;
    s.meta[r].seq = 0;
  }
}

void TDataSet::CancelUpdates() {
  if (!Active()) return;
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  Store& s = *store_;
  TBookmark current = GetBookmark();
  // Goes backwards, so that erasing a row does not shift those still to be visited.
  for (int r = s.Rows() - 1; r >= 0; --r) {
    Store::Meta& m = s.meta[r];
    if (m.status == usInserted) {
      s.EraseRow(r);
      continue;
    }
    if (m.status == usModified) {
      auto it = s.orig.find(m.id);
      if (it != s.orig.end()) s.SetRow(r, it->second.data());
    }
    m.status = usUnmodified;
    m.seq = 0;
    m.calcDone = false;
  }
  // Deletions are undone newest first, because each position was noted after the earlier
  // deletions. From A, B, C, deleting A and then B notes position 0 twice; putting back B and then
  // A restores the order.
  std::sort(s.deleted.begin(), s.deleted.end(),
            [](const Store::Deleted& a, const Store::Deleted& b) { return a.seq > b.seq; });
  for (Store::Deleted& d : s.deleted)
    s.InsertRow(std::min(d.position, s.Rows()), d.orig.data(), Store::NewMeta(d.id, false));
  s.deleted.clear();
  s.orig.clear();
  int row = current ? s.IndexOf(current) : -1;
  // Follows the current row by its id to its new index. If that row was itself a cached insert and
  // is gone, the cursor stays near its old position.
  cur_ = row >= 0 ? row : std::min(std::max(cur_, 0), s.Rows() - 1);
  bof_ = eof_ = s.Rows() == 0;
  DataEvent(deDataSetChange);
}

// Undoes the cached change of the current row only; deleted rows come back through CancelUpdates
// alone.
void TDataSet::RevertRecord() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  if (cur_ < 0) return;
  Store& s = *store_;
  Store::Meta& m = s.meta[cur_];
  if (m.status == usInserted) {
    s.EraseRow(cur_);
    FetchUpTo(cur_);
    if (cur_ >= s.Rows()) cur_ = s.Rows() - 1;
    bof_ = eof_ = s.Rows() == 0;
  } else if (m.status == usModified) {
    // The entry exists because Post stores it together with usModified.
    auto it = s.orig.find(m.id);
    s.SetRow(cur_, it->second.data());
    s.orig.erase(it);
    m.status = usUnmodified;
    m.seq = 0;
    m.calcDone = false;
  }
  DataEvent(deDataSetChange);
}

// --- data-aware controls ---------------------------------------------------------------------

void TDataSet::DisableControls() {
  // Calls nest: only the outermost one notes the state to compare with later.
  if (disableCount_++ == 0) {
    disabledState_ = state_;
    eventWhileDisabled_ = false;
  }
}

void TDataSet::EnableControls() {
  // Calls beyond the matching number are ignored, and only the last matching one sends events.
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  // However many events were held back, sources get at most two: one if the state now differs from
  // the noted one, and one for the data.
  if (state_ != disabledState_) DataEvent(deUpdateState);
  if (eventWhileDisabled_) DataEvent(deDataSetChange);
  eventWhileDisabled_ = false;
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int info) {
  // Events are dropped, not queued. That includes deUpdateRecord, so while controls are disabled a
  // Post does not ask the sources for input they still hold.
  if (disableCount_ > 0) {
    eventWhileDisabled_ = true;
    return;
  }
  // Works on a copy, since a source may attach or detach others while it handles the event.
  std::vector<TDataSource*> sources = sources_;
  for (TDataSource* s : sources) s->DataEvent(event, field, info);
}

void TDataSet::AttachSource(TDataSource* source) {
  // A source is listed once, however often it attaches, so it gets each event once.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TDataSet::DetachSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace db
