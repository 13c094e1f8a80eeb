#pragma once
// Internal to platform/oracle: a filter on an inline view's columns moved into the view.
#include <functional>
#include <string>

#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// SELECT ... FROM (SELECT ...) [T] WHERE cond [ORDER BY ...]: cond goes into the inner SELECT,
// its column names replaced by the inner expressions they name, so that the engine filters before
// it groups, removes duplicates and sorts. Only where the rows and their order stay Oracle's: the
// inner SELECT is a single query block without ROWNUM, LEVEL, window functions, CONNECT BY,
// LIMIT/FETCH or sequences, and without aggregates unless it has a GROUP BY (not ROLLUP, CUBE or
// GROUPING SETS); cond names only columns that the inner select list names once, each an
// expression of columns, values and builtins (no subquery, no routine), and in a grouped block no
// aggregate and only columns it groups by, so that whole groups are kept or dropped; cond itself
// holds no subquery, ROWNUM, LEVEL, ROWID or PRIOR. Applied at every nesting level.
// `isSchema` tells a schema name (a routine may hide behind it).
void PushFilters(Nodes& v, const std::function<bool(const std::string&)>& isSchema);

}  // namespace oracle::sql::tree
