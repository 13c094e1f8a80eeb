/*
 * Turns a correlated EXISTS into an IN by working directly on the node lists. ExistsToIn handles
 * the nested levels first, then asks AsIn about the EXISTS terms of this level's WHEREs and
 * splices in what it returns. AsIn only reads the subquery and builds new nodes, so a refusal at
 * any point leaves the statement as written. Two kinds of index run through the code: positions in
 * a node list, and positions in the Sig list that points into it.
 */
#include "platform/oracle/exists_to_in.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/oracle/query_block.h"

namespace oracle::sql::tree {

namespace {

Nodes Copy(const Nodes& v, size_t from, size_t to) { return Nodes(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to)); }

// The IN that the EXISTS subquery `q` means, or nothing when it is not the shape above.
std::optional<Nodes> AsIn(const Node& q, const std::function<bool(const std::string&)>& isSessionTable) {
  const Nodes& k = q.kids;
  if (Mentions(k, RowDependentWords()) || Aggregates(k)) return std::nullopt;
  const std::vector<size_t> s = Sig(k);
  // SELECT item FROM name [alias] WHERE ...
  if (s.size() < 6 || !k[s[0]].Is("SELECT") || !k[s[2]].Is("FROM")) return std::nullopt;
  const Node& item = k[s[1]];
  const bool constant = item.IsLeaf() && (item.tok.kind == Tok::Number || item.tok.kind == Tok::String || item.IsOp("*"));
  if (!constant || !k[s[3]].IsName()) return std::nullopt;
  size_t end = s[3];
  const std::vector<std::string> table = Chain(k, s[3], end);
  // `end` is now the last node of the table name. A name of more than two parts, a call or a table
  // that is not the session's ends the attempt.
  if (table.empty() || table.size() > 2 || IsCall(k, end) || !isSessionTable(Dotted(table, table.size())))
    return std::nullopt;
  // p counts in s while end counts in k, so the loop steps over the whole name: for SCHEMA.T it
  // goes from 3 to 6.
  size_t p = 3;
  while (p < s.size() && s[p] <= end) ++p;
  std::string alias = table.back();
  if (p < s.size() && k[s[p]].IsName() && !IsKeyword(k[s[p]])) alias = k[s[p++]].tok.upper;
  if (p >= s.size() || !k[s[p]].Is("WHERE")) return std::nullopt;
  const size_t where = p;
  auto terms = Terms(k, s, where + 1);
  // Anything left after the AND terms, such as a GROUP BY, refuses the rewrite.
  if (!terms || terms->second != s.size()) return std::nullopt;
  // The first term inner = outer (either way round).
  for (size_t t = 0; t < terms->first.size(); ++t) {
    const auto [a, b] = terms->first[t];
    size_t eq = a;
    while (eq < b && !k[s[eq]].IsOp("=")) ++eq;
    if (eq == b) continue;
    const auto left = Column(k, s, a, eq), right = Column(k, s, eq + 1, b);
    if (!left || !right) continue;
    // An unqualified column counts as the inner table's, so COL = Q.X qualifies and COL = X does
    // not, having no outer side.
    auto inner = [&](const std::pair<std::string, std::string>& c) { return c.first.empty() || c.first == alias; };
    auto outer = [&](const std::pair<std::string, std::string>& c) {
      return !c.first.empty() && c.first != alias && c.first != table.back();
    };
    // Half-open ranges in s for the two sides. With A.COL = Q.X as seven entries from a = 0, eq is
    // 3, the inner side is [0, 3) and the outer side [4, 7).
    size_t ia, ib, oa, ob;
    if (inner(*left) && outer(*right)) {
      ia = a, ib = eq, oa = eq + 1, ob = b;
    } else if (outer(*left) && inner(*right)) {
      ia = eq + 1, ib = b, oa = a, ob = eq;
    } else {
      continue;
    }
    Nodes sub = {Node::Ident("SELECT"), Node::Space()};
    for (const Node& n : Copy(k, s[ia], s[ib - 1] + 1)) sub.push_back(n);
    sub.push_back(Node::Space());
    for (const Node& n : Copy(k, s[2], s[where])) sub.push_back(n);
    // The joining term is dropped, so the first term that remains must bring WHERE and the later
    // ones AND. If it was the only term, the subquery ends up with no WHERE.
    bool first = true;
    for (size_t u = 0; u < terms->first.size(); ++u) {
      if (u == t) continue;
      sub.push_back(Node::Space());
      sub.push_back(Node::Ident(first ? "WHERE" : "AND"));
      sub.push_back(Node::Space());
      const auto [ua, ub] = terms->first[u];
      for (const Node& n : Copy(k, s[ua], s[ub - 1] + 1)) sub.push_back(n);
      first = false;
    }
    Nodes in = Copy(k, s[oa], s[ob - 1] + 1);
    in.push_back(Node::Space());
    in.push_back(Node::Ident("IN"));
    in.push_back(Node::Space());
    in.push_back(Node::Group(std::move(sub)));
    return in;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// The groups of the nodes, also those inside rewritten pieces (which belong to this level).
void EachGroup(Nodes& v, const std::function<bool(const std::string&)>& isSessionTable) {
  for (Node& n : v) {
    // A Group is a new level and gets the full rewrite; a Seq is only walked through, as its nodes
    // belong to the level around it.
    if (n.k == Node::K::Group) ExistsToIn(n.kids, isSessionTable);
    if (n.k == Node::K::Seq) EachGroup(n.kids, isSessionTable);
  }
}

}  // namespace

void ExistsToIn(Nodes& v, const std::function<bool(const std::string&)>& isSessionTable) {
  EachGroup(v, isSessionTable);
  const std::vector<size_t> s = Sig(v);
  // From the last WHERE and its last term, so that the earlier positions hold; spliced in place,
  // as the later steps read this level's own nodes.
  for (size_t k = s.size(); k-- > 0;) {
    if (!v[s[k]].Is("WHERE")) continue;
    const auto terms = Terms(v, s, k + 1);
    if (!terms) continue;
    for (auto t = terms->first.rbegin(); t != terms->first.rend(); ++t) {
      const auto [a, b] = *t;
      // The term must be exactly EXISTS and its group. NOT EXISTS has one entry more and stays,
      // since its meaning is not that of an IN.
      if (b - a != 2 || !v[s[a]].Is("EXISTS") || !IsSubquery(v[s[a + 1]])) continue;
      std::optional<Nodes> in = AsIn(v[s[a + 1]], isSessionTable);
      if (!in) continue;
      v.erase(v.begin() + static_cast<long>(s[a]), v.begin() + static_cast<long>(s[a + 1]) + 1);
      v.insert(v.begin() + static_cast<long>(s[a]), in->begin(), in->end());
    }
  }
}

}  // namespace oracle::sql::tree
