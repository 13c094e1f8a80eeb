#include "platform/oracle/single_row_groups.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/oracle/query_block.h"

namespace oracle::sql::tree {

namespace {

using Qualified = std::string;  // "ALIAS.COLUMN"
using Equalities = std::vector<std::pair<Qualified, Qualified>>;

// Clauses with which a block's rows are more than its joined rows, grouped (or a FROM this does not
// read: an ANSI join keeps its conditions in its ON).
const std::set<std::string> kOtherClauses = {"UNION", "INTERSECT", "MINUS", "EXCEPT", "CONNECT", "START",
                                             "MODEL", "ROLLUP", "CUBE", "GROUPING", "HAVING", "JOIN",
                                             "WITH", "FOR", "INTO", "LIMIT", "OFFSET", "FETCH",
                                             "PIVOT", "UNPIVOT"};
const std::set<std::string> kOneRowAggregates = {"SUM", "MIN", "MAX"};
constexpr int kViewDepth = 4;

// The clauses of a single query block, as positions in Sig(v).
struct Block {
  std::vector<size_t> s;
  size_t from = 0, where = 0, group = 0, order = 0;  // 0: none
};

bool Alias(const Node& n) { return n.IsName() && !IsKeyword(n); }

bool FollowedByBy(const Nodes& v, const std::vector<size_t>& s, size_t k) {
  return k + 1 < s.size() && v[s[k + 1]].Is("BY");
}

std::optional<Block> Parse(const Nodes& v) {
  Block b;
  b.s = Sig(v);
  const std::vector<size_t>& s = b.s;
  if (s.empty() || !v[s[0]].Is("SELECT") || Mentions(v, RowDependentWords())) return std::nullopt;
  for (size_t k = 1; k < s.size(); ++k) {
    const Node& n = v[s[k]];
    if (OuterMark(n)) return std::nullopt;
    if (!n.IsLeaf() || n.tok.kind != Tok::Ident) continue;
    if (kOtherClauses.count(n.tok.upper)) return std::nullopt;
    if (n.Is("FROM")) {
      if (b.from) return std::nullopt;
      b.from = k;
    } else if (n.Is("WHERE") && b.from && !b.where && !b.group) {
      b.where = k;
    } else if (n.Is("GROUP") && FollowedByBy(v, s, k) && b.from && !b.group) {
      b.group = k;
    } else if (n.Is("ORDER") && FollowedByBy(v, s, k) && b.from) {
      b.order = k;
    }
  }
  if (!b.from || (b.order && b.order < b.group)) return std::nullopt;
  return b;
}

// The significant positions of s[from, to) split at this level's commas.
std::vector<std::vector<size_t>> Pieces(const Nodes& v, const std::vector<size_t>& s, size_t from, size_t to) {
  std::vector<std::vector<size_t>> pieces(1);
  for (size_t k = from; k < to; ++k) {
    if (v[s[k]].IsOp(",")) pieces.emplace_back();
    else pieces.back().push_back(s[k]);
  }
  return pieces;
}

// A column written A.B at positions [a, b) of p.
std::optional<Qualified> QualifiedColumn(const Nodes& v, const std::vector<size_t>& p, size_t a, size_t b) {
  const auto c = Column(v, p, a, b);
  if (!c || c->first.empty()) return std::nullopt;
  return c->first + "." + c->second;
}

struct Item {
  std::string alias;
  std::vector<std::vector<std::string>> keys;
};

std::vector<std::vector<std::string>> ViewKeys(const Nodes& v, const Keys& keys, int depth);

// A FROM item: a named table, TABLE(f(...)) or a view, each with its alias (a table's name is its own).
std::optional<Item> ReadItem(const Nodes& v, const std::vector<size_t>& p, const Keys& keys, int depth) {
  if (p.empty()) return std::nullopt;
  Item item;
  const Node& first = v[p[0]];
  if (first.Is("TABLE") && p.size() == 3 && first.IsLeaf() && v[p[1]].k == Node::K::Group && Alias(v[p[2]])) {
    const Nodes& call = v[p[1]].kids;
    const std::vector<size_t> cs = Sig(call);
    if (cs.empty() || !call[cs[0]].IsName()) return std::nullopt;
    size_t end = cs[0];
    const std::vector<std::string> parts = Chain(call, cs[0], end);
    if (!IsCall(call, end) || NextSig(call, NextSig(call, end)) != call.size()) return std::nullopt;
    const std::vector<std::string> key = keys.ofFunction(Dotted(parts, parts.size()));
    if (!key.empty()) item.keys.push_back(key);
    item.alias = v[p[2]].tok.upper;
    return item;
  }
  if (IsSubquery(first)) {
    if (p.size() != 2 || !Alias(v[p[1]])) return std::nullopt;
    if (depth < kViewDepth) item.keys = ViewKeys(first.kids, keys, depth + 1);
    item.alias = v[p[1]].tok.upper;
    return item;
  }
  if (!first.IsName() || IsKeyword(first)) return std::nullopt;
  size_t end = p[0];
  const std::vector<std::string> parts = Chain(v, p[0], end);
  if (IsCall(v, end)) return std::nullopt;
  size_t rest = 0;
  while (rest < p.size() && p[rest] <= end) ++rest;
  if (rest + 1 < p.size() || (rest < p.size() && !Alias(v[p[rest]]))) return std::nullopt;
  item.alias = rest < p.size() ? v[p[rest]].tok.upper : parts.back();
  if (parts.size() == 2) item.keys = keys.ofTable(Dotted(parts, 2));
  return item;
}

std::optional<std::vector<Item>> Items(const Nodes& v, const Block& b, const Keys& keys, int depth) {
  const size_t end = b.where ? b.where : b.group ? b.group : b.order ? b.order : b.s.size();
  std::vector<Item> items;
  std::set<std::string> aliases;
  for (const std::vector<size_t>& p : Pieces(v, b.s, b.from + 1, end)) {
    std::optional<Item> item = ReadItem(v, p, keys, depth);
    if (!item || !aliases.insert(item->alias).second) return std::nullopt;
    items.push_back(std::move(*item));
  }
  return items;
}

// The columns that the WHERE's top-level AND terms set equal (none when an OR joins them).
Equalities EqualColumns(const Nodes& v, const Block& b) {
  Equalities out;
  if (!b.where) return out;
  const std::vector<size_t>& s = b.s;
  const auto terms = Terms(v, s, b.where + 1);
  if (!terms) return out;
  for (const auto& [first, last] : terms->first) {
    if (last - first != 7 || !v[s[first + 3]].IsOp("=")) continue;
    const auto a = QualifiedColumn(v, s, first, first + 3), c = QualifiedColumn(v, s, first + 4, last);
    if (a && c) out.emplace_back(*a, *c);
  }
  return out;
}

std::string AliasOf(const Qualified& c) { return c.substr(0, c.find('.')); }

// Whether the columns, with those the equalities tie to them and those of each item whose key they
// come to hold, hold a key of every item: then no two rows of the items' join share those columns.
bool HoldKeys(std::set<Qualified> known, const std::vector<Item>& items, const Equalities& equal) {
  std::set<std::string> whole;  // items whose key is held: every column of theirs is one value
  auto held = [&](const Qualified& c) { return known.count(c) || whole.count(AliasOf(c)); };
  for (bool more = true; more;) {
    more = false;
    for (const auto& [a, c] : equal) {
      if (held(a) && !held(c)) more = known.insert(c).second || more;
      if (held(c) && !held(a)) more = known.insert(a).second || more;
    }
    for (const Item& item : items) {
      if (whole.count(item.alias)) continue;
      for (const std::vector<std::string>& key : item.keys) {
        bool all = !key.empty();
        for (const std::string& col : key) all = all && held(item.alias + "." + col);
        if (all) {
          whole.insert(item.alias);
          more = true;
          break;
        }
      }
    }
  }
  return whole.size() == items.size();
}

// A view's keys, by the names of its columns: one column, or all its plain columns together.
std::vector<std::vector<std::string>> ViewKeys(const Nodes& v, const Keys& keys, int depth) {
  std::optional<Block> b = Parse(v);
  if (!b || b->group) return {};
  if (Aggregates(Nodes(v.begin(), v.begin() + static_cast<long>(b->s[b->from])))) return {};
  std::optional<std::vector<Item>> items = Items(v, *b, keys, depth);
  std::optional<std::vector<tree::Item>> select = SelectList(v);
  if (!items || !select) return {};
  const Equalities equal = EqualColumns(v, *b);
  std::vector<std::vector<std::string>> out;
  std::set<Qualified> plain;
  std::vector<std::string> names;
  for (const tree::Item& c : *select) {
    const std::vector<size_t> es = Sig(c.expr);
    std::optional<Qualified> col = QualifiedColumn(c.expr, es, 0, es.size());
    if (!col || c.name.empty()) continue;
    plain.insert(*col);
    names.push_back(c.name);
    if (HoldKeys({*col}, *items, equal)) out.push_back({c.name});
  }
  if (out.empty() && !names.empty() && HoldKeys(plain, *items, equal)) out.push_back(names);
  return out;
}

// The aggregates of the nodes (a subquery's are its own) are SUM, MIN or MAX of one plain argument.
bool OnlyOneRowAggregates(const Nodes& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    const Node& n = v[i];
    if (n.k == Node::K::Group && !IsSubquery(n) && !OnlyOneRowAggregates(n.kids)) return false;
    if (!n.IsName() || AfterDot(v, i) || !AggregateNames().count(n.tok.upper) || !IsCall(v, i)) continue;
    if (!kOneRowAggregates.count(n.tok.upper)) return false;
    const Nodes& args = v[NextSig(v, i)].kids;
    const std::vector<size_t> as = Sig(args);
    if (as.empty() || args[as[0]].Is("DISTINCT") || args[as[0]].Is("ALL") || Aggregates(args)) return false;
  }
  return true;
}

// SUM(x) -> (x), MIN and MAX alike, in the nodes [from, to).
void Unwrap(Nodes& v, size_t from, size_t to) {
  for (size_t i = to; i-- > from;) {
    Node& n = v[i];
    if (n.k == Node::K::Group && !IsSubquery(n)) Unwrap(n.kids, 0, n.kids.size());
    if (n.IsName() && !AfterDot(v, i) && kOneRowAggregates.count(n.tok.upper) && IsCall(v, i))
      v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(NextSig(v, i)));
  }
}

