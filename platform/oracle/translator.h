#pragma once
// Oracle SQL text to SQLite SQL text, on tokens. Each rewrite is one function: the dialect's in
// translator.cpp, those that only change how the engine runs the statement in translator_plan.cpp.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {
struct Routine;
struct TextEquivalent;
}

namespace oracle::sql {

// What the translator asks of the catalog.
class Catalog {
 public:
  virtual ~Catalog() = default;
  virtual bool IsSchema(const std::string& upper) const = 0;
  virtual const Routine* FindRoutine(const std::string& upper) const = 0;
  virtual bool IsPackage(const std::string& upper) const = 0;
  virtual bool IsDateColumn(const std::string& upper) const = 0;
  // A table whose rows are the session's own (a global temporary table); none by default.
  virtual bool IsSessionTable(const std::string& /*upper*/) const { return false; }
  // The pieces of text the server reads in another form; none by default.
  virtual const std::vector<TextEquivalent>* Equivalents() const { return nullptr; }
  // A table's keys: each a set of columns (upper case) that no two of its rows share and that are
  // never null. None by default.
  virtual std::vector<std::vector<std::string>> UniqueKeys(const std::string& /*upper*/) const { return {}; }
};

enum class Kind { Query, Dml, Ddl, Block, SetRole, Commit, Rollback, Other, Merge };  // Merge: KindOf only

struct Translation {
  Kind kind = Kind::Other;
  std::string sql;  // SQLite text; binds are ?1, ?2... in the order of `binds`
  std::vector<std::string> binds;  // upper-case bind names, each once
  std::set<std::string> dateColumns;  // result column names that carry dates
  // Aliased result columns whose expression is surely no date, whatever column their alias names.
  std::set<std::string> valueColumns;
  // DDL facts the session acts on.
  std::string createdTable;  // "SCHEMA.TABLE" of CREATE TABLE
  bool temporary = false;  // CREATE GLOBAL TEMPORARY TABLE: private rows per session
  std::string createdSequence;  // CREATE SEQUENCE name
  double sequenceStart = 1, sequenceIncrement = 1;
  bool droppedTable = false;
};

// AsWritten leaves out the plan rewrites: the same rows, read the way the text reads (for tests
// that compare the two).
enum class Plan { Rewritten, AsWritten };
Translation Translate(std::string_view oracle, const Catalog& catalog, Plan plan = Plan::Rewritten);

// MERGE has no engine form: it becomes an UPDATE ... FROM of the matched rows, then an
// INSERT ... SELECT of the unmatched ones (Oracle texts, in that order). Empty when the text is not
// a MERGE this reads; the statement then goes to the engine as written.
std::vector<std::string> MergeStatements(std::string_view oracle);
Kind KindOf(std::string_view oracle);

}  // namespace oracle::sql
