#pragma once
// Server routines of the stand-in database: package functions, procedures and pipelined table
// functions, registered under their Oracle names and written in C++ (erpdb/routines/).
//
//   void Register_pkg_velka(oracle::RoutineRegistry& r) {
//     r.AddFunction("VELKA.PKG_VELKA.GET_EMPRESA",
//                   [](oracle::RoutineCall& c) { return c.State().company; });
//     r.AddProcedure("VELKA.PKG_VELKA.SET_EMPRESA",
//                    [](oracle::RoutineCall& c) { c.State().company = c.Arg(0); });
//     r.AddProcedure("VELKA_VEN.PKG_X.TOTAL", body, {oracle::ArgMode::In, oracle::ArgMode::Out});
//     r.AddTableFunction("VELKA_MAT.PKG_SALDO.PPL_SALDO", 3,
//                        {{"CODIGO", oracle::ColumnType::Float}, {"SALDO", oracle::ColumnType::Float}},
//                        [](oracle::RoutineCall& c) { return oracle::Rows{{1.0, 10.0}}; });
//   }
//
// A routine that fails throws core::EDatabaseError (RaiseApplicationError for ORA-20xxx).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"
#include "platform/oracle/session.h"

namespace oracle {

class StandInSession;

// What the server keeps per session: the user, the company chosen by SET_EMPRESA, the NLS
// settings, the rights the GET_NO_* functions report, and free values of server packages.
struct SessionState {
  std::string user;  // upper case, as USER returns it
  int64_t userId = 0;
  core::Variant company;  // Null until a company is set
  // NLS: the database speaks Brazilian Portuguese unless a session changes it.
  std::string dateFormat = "DD/MM/YYYY";
  char decimalSeparator = ',';
  char groupSeparator = '.';
  std::string currency = "R$";
  // Rights of the current screen (1 = not allowed, Null = allowed).
  core::Variant noInsert, noUpdate, noDelete;
  std::set<std::string> roles;  // enabled with SET ROLE
  std::map<std::string, core::Variant> values;  // package variables, by the package's own key
};

enum class ArgMode { In, Out, InOut };

// One call of a routine: positional arguments and the calling session.
class RoutineCall {
 public:
  RoutineCall(StandInSession& session, std::vector<core::Variant> args, std::shared_ptr<void>* cursorState = nullptr)
      : session_(session), args_(std::move(args)), cursorState_(cursorState ? cursorState : &ownState_) {}
  RoutineCall(const RoutineCall&) = delete;
  RoutineCall& operator=(const RoutineCall&) = delete;
  size_t ArgCount() const { return args_.size(); }
  // The i-th argument (0-based); Null past the last, as an omitted optional argument.
  const core::Variant& Arg(size_t i) const;
  // Writes an Out or InOut argument of a procedure.
  void SetArg(size_t i, core::Variant value);
  std::vector<core::Variant>& Args() { return args_; }
  StandInSession& Session() { return session_; }
  SessionState& State();
  // A table function's own state for one cursor of the statement that calls it: a TABLE() that
  // takes its arguments from an earlier table is called once per row of that table on the same
  // cursor, so a routine may keep what it read for the next calls. Empty at the first call; for
  // any other call it lives only as long as the call.
  std::shared_ptr<void>& CursorState() { return *cursorState_; }

