#include "platform/oracle/grouped_view_first.h"

#include <set>
#include <string>
#include <vector>

#include "platform/oracle/query_block.h"

namespace oracle::sql::tree {

namespace {

bool Alias(const Node& n) { return n.IsName() && !IsKeyword(n); }

// A view that groups at its own level.
bool GroupedView(const Node& n) {
  if (!IsSubquery(n)) return false;
  const std::vector<size_t> s = Sig(n.kids);
  for (size_t k = 0; k + 1 < s.size(); ++k)
    if (n.kids[s[k]].Is("GROUP") && n.kids[s[k + 1]].Is("BY")) return true;
  return false;
}

// The aliases [alias, alias] that a term A.x = B.y joins, or nothing for any other term.
std::vector<std::string> Joined(const Nodes& v, const std::vector<size_t>& s, size_t from, size_t to) {
  if (to - from != 7) return {};
  auto at = [&](size_t k) -> const Node& { return v[s[from + k]]; };
  if (!at(1).IsOp(".") || !at(3).IsOp("=") || !at(5).IsOp(".")) return {};
  for (size_t k : {0u, 2u, 4u, 6u})
    if (!at(k).IsName()) return {};
  return {at(0).tok.upper, at(4).tok.upper};
}

// The FROM at s[k]: whether its list is the shape above, and then the commas between its items.
std::vector<size_t> Commas(const Nodes& v, const std::vector<size_t>& s, size_t k) {
  size_t p = k + 1;
  if (p + 1 >= s.size() || !GroupedView(v[s[p]]) || !Alias(v[s[p + 1]])) return {};
  const std::string view = v[s[p + 1]].tok.upper;
  std::vector<size_t> commas;
  std::set<std::string> tables;
  for (p += 2; p < s.size() && v[s[p]].IsOp(",");) {
    const size_t comma = s[p];
    if (p + 1 >= s.size() || !Alias(v[s[p + 1]])) return {};
    size_t end = s[p + 1];
    Chain(v, s[p + 1], end);
    if (IsCall(v, end)) return {};
    while (p < s.size() && s[p] <= end) ++p;
    if (p >= s.size() || !Alias(v[s[p]]) || !tables.insert(v[s[p]].tok.upper).second) return {};
    commas.push_back(comma);
    ++p;
  }
  if (commas.empty() || p >= s.size() || !v[s[p]].Is("WHERE")) return {};
  // The WHERE's top-level AND terms (an AND of a BETWEEN is its own).
  std::set<std::string> joined;
  size_t term = ++p;
  bool between = false;
  for (; p <= s.size(); ++p) {
    const bool ends = p == s.size() || (v[s[p]].IsLeaf() && WordsAfterWhere().count(v[s[p]].tok.upper));
    if (!ends) {
      const Node& n = v[s[p]];
      if (n.Is("OR") || OuterMark(n)) return {};
      if (n.Is("BETWEEN")) between = true;
      if (!n.Is("AND")) continue;
      if (between) {
        between = false;
        continue;
      }
    }
    const std::vector<std::string> pair = Joined(v, s, term, p);
    if (pair.size() == 2 && pair[0] == view) joined.insert(pair[1]);
    if (pair.size() == 2 && pair[1] == view) joined.insert(pair[0]);
    term = p + 1;
    if (ends) break;
  }
  for (const std::string& t : tables)
    if (!joined.count(t)) return {};
  return commas;
}

}  // namespace

void GroupedViewFirst(Nodes& v) {
  for (Node& n : v)
    if (n.k == Node::K::Group) GroupedViewFirst(n.kids);
  const std::vector<size_t> s = Sig(v);
  std::vector<size_t> commas;
  for (size_t k = 0; k < s.size(); ++k) {
    if (!v[s[k]].Is("FROM")) continue;
    const std::vector<size_t> here = Commas(v, s, k);
    commas.insert(commas.end(), here.begin(), here.end());
  }
  // From the last, so that the earlier positions hold.
  for (auto c = commas.rbegin(); c != commas.rend(); ++c) {
    v[*c] = Node::Space();
    v.insert(v.begin() + static_cast<long>(*c) + 1, {Node::Ident("CROSS"), Node::Space(), Node::Ident("JOIN")});
  }
}

}  // namespace oracle::sql::tree
