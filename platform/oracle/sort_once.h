#pragma once
// Internal to platform/oracle: a query block that groups and then sorts, written so that the engine
// sorts its rows once.
#include <functional>
#include <string>

#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// SELECT ... GROUP BY g... ORDER BY k..., each k one of the g (by expression, select item name or
// position), becomes ... GROUP BY G ORDER BY G, where G is, key by key, "(k IS NULL), k" in the
// key's direction (Oracle's null placement), followed by the group expressions no key names. The
// groups stay the same (the null flags depend on their keys alone) and the engine sorts once when
// its GROUP BY and ORDER BY lists are the same. Only for a single query block without DISTINCT,
// ROWNUM, LEVEL, window functions, sequences, CONNECT BY, LIMIT/FETCH, ROLLUP/CUBE/GROUPING SETS
// or set operators, whose group expressions are made of columns, values and builtins. (DISTINCT
// with ORDER BY is left as it is: grouping by every select item behind a constant null flag sorts
// slower than the engine's DISTINCT and its sort.) Applied at every nesting level.
void SortOnce(Nodes& v, const std::function<bool(const std::string&)>& isSchema);

}  // namespace oracle::sql::tree
