#pragma once
// Shared vocabulary of the dataset layer: field types, dataset states, update kinds, events.
#include <cstdint>
#include <functional>

namespace db {

class TDataSet;
class TField;
class TDataSource;
class TDatabase;

enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftLargeint, ftBlob, ftMemo, ftGraphic
};
const char* FieldTypeName(TFieldType t);

enum TFieldKind { fkData, fkCalculated, fkLookup };

// dsCalcFields is the state while OnCalcFields runs: only calculated fields may be written.
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput };

// What a dataset tells its data sources (and they their links).
enum TDataEvent {
  deFieldChange,     // a field of the edited row was written (info: the field)
  deRecordChange,    // the current row's values changed as a whole
  deDataSetChange,   // rows changed (post, delete, cancel, cached updates reverted)
  deDataSetScroll,   // the current row moved (info: the distance)
  deLayoutChange,    // fields were created or their visibility changed
  deUpdateRecord,    // controls must write their pending text into the fields now
  deUpdateState,     // the state changed (open, close, edit, insert, browse)
  deCheckBrowseMode  // the row is about to be posted, cancelled or left
};

// A row that stays identifiable across inserts and deletes; 0 is no bookmark.
using TBookmark = uint64_t;

// Handlers are plain callables so that a handler may belong to any object (another form).
using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TFieldNotifyEvent = std::function<void(TField&)>;
using TDatabaseNotifyEvent = std::function<void(TDatabase&)>;

}  // namespace db
