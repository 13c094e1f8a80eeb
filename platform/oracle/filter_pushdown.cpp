#include "platform/oracle/filter_pushdown.h"

#include <optional>
#include <set>

#include "platform/oracle/query_block.h"

namespace oracle::sql::tree {

namespace {

// Clauses after which a query block's rows are no longer its FROM rows one by one.
const std::set<std::string> kGrouping = {"UNION", "INTERSECT", "MINUS", "EXCEPT", "GROUP", "HAVING", "CONNECT",
                                         "START", "LIMIT", "OFFSET", "FETCH", "MODEL", "FOR", "WITH"};

// The bare columns a block groups by (an expression key is not one), or nothing when it does not
// group; `ok` false when its grouping adds rows of its own (ROLLUP, CUBE, GROUPING SETS).
std::optional<std::set<std::string>> GroupKeys(const Nodes& in, bool& ok) {
  std::vector<size_t> s = Sig(in);
  size_t k = 0;
  while (k < s.size() && !in[s[k]].Is("GROUP")) ++k;
  if (k == s.size()) return std::nullopt;
  std::set<std::string> keys;
  Nodes key;
  for (k += 2; k <= s.size(); ++k) {
    const bool ends = k == s.size() || in[s[k]].Is("HAVING") || in[s[k]].Is("ORDER");
    if (!ends && !in[s[k]].IsOp(",")) {
      const Node& n = in[s[k]];
      if (n.Is("ROLLUP") || n.Is("CUBE") || n.Is("GROUPING")) ok = false;
      key.push_back(n);
      continue;
    }
    size_t end = 0;
    if (!key.empty() && key[0].IsName()) {
      std::vector<std::string> parts = Chain(key, 0, end);
      if (end + 1 == key.size()) keys.insert(Dotted(parts, parts.size()));
    }
    key.clear();
    if (ends) break;
  }
  return keys;
}

// Whether every column of a grouped block's expression is one of its keys: the expression then has
// one value for all the rows of a group, and a filter on it keeps or drops whole groups.
bool OnKeys(const Nodes& v, const std::set<std::string>& keys) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].k == Node::K::Group && !OnKeys(v[i].kids, keys)) return false;
    if (!v[i].IsName() || AfterDot(v, i)) continue;
    size_t end = i;
    std::vector<std::string> parts = Chain(v, i, end);
    if (!IsCall(v, end) && !(parts.size() == 1 && IsKeyword(v[i])) && !keys.count(Dotted(parts, parts.size())))
      return false;
    i = end;
  }
  return true;
}

struct Inner {
  std::vector<Item> items;
  std::optional<std::set<std::string>> groupKeys;
};

// The inner block, when a filter on its columns may go into it.
std::optional<Inner> Pushable(const Nodes& in) {
  static const std::set<std::string> grouping = {"GROUP", "HAVING"};
  std::vector<size_t> s = Sig(in);
  if (s.empty() || !in[s[0]].Is("SELECT")) return std::nullopt;
  for (size_t k : s) {
    const Node& n = in[k];
    if (n.IsLeaf() && n.tok.kind == Tok::Ident && kGrouping.count(n.tok.upper) && !grouping.count(n.tok.upper))
      return std::nullopt;
  }
  if (Mentions(in, RowDependentWords())) return std::nullopt;
  bool ok = true;
  Inner inner;
  inner.groupKeys = GroupKeys(in, ok);
  // Without GROUP BY an aggregate makes the block one row of all the others.
  if (!ok || (!inner.groupKeys && (Aggregates(in) || Mentions(in, {"HAVING"})))) return std::nullopt;
  std::optional<std::vector<Item>> items = SelectList(in);
  if (!items) return std::nullopt;
  inner.items = std::move(*items);
  return inner;
}

