#pragma once
// Internal to platform/oracle: a query block whose every group is one row, read without grouping.
#include <functional>
#include <string>
#include <vector>

#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// What the rewrite asks of the catalog, names in upper case: the keys of a table (each a set of
// columns that no two of its rows share and that are never null), and the key of a table
// function's rows within one call (empty when it declares none).
struct Keys {
  std::function<std::vector<std::vector<std::string>>(const std::string& table)> ofTable;
  std::function<std::vector<std::string>(const std::string& function)> ofFunction;
};

// SELECT ..., SUM(x) s, ... FROM a, b, ... WHERE ... GROUP BY g...: when the group columns, with the
// columns that the WHERE's top-level equalities of columns tie to them, hold a key of every FROM
// item, each group is a single row: the GROUP BY goes and each SUM, MIN or MAX becomes its
// argument, the same value for a group of one row, so that the engine neither sorts nor adds up
// (a statement that groups a join on its keys by every column it shows). The FROM items are named
// tables, table functions (TABLE(f(...)) with a declared key) and views whose own key follows from
// their tables' in the same way. Only for a single query block without HAVING, set operators,
// CONNECT BY, ROLLUP/CUBE/GROUPING SETS, window functions, ROWNUM or outer-join marks, whose group
// expressions are all qualified columns, whose other aggregates are none and whose aggregated
// select items are named (the column keeps its name). Applied at every nesting level.
void SingleRowGroups(Nodes& v, const Keys& keys);

}  // namespace oracle::sql::tree
