#pragma once
// Internal to platform/oracle: the translator's plan rewrites (translator_plan.cpp). Each changes
// how the engine runs a statement (which index serves it, how often a part is read or sorted),
// never its rows; the dialect's rewrites (translator.cpp) make the text mean in the engine what it
// means in Oracle. Translate(..., Plan::AsWritten) leaves these out.
#include "platform/oracle/translator.h"
#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// On a whole query, before the dialect's rewrites: the passes that move clauses within and between
// its blocks (exists_to_in, filter_pushdown, sort_once, translator_totals, grouped_view_first).
void PlanStatement(Nodes& top, const Catalog& catalog);
// On one nesting level, after its result columns are named and before its dates are typed.
void PlanLevel(Nodes& v, const Catalog& catalog);

}  // namespace oracle::sql::tree
