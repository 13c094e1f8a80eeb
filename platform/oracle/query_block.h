#pragma once
// Internal to platform/oracle: what the rewrites that move or reshape a query block's clauses ask
// of a block (filter_pushdown.cpp, sort_once.cpp).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

// Each of these makes a row's presence or value depend on the other rows or on the evaluation count.
const std::set<std::string>& RowDependentWords();
const std::set<std::string>& AggregateNames();
// Names without a column that have one value for the whole statement.
const std::set<std::string>& StatementConstants();

bool IsSubquery(const Node& n);
// The words that end a WHERE clause at its level.
const std::set<std::string>& WordsAfterWhere();
// The top-level AND terms of a WHERE whose condition starts at s[from] (s: the significant
// positions of v), as ranges [first, last) of positions in s (a BETWEEN's AND is its own), and the
// position in s where the clause ends; nothing when an OR joins them or a term is empty.
std::optional<std::pair<std::vector<std::pair<size_t, size_t>>, size_t>> Terms(const Nodes& v,
                                                                               const std::vector<size_t>& s,
                                                                               size_t from);
// A column written C or A.C, at positions [a, b) of s: its qualifier ("" for none) and name.
std::optional<std::pair<std::string, std::string>> Column(const Nodes& v, const std::vector<size_t>& s, size_t a,
                                                          size_t b);
// An outer-join mark: (+).
bool OuterMark(const Node& n);
// An expression as an operand: a column (A or A.B) as written, anything else in parentheses.
Nodes Operand(const Nodes& e);
// Whether an identifier of the nodes (at any depth) is one of the words.
bool Mentions(const Nodes& v, const std::set<std::string>& words);
// An aggregate call of this query block (a subquery's are its own).
bool Aggregates(const Nodes& v);
// Columns, values and builtins only: the same value wherever and however often it is worked out.
// `isSchema` tells a schema name (a routine may hide behind it).
bool Plain(const Nodes& v, const std::function<bool(const std::string&)>& isSchema);

// The comments among nodes [from, to), each after a blank and a line comment followed by its line's
// end: what a rewrite keeps of the clauses it replaces (the screens' marker comments), without a
// kept `--` comment swallowing the clause that follows it.
Nodes KeptComments(const Nodes& v, size_t from, size_t to);

struct Item {
  std::string name;  // as Oracle names the column (empty for an expression without alias)
  Nodes expr;
};

// The block's select list, or nothing when a name cannot be told (a star).
std::optional<std::vector<Item>> SelectList(const Nodes& in);

}  // namespace oracle::sql::tree
