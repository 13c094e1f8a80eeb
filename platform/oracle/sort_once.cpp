#include "platform/oracle/sort_once.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/oracle/query_block.h"

namespace oracle::sql::tree {

namespace {

// Clauses with which the block's rows or their order are more than its grouped, sorted FROM rows.
// (ROLLUP, CUBE and GROUPING SETS add rows of their own.)
const std::set<std::string> kOtherClauses = {"UNION", "INTERSECT", "MINUS", "EXCEPT", "CONNECT", "START",
                                             "LIMIT", "OFFSET", "FETCH", "MODEL", "FOR", "WITH", "INTO",
                                             "SIBLINGS", "ROLLUP", "CUBE", "GROUPING"};

// The expression's tokens as the engine compares them, blanks and comments aside.
std::string Key(const Nodes& v) {
  std::string k;
  for (const Node& n : v) {
    if (!n.Significant()) continue;
    if (n.k != Node::K::Leaf) {
      k += "(" + Key(n.kids) + ")";
      continue;
    }
    const bool name = n.tok.kind == Tok::Ident || n.tok.kind == Tok::QIdent;
    k += (name ? n.tok.upper : n.tok.text) + " ";
  }
  return k;
}

// No column: one value for every row of the block.
bool Constant(const Nodes& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].k != Node::K::Leaf) {
      if (!Constant(v[i].kids)) return false;
      continue;
    }
    if (!v[i].IsName() || IsKeyword(v[i]) || IsCall(v, i)) continue;
    if (!(v[i].tok.kind == Tok::Ident && StatementConstants().count(v[i].tok.upper))) return false;
  }
  return true;
}

// The significant nodes of [from, to) split at this level's commas, each piece as nodes.
std::vector<Nodes> Split(const Nodes& v, size_t from, size_t to) {
  std::vector<Nodes> parts(1);
  for (size_t i = from; i < to; ++i) {
    if (v[i].IsOp(",")) parts.emplace_back();
    else if (v[i].Significant()) parts.back().push_back(v[i]);
  }
  return parts;
}

struct SortKey {
  Nodes expr;
  bool desc = false, nullsFirst = false;  // as Oracle places the nulls
};

// An ORDER BY item: its expression, direction and Oracle's null placement.
std::optional<SortKey> ParseKey(Nodes item) {
  SortKey key;
  std::optional<bool> nullsFirst;
  if (item.size() > 2 && item[item.size() - 2].Is("NULLS")) {
    if (!item.back().Is("FIRST") && !item.back().Is("LAST")) return std::nullopt;
    nullsFirst = item.back().Is("FIRST");
    item.resize(item.size() - 2);
  }
  if (!item.empty() && (item.back().Is("ASC") || item.back().Is("DESC"))) {
    key.desc = item.back().Is("DESC");
    item.pop_back();
  }
  if (item.empty()) return std::nullopt;
  key.nullsFirst = nullsFirst.value_or(key.desc);
  key.expr = std::move(item);
  return key;
}

// The select item an ORDER BY expression names: a position, a column name given once, or the
// item's own expression. -1 when it names none.
int ItemOf(const Nodes& e, const std::vector<Item>& items) {
  if (e.size() == 1 && e[0].IsLeaf() && e[0].tok.kind == Tok::Number) {
    const std::string& t = e[0].tok.text;
    if (t.find_first_not_of("0123456789") != std::string::npos || t.size() > 6) return -1;
    const int n = std::stoi(t);
    return n >= 1 && n <= static_cast<int>(items.size()) ? n - 1 : -1;
  }
  if (e.size() == 1 && e[0].IsName() && !IsKeyword(e[0])) {
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].name != e[0].tok.upper) continue;
      if (found >= 0) return -1;  // ambiguous: Oracle refuses it
      found = static_cast<int>(i);
    }
    if (found >= 0) return found;
  }
  const std::string k = Key(e);
  for (size_t i = 0; i < items.size(); ++i)
    if (Key(items[i].expr) == k) return static_cast<int>(i);
  return -1;
}

int IndexOf(const std::vector<Nodes>& list, const Nodes& e) {
  const std::string k = Key(e);
  for (size_t i = 0; i < list.size(); ++i)
    if (Key(list[i]) == k) return static_cast<int>(i);
  return -1;
}

Nodes Words(std::initializer_list<const char*> words) {
  Nodes out;
  for (const char* w : words) out.insert(out.end(), {Node::Space(), Node::Ident(w)});
  return out;
}

struct Term {
  Nodes expr;
  bool desc = false;
};

// Key by key, the null flag ((k IS NULL) sorts its nulls last ascending, first descending) and the
// key itself; then the other group expressions, whose order Oracle leaves open.
std::vector<Term> Terms(const std::vector<SortKey>& keys, const std::vector<Nodes>& targets,
                        const std::vector<int>& of) {
  std::vector<Term> g;
  std::set<int> used;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!used.insert(of[i]).second) continue;  // a repeated key orders nothing more
    const Nodes& e = targets[static_cast<size_t>(of[i])];
    Nodes flag = Operand(e);
    flag.insert(flag.end(), {Node::Space(), Node::Ident("IS"), Node::Space(), Node::Ident("NULL")});
    g.push_back({{Node::Group(std::move(flag))}, keys[i].nullsFirst});
    g.push_back({e, keys[i].desc});
  }
  for (size_t i = 0; i < targets.size(); ++i)
    if (!used.count(static_cast<int>(i))) g.push_back({targets[i], false});
  return g;
}

