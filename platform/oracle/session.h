#pragma once
// The narrow face of a database session that the dataset layer sees. The stand-in implements it
// over SQLite; a real Oracle session could take its place. No engine type appears here.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"

namespace oracle {

// Column types as the Oracle driver reported them to the dataset layer: NUMBER is a float
// (integer mapping off), DATE a date-time, VARCHAR2/CHAR a string, BLOB a blob, CLOB/LONG a memo.
enum class ColumnType { String, Float, Integer, DateTime, Blob, Memo };

struct ColumnInfo {
  std::string name;  // as the statement gives it: unquoted names upper-cased, quoted aliases as written
  ColumnType type = ColumnType::String;
  int size = 0;  // characters for strings, 0 when unknown
};

enum class BindDirection { In, Out, InOut };

// A named bind (the name without the colon, any letter case). The session writes Out and InOut
// values back into `value` after the statement ran.
struct Bind {
  std::string name;
  core::Variant value;
  BindDirection direction = BindDirection::In;
};
using Binds = std::vector<Bind>;

// What a reader hands a row's cells to, one after another in column order, so that a reader
// that keeps them in a form of its own needs no Variant for each.
class CellSink {
 public:
  virtual ~CellSink() = default;
  virtual void Null() = 0;
  virtual void Number(double v) = 0;
  virtual void Date(double v) = 0;
  virtual void Text(std::string_view bytes) = 0;
  virtual void Blob(std::string_view bytes) = 0;
  virtual void Value(const core::Variant& v) = 0;  // a cell of any kind
};

// The rows of a query, read forward once.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual const std::vector<ColumnInfo>& Columns() const = 0;
  // The columns as far as the rows read so far tell, without reading ahead: a column whose type
  // only its values can tell may still change type until Next has passed the last row, when it
  // equals Columns(). Its values before that are Null. For a reader that takes every row.
  virtual const std::vector<ColumnInfo>& ColumnsSoFar() const { return Columns(); }
  virtual bool Next() = 0;  // moves to the next row; false past the last
  virtual core::Variant Value(size_t column) const = 0;
  // The session's DataVersion as of the rows this cursor reads, asked before the first Next: a
  // reader then need not ask the session before the statement runs. 0 when the cursor cannot tell.
  virtual uint64_t DataVersion() const { return 0; }
  // The current row's cells, each as Value gives it, one per column of ColumnsSoFar.
  virtual void ReadRow(CellSink& out) const {
    const size_t n = ColumnsSoFar().size();
    for (size_t i = 0; i < n; ++i) out.Value(Value(i));
  }
};

class Driver;

class Session {
 public:
  virtual ~Session() = default;
  // Runs one SQL statement or anonymous PL/SQL block. A query returns its cursor (positioned before
  // the first row); anything else returns nullptr and sets RowsAffected. Raises core::EDatabaseError
  // with the Oracle-like message ("ORA-00942: table or view does not exist") and the statement.
  virtual std::unique_ptr<Cursor> Execute(const std::string& sql, Binds& binds) = 0;
  virtual int64_t RowsAffected() const = 0;

  virtual bool InTransaction() const = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;  // no error when no transaction is open
  virtual void Rollback() = 0;

  virtual std::string UserName() const = 0;

  // What opens further sessions on this session's server, as a client library opens them from the
  // environment of a connection it was handed; owned by the server side, nullptr when there is none.
  virtual Driver* ServerDriver() { return nullptr; }

  // A number that moves whenever the data this session reads may have changed, by this session
  // or by any other; equal numbers mean nothing was written in between. 0 when the session cannot
  // tell: the caller then takes the data as changed.
  virtual uint64_t DataVersion() { return 0; }
};

// Opens sessions from connection parameters in the driver's names ("SERVER NAME", "USER NAME",
// "PASSWORD"). A wrong user or password fails as the server would (ORA-01017).
class Driver {
 public:
  virtual ~Driver() = default;
  virtual std::unique_ptr<Session> Connect(const std::map<std::string, std::string>& params) = 0;
};

}  // namespace oracle