 private:
  StandInSession& session_;
  std::vector<core::Variant> args_;
  std::shared_ptr<void> ownState_;
  std::shared_ptr<void>* cursorState_;
};

using Row = std::vector<core::Variant>;
using Rows = std::vector<Row>;
using FunctionBody = std::function<core::Variant(RoutineCall&)>;
using ProcedureBody = std::function<void(RoutineCall&)>;
using TableFunctionBody = std::function<Rows(RoutineCall&)>;
// A table function that keeps what it answers (for the next calls of a cursor) hands its rows out
// shared: a call then costs no copy of them. Such rows hold numbers only, one row after another in
// one block (a cursor may keep thousands); a column typed Integer reads as a whole number. Null is
// no rows. The rows are a view: the shared pointer that hands them out keeps their block alive, so
// that the answers for many arguments can be pieces of one block.
struct NumberRows {
  size_t width = 0;               // numbers a row
  const double* cells = nullptr;  // row after row
  size_t count = 0;               // rows
  size_t Count() const { return count; }
};
using SharedNumberRows = std::shared_ptr<const NumberRows>;
// A kept cell as a whole number, rounded half away from zero as llround rounds, without its call:
// such cells are read thousands of times a statement.
inline int64_t WholeNumber(double v) {
  const int64_t n = static_cast<int64_t>(v);
  const double rest = v - static_cast<double>(n);
  return rest >= 0.5 ? n + 1 : rest <= -0.5 ? n - 1 : n;
}
// Rows that own their block.
inline SharedNumberRows NumberRowsOf(size_t width, std::vector<double> cells) {
  struct Owned {
    std::vector<double> cells;
    NumberRows rows;
  };
  auto owned = std::make_shared<Owned>();
  owned->cells = std::move(cells);
  owned->rows = NumberRows{width, owned->cells.data(), width ? owned->cells.size() / width : 0};
  return SharedNumberRows(owned, &owned->rows);
}
using SharedTableFunctionBody = std::function<SharedNumberRows(RoutineCall&)>;

struct Routine {
  enum class Kind { Function, Procedure, TableFunction };
  Kind kind = Kind::Function;
  std::string name;  // upper case, "SCHEMA.PACKAGE.NAME" or "SCHEMA.NAME"
  std::vector<ArgMode> modes;  // procedures: mode per position; missing positions are In
  size_t arity = 0;  // table functions: the most arguments a call may pass
  std::vector<ColumnInfo> columns;  // table functions: the columns of each row
  // Table functions: columns (upper case) that no two rows of one call share, when it has them.
  std::vector<std::string> key;
  FunctionBody function;
  ProcedureBody procedure;
  TableFunctionBody table;
  SharedTableFunctionBody sharedTable;  // instead of `table`
  // Functions: the same answer as an Oracle SQL expression of the arguments :1, :2..., which a
  // statement calling the function with plain arguments evaluates in place, row by row, without a
  // statement of its own per call. The body still answers the calls of blocks.
  std::string inlineSql;
  int id = 0;  // position in the registry, stable for its lifetime
};

// A piece of query text that the server reads in another form giving the same rows: a join that a
// table kept by the server already holds. From a FROM to the end of its query block; :T1, :T2...
// stand for table aliases and :X1, :X2... for expressions, each up to the next word of the
// pattern (or the block's end). An alias that the replacement drops may appear nowhere else in
// the block.
struct TextEquivalent {
  std::string pattern;
  std::string replacement;
  // The kept table the other form reads: a file made before it was kept reads the text as written.
  std::string table;
};

class RoutineRegistry {
 public:
  void AddFunction(std::string name, FunctionBody body);
  void AddFunction(std::string name, FunctionBody body, std::string inlineSql);
  void AddProcedure(std::string name, ProcedureBody body, std::vector<ArgMode> modes = {});
  // `key`: the columns that no two rows of one call share, when there are such.
  void AddTableFunction(std::string name, size_t arity, std::vector<ColumnInfo> columns,
                        TableFunctionBody body, std::vector<std::string> key = {});
  void AddTableFunction(std::string name, size_t arity, std::vector<ColumnInfo> columns,
                        SharedTableFunctionBody body, std::vector<std::string> key = {});

  void AddEquivalent(TextEquivalent e) { equivalents_.push_back(std::move(e)); }

  // Case-insensitive; nullptr when not registered.
  const Routine* Find(std::string_view name) const;
  // "SCHEMA.PACKAGE" names a package when any routine lives in it.
  bool IsPackage(std::string_view schemaDotPackage) const;
  const std::vector<std::unique_ptr<Routine>>& All() const { return routines_; }
  const std::vector<TextEquivalent>& Equivalents() const { return equivalents_; }

 private:
  Routine& Add(Routine r);
  std::vector<std::unique_ptr<Routine>> routines_;
  std::map<std::string, Routine*> byName_;
  std::set<std::string> packages_;
  std::vector<TextEquivalent> equivalents_;
};

// "ORA-20001: text" as the server raises it from RAISE_APPLICATION_ERROR.
[[noreturn]] void RaiseApplicationError(int code, const std::string& text);

}  // namespace oracle
