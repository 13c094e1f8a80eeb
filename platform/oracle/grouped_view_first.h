#pragma once
// Internal to platform/oracle: one plan rewrite of the translator (translator_plan.cpp runs it).
#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// SELECT ... FROM (SELECT ... GROUP BY ...) S, t1 A1, t2 A2 WHERE ... A1.x = S.y AND A2.z = S.w ...:
// the commas become CROSS JOIN, so that the engine reads the grouped view as its outer loop, a row
// as each group is done, and looks each table up from it; left free to place the view anywhere in
// the join, it writes the whole view into a table first. Only where each later table is a named
// table with an alias that a top-level AND term of the block's WHERE joins to the view by an
// equality of columns (a lookup whatever the order), with no OR at that level and no outer-join
// mark (+). The rows and their order are the same. Applied at every nesting level.
void GroupedViewFirst(Nodes& v);

}  // namespace oracle::sql::tree
