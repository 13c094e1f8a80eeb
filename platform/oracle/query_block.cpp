/*
 * Reads the clauses of a query block held as nodes and reports their shape without changing them:
 * the AND terms of a WHERE, the columns of a select list, and whether an expression holds
 * aggregates, subqueries or dotted calls. Functions that return an optional give nothing when they
 * meet a shape they do not read. Two kinds of position are in use: Terms and Column work with
 * positions in s, which lists the significant indexes of v, so a range from one fits the other,
 * while KeptComments takes indexes into the nodes themselves.
 */
#include "platform/oracle/query_block.h"

namespace oracle::sql::tree {

const std::set<std::string>& RowDependentWords() {
  static const std::set<std::string> w = {"ROWNUM", "LEVEL", "OVER", "NEXTVAL", "CURRVAL", "PRIOR"};
  return w;
}

const std::set<std::string>& AggregateNames() {
  static const std::set<std::string> w = {"COUNT", "SUM", "MIN", "MAX", "AVG", "WM_CONCAT", "LISTAGG",
                                          "STDDEV", "VARIANCE", "MEDIAN"};
  return w;
}

const std::set<std::string>& StatementConstants() {
  static const std::set<std::string> w = {"SYSDATE", "USER", "UID"};
  return w;
}

// Blanks count as nodes here, so A.B in three nodes stays bare while a column written with blanks
// around the dot gets parentheses.
Nodes Operand(const Nodes& e) {
  const bool column =
      (e.size() == 1 && e[0].IsName()) || (e.size() == 3 && e[0].IsName() && e[1].IsOp(".") && e[2].IsName());
  return column ? e : Nodes{Node::Group(e)};
}

const std::set<std::string>& WordsAfterWhere() {
  static const std::set<std::string> w = {"GROUP",  "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS",
                                          "EXCEPT", "CONNECT", "START", "FOR",  "FETCH",     "LIMIT",
                                          "OFFSET", "MODEL", "WITH"};
  return w;
}

namespace {
// Only a leaf can end the clause, so an ORDER inside a parenthesised subquery does not.
bool EndsWhere(const Node& n) { return n.IsLeaf() && WordsAfterWhere().count(n.tok.upper) > 0; }
}  // namespace

std::optional<std::pair<std::vector<std::pair<size_t, size_t>>, size_t>> Terms(const Nodes& v,
                                                                               const std::vector<size_t>& s,
                                                                               size_t from) {
  std::vector<std::pair<size_t, size_t>> terms;
  size_t term = from;
  bool between = false;
  size_t p = from;
  // p runs one past the last position so that the final term is closed too. With from 0, A = 1 AND
  // B BETWEEN 2 AND 3 has nine positions: the AND at 3 closes {0, 3}, the one at 7 belongs to
  // BETWEEN, and the end closes {4, 9}.
  for (; p <= s.size(); ++p) {
    const bool ends = p == s.size() || EndsWhere(v[s[p]]);
    if (!ends) {
      const Node& n = v[s[p]];
      if (n.Is("OR")) return std::nullopt;
      if (n.Is("BETWEEN")) between = true;
      if (!n.Is("AND")) continue;
      if (between) {
        between = false;
        continue;
      }
    }
    if (p == term) return std::nullopt;  // an empty term: not a shape this reads
    terms.push_back({term, p});
    term = p + 1;
    if (ends) break;
  }
  return std::make_pair(std::move(terms), p);
}

std::optional<std::pair<std::string, std::string>> Column(const Nodes& v, const std::vector<size_t>& s, size_t a,
                                                          size_t b) {
  if (b - a == 1 && v[s[a]].IsName() && !IsKeyword(v[s[a]])) return std::make_pair(std::string(), v[s[a]].tok.upper);
  if (b - a == 3 && v[s[a]].IsName() && v[s[a + 1]].IsOp(".") && v[s[a + 2]].IsName())
    return std::make_pair(v[s[a]].tok.upper, v[s[a + 2]].tok.upper);
  return std::nullopt;
}

bool OuterMark(const Node& n) {
  if (n.k != Node::K::Group) return false;
  const std::vector<size_t> s = Sig(n.kids);
  return s.size() == 1 && n.kids[s[0]].IsOp("+");
}

bool IsSubquery(const Node& n) {
  if (n.k != Node::K::Group) return false;
  for (const Node& k : n.kids)
    if (k.Significant()) return k.Is("SELECT") || k.Is("WITH");
  return false;
}

bool Mentions(const Nodes& v, const std::set<std::string>& words) {
  for (const Node& n : v) {
    // Quoted identifiers do not match, since the kind must be Ident; groups are searched whole,
    // subqueries included.
    if (n.k != Node::K::Leaf ? Mentions(n.kids, words) : (n.tok.kind == Tok::Ident && words.count(n.tok.upper)))
      return true;
  }
  return false;
}

bool Aggregates(const Nodes& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    const Node& n = v[i];
    if (n.k == Node::K::Group && !IsSubquery(n) && Aggregates(n.kids)) return true;
    // A name after a dot or without a call is a column that happens to share the aggregate's name.
    if (n.IsName() && !AfterDot(v, i) && AggregateNames().count(n.tok.upper) && IsCall(v, i)) return true;
  }
  return false;
}

