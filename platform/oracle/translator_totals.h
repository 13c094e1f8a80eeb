#pragma once
// Internal to platform/oracle: one plan rewrite of the translator (translator_plan.cpp runs it).
#include <functional>

#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// SELECT X.*, SUM(e) OVER () A, ... FROM (q) X [ORDER BY ...] as
// WITH ora_linhas AS MATERIALIZED (q) SELECT X.*, ora_totais.A A, ... FROM ora_linhas X
// CROSS JOIN (SELECT SUM(e) A, ... FROM ora_linhas X) ora_totais [ORDER BY ...]: the same rows in
// the same order, with q's rows kept once and summed in one pass beside them, where the engine's
// window copies every row twice more. `pure` tells an aggregate's arguments that may be read
// apart from the row's other columns. False, and `v` as it was, for any other shape.
bool TotalsBesideRows(Nodes& v, const std::function<bool(const Nodes&)>& pure);

}  // namespace oracle::sql::tree
