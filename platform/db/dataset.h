#pragma once
// The dataset: rows held in memory after Open, a current row, the browse/edit/insert states with
// their events, cached updates, bookmarks and Locate. TQuery and TClientDataSet fill it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/field.h"
#include "platform/db/types.h"

namespace oracle {
class Cursor;
}

namespace db {

// One column as a dataset is opened with it.
struct TColumnSpec {
  std::string name;
  TFieldType type = ftString;
  int size = 0;
};

// New and original values of one row, handed to whoever writes a cached change.
class TRowValues {
 public:
  virtual ~TRowValues() = default;
  virtual const TField* FindField(std::string_view name) const = 0;
  virtual core::Variant NewValue(const TField& field) const = 0;
  virtual core::Variant OldValue(const TField& field) const = 0;
};

class TDataSet {
 public:
  explicit TDataSet(std::string name = {});
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- opening -------------------------------------------------------------------------------
  void Open();
  void Close();  // a pending edit or insert is discarded
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return state_; }
  // True once a field of the edited or inserted row was written.
  bool Modified() const { return modified_; }

  // --- fields --------------------------------------------------------------------------------
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) const;
  TField& FieldByName(std::string_view name) const;  // raises "Field 'X' not found"
  TField* FindField(std::string_view name) const;    // nullptr when absent, any letter case
  std::vector<std::string> FieldNames() const;
  // Defines a field before opening: a data field keeps its properties (label, format, visibility)
  // across Close and re-open and must be among the columns; calculated and lookup fields are
  // filled by OnCalcFields and by their lookup properties.
  TField& AddField(std::string name, TFieldType type, int size = 0, TFieldKind kind = fkData);
  void RemoveField(TField& field);  // only while closed

  // --- filter --------------------------------------------------------------------------------
  // While a filter is on, navigation, RecNo, RecordCount, Locate and Lookup see only the rows it
  // accepts; the others stay in the dataset, and the Row* accessors below still address every
  // row held. A change of filter keeps the current row when it is accepted, else moves to the
  // first accepted row.
  using TFilterRecord = std::function<bool(const TDataSet& dataSet, int row)>;
  void SetFilter(TFilterRecord accepts);  // nullptr: no filter
  bool Filtered() const { return static_cast<bool>(filter_); }
  // Whether the filter (if any) accepts the row.
  bool Accepts(int row) const { return !filter_ || filter_(*this, row); }

  // --- navigation ----------------------------------------------------------------------------
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // returns the distance moved
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecNo() const;  // 1-based; 0 when empty
  void SetRecNo(int recNo);
  int RecordCount() const;  // posted rows, exact (reads every row still to come)
  bool IsEmpty() const;     // reads no further than the first row

  TBookmark GetBookmark() const;
  bool BookmarkValid(TBookmark bookmark) const;
  void GotoBookmark(TBookmark bookmark);  // raises when the row is gone

  // Moves to the first row whose KeyFields ("A;B") equal the values; false leaves the cursor.
  bool Locate(std::string_view keyFields, const std::vector<core::Variant>& values,
              TLocateOptions options = 0);
  bool Locate(std::string_view keyField, const core::Variant& value, TLocateOptions options = 0) {
    return Locate(keyField, std::vector<core::Variant>{value}, options);
  }
  // The ResultField of the first row whose KeyFields equal the values, without moving; Null if none.
  core::Variant Lookup(std::string_view keyFields, const std::vector<core::Variant>& values,
                       std::string_view resultField) const;

  // Rows as a grid shows them, without moving the cursor: the posted rows plus a row being
  // inserted, in order; the current row shows its edit buffer. RowCount reads every row still to
  // come; a grid that shows a window of rows asks with RowsRead and FetchUpTo instead.
  int RowCount() const;
  // --- reading on demand ---------------------------------------------------------------------
  // A dataset may hold only its first rows after Open and read the others as they are asked for
  // (a grid's rows in sight, a Locate up to the row it finds); what it shows is the same.
  bool AllRowsRead() const { return !moreRows_; }
  int RowsRead() const;              // the rows held so far, a row being inserted among them
  bool FetchUpTo(int row) const;     // reads until that row is held; false when there is none
  void FetchAll() const;
  int CurrentRow() const { return cur_; }  // -1 when there is no row
  core::Variant RowValue(int row, const TField& field) const;
  // The number or date cells of a row read without building values, each as RowValue(row, field)
  // .AsFloat() reads it (a footer adding up its columns): got[i] tells whether fields[i], which may
  // be null, gave its number in out[i]; it does not for anything else (a null, a text, a lookup or
  // calculated field, the row under edit, a row that is not there), which RowValue then reads.
  // Both are sized to the fields.
  void RowNumbers(int row, const std::vector<const TField*>& fields, std::vector<double>& out,
                  std::vector<char>& got) const;
  std::string RowDisplayText(int row, const TField& field) const;
  TBookmark RowBookmark(int row) const;
  // Grows with every row written, added or removed (not with a row's calculated cells kept);
  // LastWrittenRow is the row rewritten by the last change, -1 when it added or removed rows. A
  // view that keeps figures over the rows tells from the two a post of one row from any other change.
  uint64_t RowsVersion() const;
  int LastWrittenRow() const;

  // --- editing -------------------------------------------------------------------------------
  void Insert();  // before the current row
  void Append();  // after the last row
  void Edit();    // on an empty dataset this inserts, as the original platform did
  void Post();
  void Cancel();
  void Delete();
  // Posts a modified edit, cancels an untouched one; nothing in browse state.
  void CheckBrowseMode();
  virtual bool CanModify() const { return true; }
  // Asks data-aware controls to write their pending text into the fields (Post does this first).
  void UpdateRecord();

  // --- cached updates ------------------------------------------------------------------------
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool on);  // only while closed
  bool UpdatesPending() const;
  TUpdateStatus UpdateStatus() const;  // of the current row
  // Writes every pending row (inserted, modified, deleted) in the order the changes were made.
  // The entries stay until CommitUpdates, so a save whose transaction was rolled back can apply
  // them again; a failure stops the apply and keeps everything.
  void ApplyUpdates();
  void CommitUpdates();  // forgets the entries: the rows become unmodified
  void CancelUpdates();  // removes inserted rows, restores deleted ones, reverts modified ones
  void RevertRecord();   // the same for the current row only

  // --- data-aware controls -------------------------------------------------------------------
  void DisableControls();
  void EnableControls();  // the last one tells the controls that everything changed
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // --- events (re-bindable) ------------------------------------------------------------------
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
  TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost;
  TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  TDataSetNotifyEvent BeforeScroll, AfterScroll, OnCalcFields;
  bool AutoCalcFields = true;  // recalculate while a row is edited, after each field change

 protected:
  // Loads the rows: call BeginLoad once with the columns, then AddRow per row and fill its
  // cells (one per column, in column order).
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // A dataset that reads on demand calls SetMoreRows from InternalOpen, after BeginLoad; FetchRow
  // then adds the next row (AddRow) and answers false when there is none left.
  void SetMoreRows(bool more) { moreRows_ = more; }
  virtual bool FetchRow() { return false; }
  void BeginLoad(const std::vector<TColumnSpec>& columns);
  core::Variant* AddRow();
  // The cursor's current row added as it is read, one cell per column in column order.
  void AddRowFrom(const oracle::Cursor& cursor);
  // A column's type learnt from the rows loaded (a field defined in code keeps its own).
  void SettleColumnType(size_t column, TFieldType type);
  // Writes one change of a row. Cached mode calls it from ApplyUpdates; otherwise Post and
  // Delete call it at once. The default keeps the change in memory only.
  virtual void WriteRow(TUpdateKind kind, const TRowValues& row) {}
  // Whether Post and Delete write at once (a dataset that is not in cached mode).
  virtual bool WritesOnPost() const { return false; }
  [[noreturn]] void Error(const std::string& message) const;
  void CheckActive() const;
  void EmptyRows();     // drops every row and cached change, stays open
  void DestroyClose();  // closes without running events (for destructors)

 private:
  friend class TField;
  friend class TDataSource;
  struct Store;
  class EntryValues;

  core::Variant CellValue(const TField& field) const;
  // A number or date of the current row read without building a value; false for anything else.
  bool CellNumber(const TField& field, double& out) const;
  core::Variant OriginalValue(const TField& field) const;
  void SetCellValue(TField& field, core::Variant value);
  core::Variant LookupValue(const TField& field, int row) const;
  void CalculateRow(int row);
  void CalculateEditBuffer();
  void BeginInsertAppend(bool append);
  void SetState(TDataSetState state);
  void DataEvent(TDataEvent event, TField* field = nullptr, int info = 0);
  void Scrolled(int from);
  void ResetBlobFlags();
  void ClearRows();
  void FetchOne();
  void Fire(const TDataSetNotifyEvent& ev) {
    if (ev && !destroying_) ev(*this);
  }
  int AcceptedFrom(int row, int step) const;  // the first accepted row from `row` on; -1 when none
  int MoveByAccepted(int distance);
  int ScrollTo(int row);  // with the scroll events; returns the row it left
  int FindRow(const std::vector<TField*>& keys, const std::vector<core::Variant>& values,
              TLocateOptions options) const;
  std::vector<TField*> KeyFieldList(std::string_view keyFields) const;
  void AttachSource(TDataSource* source);
  void DetachSource(TDataSource* source);
  // Numbers the fields again and rebuilds the name index; after every change of the field list.
  void IndexFields();
  bool SameColumns(const std::vector<TColumnSpec>& columns) const;
  void MatchColumns(const std::vector<TColumnSpec>& columns);

  std::string name_;
  TDataSetState state_ = dsInactive;
  std::vector<std::unique_ptr<TField>> fields_;
  // Open addressing by the name in ASCII capitals. Only the first field of each name is in it, so
  // FindField keeps answering the first match. A slot holds the field's name (a field keeps its
  // name and its place in memory) so that a probe reads no field.
  struct NameSlot {
    std::string_view name;
    int index = -1;  // -1: a free slot
  };
  std::vector<NameSlot> nameSlots_;
  bool nonAsciiNames_ = false;  // a field name with accented letters: a miss may still be SameName
  std::unique_ptr<Store> store_;
  int cur_ = -1;
  bool bof_ = true, eof_ = true;
  bool modified_ = false;
  bool cachedUpdates_ = false;
  int disableCount_ = 0;
  bool eventWhileDisabled_ = false;
  TDataSetState disabledState_ = dsInactive;
  bool destroying_ = false;
  int insertFrom_ = -1;  // the current row before an insert, for Cancel
  std::vector<TDataSource*> sources_;
  TFilterRecord filter_;
  mutable bool moreRows_ = false;
};

}  // namespace db
