/*
 * Turns a query whose select list ends in whole-result totals into one that names the inner rows
 * once and aggregates them beside it. The shape is read to its end first, through an index of
 * significant nodes and one record per total, and any mismatch returns there with the tree
 * untouched. Only then are two node lists built side by side, the outer query and the one-row
 * aggregate, and the result replaces the level in a single move.
 */
#include "platform/oracle/translator_totals.h"

#include <set>
#include <string>

namespace oracle::sql::tree {

namespace {

// One `AGG(args) OVER () [AS] NAME` of the select list: nodes [first, last] of the level, the
// call's name, its argument group and the result's name.
struct Total {
  size_t first = 0, last = 0;
  Node fn, args, name;
};

// Only an unquoted word counts, so a quoted "SUM" is refused.
bool IsTotalFunction(const Node& n) {
  static const std::set<std::string> fns = {"SUM", "COUNT", "MIN", "MAX", "AVG"};
  return n.IsName() && n.tok.kind == Tok::Ident && fns.count(n.tok.upper);
}

// Parses the total at s[k]; k moves past it.
bool ReadTotal(const Nodes& v, const std::vector<size_t>& s, size_t& k, Total& t,
               const std::function<bool(const Nodes&)>& pure) {
  // s holds positions in v, and k changes only on success. With s = SELECT X . * , SUM (V) OVER ()
  // T FROM (q) X and k = 5, entries 5 to 8 are the call and its window, at is 9 and k ends at 10,
  // on FROM.
  if (k + 4 > s.size()) return false;
  const Node &fn = v[s[k]], &args = v[s[k + 1]], &over = v[s[k + 2]], &window = v[s[k + 3]];
  if (!IsTotalFunction(fn) || args.k != Node::K::Group || !over.Is("OVER") || window.k != Node::K::Group ||
      !Sig(window.kids).empty() || !pure(args.kids))
    return false;
  size_t at = k + 4;
  if (at < s.size() && v[s[at]].Is("AS")) ++at;
  // A total without a name is refused: the outer query needs one to read it by.
  if (at >= s.size() || !v[s[at]].IsName() || v[s[at]].Is("FROM")) return false;
  t = {s[k], s[at], fn, args, v[s[at]]};
  k = at + 1;
  return true;
}

Nodes Words(std::initializer_list<const char*> words) {
  Nodes out;
  for (const char* w : words) {
    out.push_back(Node::Ident(w));
    out.push_back(Node::Space());
  }
  return out;
}

}  // namespace

bool TotalsBesideRows(Nodes& v, const std::function<bool(const Nodes&)>& pure) {
  const std::vector<size_t> s = Sig(v);
  if (s.size() < 10 || !v[s[0]].Is("SELECT") || !v[s[1]].IsName() || !v[s[2]].IsOp(".") || !v[s[3]].IsOp("*"))
    return false;
  const Node alias = v[s[1]];
  size_t k = 4;
  std::vector<Total> totals;
  while (k < s.size() && v[s[k]].IsOp(",")) {
    ++k;
    Total t;
    if (!ReadTotal(v, s, k, t, pure)) return false;
    totals.push_back(std::move(t));
  }
  if (totals.empty() || k + 3 > s.size() || !v[s[k]].Is("FROM")) return false;
  const Node& rows = v[s[k + 1]];
  const auto rowsSig = Sig(rows.kids);
  if (rows.k != Node::K::Group || rowsSig.empty() || !rows.kids[rowsSig[0]].Is("SELECT") || !v[s[k + 2]].IsName() ||
      v[s[k + 2]].tok.upper != alias.tok.upper)
    return false;
  const size_t from = s[k], rest = k + 3;
  // Past the derived table only its order may follow, and no window of its own.
  if (rest < s.size() && !(v[s[rest]].Is("ORDER") && rest + 1 < s.size() && v[s[rest + 1]].Is("BY"))) return false;
  for (size_t i = rest; i < s.size(); ++i)
    if (v[s[i]].Is("OVER")) return false;

  // rows still refers into v, so v has to stay whole until the final move.
  Nodes out = Words({"WITH", "ora_linhas", "AS", "MATERIALIZED"});
  out.push_back(rows);
  out.push_back(Node::Space());
  Nodes sums = Words({"SELECT"});
  size_t next = 0;
  // i visits the insignificant nodes too, which keeps the list's spacing; a total is jumped by
  // setting i to its last node.
  for (size_t i = 0; i < from; ++i) {
    if (next < totals.size() && i == totals[next].first) {
      const Total& t = totals[next++];
      out.insert(out.end(), {Node::Ident("ora_totais"), Node::Op("."), t.name, Node::Space(), t.name});
      if (next > 1) sums.push_back(Node::Op(","));
      sums.insert(sums.end(), {t.fn, t.args, Node::Space(), t.name, Node::Space()});
      i = t.last;
      continue;
    }
    out.push_back(v[i]);
  }
  for (const Node& n : Words({"FROM", "ora_linhas"})) sums.push_back(n);
  // The alias is repeated so that arguments such as X.V still resolve inside the aggregate.
  sums.push_back(alias);
  for (const Node& n : Words({"FROM", "ora_linhas"})) out.push_back(n);
  out.push_back(alias);
  out.push_back(Node::Space());
  for (const Node& n : Words({"CROSS", "JOIN"})) out.push_back(n);
  out.push_back(Node::Group(std::move(sums)));
  out.push_back(Node::Space());
  out.push_back(Node::Ident("ora_totais"));
  out.push_back(Node::Space());
  out.insert(out.end(), v.begin() + static_cast<long>(s[k + 2]) + 1, v.end());
  v = std::move(out);
  return true;
}

}  // namespace oracle::sql::tree