bool Plain(const Nodes& v, const std::function<bool(const std::string&)>& isSchema) {
  for (size_t i = 0; i < v.size(); ++i) {
    const Node& n = v[i];
    if (n.k == Node::K::Seq || IsSubquery(n)) return false;
    if (n.k == Node::K::Group && !Plain(n.kids, isSchema)) return false;
    if (!n.IsName() || AfterDot(v, i)) continue;
    size_t end = i;
    std::vector<std::string> parts = Chain(v, i, end);
    // A.B passes as a column, but PKG.F(x) may run a routine, and so may a name behind a schema;
    // three or more parts are refused outright.
    if ((parts.size() > 1 && IsCall(v, end)) || (parts.size() > 2) || (parts.size() > 1 && isSchema(parts[0])))
      return false;
    i = end;
  }
  return true;
}

Nodes KeptComments(const Nodes& v, size_t from, size_t to) {
  Nodes kept;
  for (size_t i = from; i < to; ++i) {
    if (!v[i].IsLeaf() || v[i].tok.kind != Tok::Comment) continue;
    kept.insert(kept.end(), {Node::Space(), v[i]});
    if (v[i].tok.text.rfind("--", 0) == 0) kept.push_back(Node::Leaf(Tok::Space, "\n"));
  }
  return kept;
}

std::optional<std::vector<Item>> SelectList(const Nodes& in) {
  std::vector<size_t> s = Sig(in);
  size_t j = 1;
  while (j < s.size() && (in[s[j]].Is("DISTINCT") || in[s[j]].Is("UNIQUE") || in[s[j]].Is("ALL"))) ++j;
  std::vector<Item> items;
  size_t start = j;
  // Position 0 is taken to be SELECT. Commas inside parentheses sit in a group's kids, so they do
  // not split an item.
  for (size_t e = j; e <= s.size(); ++e) {
    if (e < s.size() && !in[s[e]].Is("FROM") && !in[s[e]].IsOp(",")) continue;
    if (e == start) return std::nullopt;
    Item item;
    size_t last = e - 1, exprEnd = last;
    const Node& tail = in[s[last]];
    // The last name is an alias in X B, but in A.B or A + B it belongs to the expression.
    const bool aliased = last > start && tail.IsName() && !IsKeyword(tail) && !in[s[last - 1]].IsOp(".") &&
                         !(in[s[last - 1]].IsLeaf() && in[s[last - 1]].tok.kind == Tok::Op);
    if (aliased) {
      item.name = tail.tok.upper;
      // In SELECT X AS B, last is 3 and exprEnd becomes 1, the X.
      exprEnd = in[s[last - 1]].Is("AS") ? last - 2 : last - 1;
      if (exprEnd < start || exprEnd > last) return std::nullopt;  // "AS B" alone: no expression to read
    }
    // Catches * and T.*; the star of COUNT(*) lies inside a group and does not count.
    const bool star = in[s[exprEnd]].IsOp("*") && (exprEnd == start || in[s[exprEnd - 1]].IsOp("."));
    if (star) return std::nullopt;
    item.expr.assign(in.begin() + static_cast<long>(s[start]), in.begin() + static_cast<long>(s[exprEnd]) + 1);
    if (!aliased && item.expr.size() % 2 == 1) {  // a bare column: A.B.C or C
      bool chain = true;
      for (size_t k = 0; k < item.expr.size(); ++k)
        chain = chain && (k % 2 == 0 ? item.expr[k].IsName() : item.expr[k].IsOp("."));
      if (chain) item.name = item.expr.back().tok.upper;
    }
    items.push_back(std::move(item));
    if (e == s.size() || in[s[e]].Is("FROM")) break;
    start = e + 1;
  }
  return items;
}

}  // namespace oracle::sql::tree
