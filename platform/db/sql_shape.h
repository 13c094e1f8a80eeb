#pragma once
// The parts of an update statement that the dataset layer needs to re-read the row it writes:
// the table as written (alias included), each column it sets with the bind that gives the value,
// and the condition. Only the plain shape "UPDATE t [a] SET c = :v, ... [WHERE ...]" is read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct TUpdateShape {
  struct Assignment {
    std::string column;  // as written ("NOME", "P.NOME")
    std::string bind;    // the bind's name when the value is exactly one bind, else empty
  };
  std::string table;
  std::vector<Assignment> assignments;
  std::string where;  // the condition after WHERE, empty when there is none
};

// nullopt for anything but a plain UPDATE (a block, a MERGE, a statement that cannot be read).
std::optional<TUpdateShape> ParseUpdateShape(std::string_view sql);

// "INSERT INTO t (c, ...) VALUES (v, ...)": the table and each column with the bind that gives
// its value (empty when the value is anything but one bind); nullopt for any other statement.
struct TInsertShape {
  std::string table;
  std::vector<TUpdateShape::Assignment> values;
};
std::optional<TInsertShape> ParseInsertShape(std::string_view sql);

// A condition that holds columns to one bind each, "A = :X AND B.C = :Y"; nullopt for any other.
std::optional<std::vector<TUpdateShape::Assignment>> ParseKeyCondition(std::string_view where);

// A table or column as a database names it, for comparing two statements' names: upper-case,
// without comments, an alias after a table or a qualifier before a column ("velka_ven.pedido p" ->
// "VELKA_VEN.PEDIDO", "p.numero" -> "NUMERO").
std::string TableName(std::string_view written);
std::string ColumnName(std::string_view written);

}  // namespace db
