#pragma once
// Internal to platform/oracle: one plan rewrite of the translator (translator_plan.cpp runs it).
#include <functional>
#include <string>

#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// ... WHERE ... AND EXISTS (SELECT 1 FROM t [A] WHERE c AND A.col = Q.x) AND ..., t a session's
// own table (a list of keys): the EXISTS becomes Q.x IN (SELECT A.col FROM t [A] WHERE c), so
// that the engine reads the list once and looks the outer rows up from it, instead of searching
// the list for every outer row (the session's table takes no index; a shared table's EXISTS is
// served by the table's own index, and left as written). Only where the EXISTS is a top-level AND term of a WHERE without
// OR at that level (there a NULL and a false drop the row alike), and its query block is a single
// named table with a constant or * as its one select item, a WHERE of AND terms only, no GROUP
// BY, HAVING, set operator, aggregate, ROWNUM, LEVEL, window or sequence; the term taken is the
// first that equates a column of that table with a column Q.x of another table. The rows are the
// same. Applied at every nesting level.
// `isSessionTable` tells a session's table by its name (upper case, schema.table).
void ExistsToIn(Nodes& v, const std::function<bool(const std::string&)>& isSessionTable);

}  // namespace oracle::sql::tree