// G for both clauses. The ORDER BY terms carry the engine's own null placement for their
// direction: the null flags already place the nulls, and a plain term compares equal to its
// GROUP BY term, which is what lets the engine skip the second sort.
void Lists(const std::vector<Term>& g, Nodes& groupBy, Nodes& orderBy) {
  for (const Term& t : g) {
    if (!groupBy.empty()) {
      groupBy.push_back(Node::Op(","));
      orderBy.push_back(Node::Op(","));
    }
    groupBy.push_back(Node::Space());
    groupBy.insert(groupBy.end(), t.expr.begin(), t.expr.end());
    orderBy.push_back(Node::Space());
    orderBy.insert(orderBy.end(), t.expr.begin(), t.expr.end());
    Nodes dir = t.desc ? Words({"DESC", "NULLS", "LAST"}) : Words({"NULLS", "FIRST"});
    orderBy.insert(orderBy.end(), dir.begin(), dir.end());
  }
}

struct Block {
  std::vector<size_t> s;  // significant nodes
  size_t group = 0, groupEnd = 0, order = 0;  // sig positions; 0 when absent
};

// The block's clauses, when it is one this rewrite may touch.
std::optional<Block> Clauses(const Nodes& v) {
  Block b;
  b.s = Sig(v);
  const std::vector<size_t>& s = b.s;
  if (s.size() < 4 || !v[s[0]].Is("SELECT") || Mentions(v, RowDependentWords())) return std::nullopt;
  if (v[s[1]].Is("DISTINCT") || v[s[1]].Is("UNIQUE")) return std::nullopt;
  for (size_t k = 1; k < s.size(); ++k) {
    const Node& n = v[s[k]];
    if (!n.IsLeaf() || n.tok.kind != Tok::Ident) continue;
    if (kOtherClauses.count(n.tok.upper)) return std::nullopt;
    const bool by = k + 1 < s.size() && v[s[k + 1]].Is("BY");
    if (n.Is("GROUP") && by) b.group = k;
    if (n.Is("ORDER") && by) b.order = k;
    if (b.group && !b.groupEnd && k > b.group && (n.Is("HAVING") || n.Is("ORDER"))) b.groupEnd = k;
  }
  if (b.group && !b.groupEnd) b.groupEnd = s.size();
  if (!b.group || b.order < b.group) return std::nullopt;
  return b;
}

// Replaces nodes [from, to) by `with`, keeping the comments among them (the screens' markers).
void Put(Nodes& v, size_t from, size_t to, Nodes with) {
  const Nodes kept = KeptComments(v, from, to);
  with.insert(with.end(), kept.begin(), kept.end());
  v.erase(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to));
  v.insert(v.begin() + static_cast<long>(from), with.begin(), with.end());
}

void SortBlock(Nodes& v, const std::function<bool(const std::string&)>& isSchema) {
  std::optional<Block> b = Clauses(v);
  if (!b) return;
  const std::vector<size_t>& s = b->s;
  std::optional<std::vector<Item>> items = SelectList(v);
  if (!items) return;
  std::vector<SortKey> keys;
  for (Nodes& item : Split(v, s[b->order + 1] + 1, v.size())) {
    std::optional<SortKey> k = ParseKey(std::move(item));
    if (!k) return;
    keys.push_back(std::move(*k));
  }
  const size_t groupEnd = b->groupEnd < s.size() ? s[b->groupEnd] : v.size();
  const std::vector<Nodes> targets = Split(v, s[b->group + 1] + 1, groupEnd);
  std::vector<int> of;  // the group expression of each key
  for (const SortKey& k : keys) {
    const int item = ItemOf(k.expr, *items);
    const int at = IndexOf(targets, item >= 0 ? (*items)[static_cast<size_t>(item)].expr : k.expr);
    if (at < 0) return;
    of.push_back(at);
  }
  // A constant group expression would be read as a position.
  for (const Nodes& t : targets)
    if (t.empty() || !Plain(t, isSchema) || Aggregates(t) || Constant(t)) return;
  Nodes groupBy, orderBy;
  Lists(Terms(keys, targets, of), groupBy, orderBy);
  orderBy.push_back(Node::Space());
  groupBy.push_back(Node::Space());
  Put(v, s[b->order + 1] + 1, v.size(), std::move(orderBy));  // the later clause first: the indexes hold
  Put(v, s[b->group + 1] + 1, groupEnd, std::move(groupBy));
}

}  // namespace

void SortOnce(Nodes& v, const std::function<bool(const std::string&)>& isSchema) {
  SortBlock(v, isSchema);
  for (Node& n : v)
    if (n.k == Node::K::Group) SortOnce(n.kids, isSchema);
}

}  // namespace oracle::sql::tree