// cond with each column name of the inner block replaced by its expression; nothing when a name is
// not one column of it, or cond is not a plain condition.
std::optional<Nodes> Resolve(Nodes cond, const Inner& view, const std::string& alias,
                             const std::function<bool(const std::string&)>& isSchema) {
  for (size_t i = 0; i < cond.size(); ++i) {
    Node& n = cond[i];
    if (n.k == Node::K::Seq || IsSubquery(n)) return std::nullopt;
    if (n.k == Node::K::Group) {
      std::optional<Nodes> inner = Resolve(std::move(n.kids), view, alias, isSchema);
      if (!inner) return std::nullopt;
      n.kids = std::move(*inner);
      continue;
    }
    if (!n.IsName() || AfterDot(cond, i)) continue;
    // A view's ROWID is not a column the filter may name.
    if (n.tok.kind == Tok::Ident && (RowDependentWords().count(n.tok.upper) || n.tok.upper == "ROWID"))
      return std::nullopt;
    size_t end = i;
    std::vector<std::string> parts = Chain(cond, i, end);
    if (IsCall(cond, end)) {
      if (parts.size() > 1) return std::nullopt;  // a routine
      continue;  // a builtin: its arguments are looked at as a group
    }
    if (parts.size() == 1 && n.tok.kind == Tok::Ident && (IsKeyword(n) || StatementConstants().count(n.tok.upper))) continue;
    if (parts.size() > 2 || (parts.size() == 2 && (alias.empty() || parts[0] != alias))) return std::nullopt;
    const Item* found = nullptr;
    for (const Item& item : view.items) {
      if (item.name != parts.back()) continue;
      if (found) return std::nullopt;  // ambiguous: Oracle refuses it
      found = &item;
    }
    if (!found || !Plain(found->expr, isSchema)) return std::nullopt;
    if (view.groupKeys && (Aggregates(found->expr) || !OnKeys(found->expr, *view.groupKeys))) return std::nullopt;
    const Nodes with = Operand(found->expr);
    cond.erase(cond.begin() + static_cast<long>(i), cond.begin() + static_cast<long>(end) + 1);
    cond.insert(cond.begin() + static_cast<long>(i), with.begin(), with.end());
    i += with.size() - 1;
  }
  return cond;
}

// Adds cond to the inner block's WHERE (made when there is none), before its GROUP BY or ORDER BY.
void AddCondition(Nodes& in, Nodes cond) {
  size_t where = in.size(), order = in.size();
  for (size_t i = 0; i < in.size() && order == in.size(); ++i) {
    if (in[i].Is("WHERE")) where = i;
    if (in[i].Is("GROUP") || in[i].Is("HAVING") || in[i].Is("ORDER")) order = i;
  }
  Nodes add;
  if (where < in.size()) {
    bool either = false;
    for (size_t i = where + 1; i < order; ++i) either = either || in[i].Is("OR");
    if (either) {  // AND binds closer than OR: the old condition keeps its own parentheses
      Nodes old(in.begin() + static_cast<long>(where) + 1, in.begin() + static_cast<long>(order));
      in.erase(in.begin() + static_cast<long>(where) + 1, in.begin() + static_cast<long>(order));
      in.insert(in.begin() + static_cast<long>(where) + 1, {Node::Space(), Node::Group(std::move(old))});
      order = where + 3;
    }
    add = {Node::Space(), Node::Ident("AND"), Node::Space(), Node::Group(std::move(cond)), Node::Space()};
  } else {
    add = {Node::Space(), Node::Ident("WHERE"), Node::Space(), Node::Group(std::move(cond)), Node::Space()};
  }
  in.insert(in.begin() + static_cast<long>(order), add.begin(), add.end());
}

// At FROM (index f) of this level: the pattern and the push, when it applies.
void PushAt(Nodes& v, size_t f, const std::function<bool(const std::string&)>& isSchema) {
  size_t block = f;  // the FROM of a SELECT, not of a DELETE
  while (block > 0 && !(v[block].Is("SELECT") || v[block].Is("DELETE") || v[block].Is("UPDATE"))) --block;
  if (!v[block].Is("SELECT")) return;
  size_t g = NextSig(v, f);
  if (g >= v.size() || !IsSubquery(v[g])) return;
  std::optional<Inner> view = Pushable(v[g].kids);
  if (!view) return;
  size_t w = NextSig(v, g);
  std::string alias;
  if (w < v.size() && v[w].IsName() && !IsKeyword(v[w])) {
    alias = v[w].tok.upper;
    w = NextSig(v, w);
  }
  if (w >= v.size() || !v[w].Is("WHERE")) return;
  size_t end = w + 1;
  while (end < v.size() && !v[end].Is("ORDER")) {
    if (v[end].IsLeaf() && v[end].tok.kind == Tok::Ident && kGrouping.count(v[end].tok.upper)) return;
    if (v[end].IsOp(";")) return;
    ++end;
  }
  Nodes cond(v.begin() + static_cast<long>(w) + 1, v.begin() + static_cast<long>(end));
  if (Sig(cond).empty()) return;
  std::optional<Nodes> inner = Resolve(std::move(cond), *view, alias, isSchema);
  if (!inner) return;
  AddCondition(v[g].kids, std::move(*inner));
  // The outer WHERE goes; its comments (the screens' marker lines) stay in place.
  Nodes kept = KeptComments(v, w, end);
  kept.push_back(Node::Space());
  v.erase(v.begin() + static_cast<long>(w), v.begin() + static_cast<long>(end));
  v.insert(v.begin() + static_cast<long>(w), kept.begin(), kept.end());
}

}  // namespace

void PushFilters(Nodes& v, const std::function<bool(const std::string&)>& isSchema) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].Is("FROM")) PushAt(v, i, isSchema);
  for (Node& n : v)
    if (n.k == Node::K::Group) PushFilters(n.kids, isSchema);
}

}  // namespace oracle::sql::tree