void Rewrite(Nodes& v, const Keys& keys) {
  std::optional<Block> b = Parse(v);
  if (!b || !b->group) return;
  const std::vector<size_t>& s = b->s;
  const size_t groupEnd = b->order ? b->order : s.size();
  std::set<Qualified> grouped;
  for (const std::vector<size_t>& p : Pieces(v, s, b->group + 2, groupEnd)) {
    std::optional<Qualified> c = QualifiedColumn(v, p, 0, p.size());
    if (!c) return;
    grouped.insert(*c);
  }
  std::optional<std::vector<Item>> items = Items(v, *b, keys, 0);
  if (!items || !HoldKeys(grouped, *items, EqualColumns(v, *b))) return;
  const Nodes selected(v.begin() + static_cast<long>(s[0]) + 1, v.begin() + static_cast<long>(s[b->from]));
  if (!OnlyOneRowAggregates(selected)) return;
  if (b->order && Aggregates(Nodes(v.begin() + static_cast<long>(s[b->order]), v.end()))) return;
  std::optional<std::vector<tree::Item>> select = SelectList(v);
  if (!select) return;
  for (const tree::Item& c : *select)
    if (c.name.empty() && Aggregates(c.expr)) return;
  // The GROUP BY first: the select list before it keeps its positions.
  const size_t groupFrom = s[b->group], groupTo = s[groupEnd - 1];
  Replace(v, groupFrom, groupTo, KeptComments(v, groupFrom, groupTo + 1));
  Unwrap(v, s[0] + 1, s[b->from]);
}

}  // namespace

void SingleRowGroups(Nodes& v, const Keys& keys) {
  for (Node& n : v)
    if (n.k == Node::K::Group) SingleRowGroups(n.kids, keys);
  Rewrite(v, keys);
}

}  // namespace oracle::sql::tree
