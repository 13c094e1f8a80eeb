// Pieces of query text that the server reads in another form (TextEquivalent): matched on the
// significant tokens of one query block, from a FROM to the block's end.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/oracle/routines.h"
#include "platform/oracle/sql_tokens.h"
#include "platform/oracle/translator_tree.h"

namespace oracle::sql::tree {

namespace {

// What the placeholders of a pattern took: a name for :Tn, the nodes of an expression for :Xn.
struct Taken {
  std::map<std::string, std::string> names;  // placeholder -> the alias as written
  std::map<std::string, Nodes> expressions;
};

bool IsPlaceholder(const Node& n, char kind) {
  return n.IsLeaf() && n.tok.kind == Tok::Bind && n.tok.upper.size() > 1 && n.tok.upper[0] == kind;
}

bool SameLeaf(const Node& p, const Node& t) {
  if (!t.IsLeaf() || t.tok.kind == Tok::Bind) return false;
  if (p.tok.kind == Tok::Ident || p.tok.kind == Tok::QIdent) return t.IsName() && p.tok.upper == t.tok.upper;
  return p.tok.kind == t.tok.kind && p.tok.text == t.tok.text;
}

bool Match(const Nodes& pattern, const Nodes& text, size_t from, Taken& taken);

// Words an expression of a pattern never holds at its own level: it is one operand, never a
// condition joined to more (a BETWEEN's AND would pass for the pattern's), and a clause after the
// pattern's end would land inside the replacement.
bool Ends(const Node& n) {
  for (const char* w : {"AND", "OR", "BETWEEN", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "MINUS", "CONNECT",
                        "START", "FOR", "FROM"})
    if (n.Is(w)) return true;
  return false;
}

// An expression runs up to the pattern's next node (a word or an operator) or to the block's end.
bool TakeExpression(const Node& placeholder, const Node* stop, const Nodes& text, const std::vector<size_t>& ts,
                    size_t& j, Taken& taken) {
  size_t k = j;
  for (; k < ts.size(); ++k) {
    const Node& n = text[ts[k]];
    if (stop && SameLeaf(*stop, n)) break;
    if (Ends(n)) return false;
  }
  if (k == j || taken.expressions.count(placeholder.tok.upper)) return false;
  // As written, comments and spaces between its tokens included.
  taken.expressions[placeholder.tok.upper] =
      Nodes(text.begin() + static_cast<long>(ts[j]), text.begin() + static_cast<long>(ts[k - 1]) + 1);
  j = k;
  return true;
}

// Whether the significant nodes of `text` from `from` on are the pattern's, to the end of both.
bool Match(const Nodes& pattern, const Nodes& text, size_t from, Taken& taken) {
  const std::vector<size_t> ps = Sig(pattern);
  std::vector<size_t> ts;
  for (size_t i : Sig(text))
    if (i >= from) ts.push_back(i);
  size_t j = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    const Node& p = pattern[ps[i]];
    if (IsPlaceholder(p, 'X')) {
      const Node* stop = i + 1 < ps.size() ? &pattern[ps[i + 1]] : nullptr;
      if (!TakeExpression(p, stop, text, ts, j, taken)) return false;
      continue;
    }
    if (j >= ts.size()) return false;
    const Node& t = text[ts[j++]];
    if (IsPlaceholder(p, 'T')) {
      if (!t.IsLeaf() || t.tok.kind != Tok::Ident) return false;
      auto [it, fresh] = taken.names.emplace(p.tok.upper, t.tok.upper);
      if (!fresh && it->second != t.tok.upper) return false;
    } else if (p.k == Node::K::Group) {
      if (t.k != Node::K::Group || !Match(p.kids, t.kids, 0, taken)) return false;
    } else if (!SameLeaf(p, t)) {
      return false;
    }
  }
  return j == ts.size();
}

bool Mentions(const Nodes& v, const std::string& name) {
  for (const Node& n : v) {
    if (n.IsName() && n.tok.upper == name) return true;
    if (!n.IsLeaf() && Mentions(n.kids, name)) return true;
  }
  return false;
}

void Placeholders(const Nodes& v, std::set<std::string>& used) {
  for (const Node& n : v) {
    if (n.IsLeaf() && n.tok.kind == Tok::Bind) used.insert(n.tok.upper);
    if (!n.IsLeaf()) Placeholders(n.kids, used);
  }
}

// An alias the replacement drops may not be read by the rest of the block or by what the
// expressions took.
bool DroppedAliasesUnread(const Nodes& replacement, const Nodes& before, const Taken& taken) {
  std::set<std::string> kept;
  Placeholders(replacement, kept);
  for (const auto& [placeholder, alias] : taken.names) {
    if (kept.count(placeholder)) continue;
    if (Mentions(before, alias)) return false;
    for (const auto& [_, expr] : taken.expressions)
      if (Mentions(expr, alias)) return false;
  }
  return true;
}

void PutTaken(Nodes& v, const Taken& taken) {
  for (size_t i = 0; i < v.size(); ++i) {
    Node& n = v[i];
    if (!n.IsLeaf()) {
      PutTaken(n.kids, taken);
      continue;
    }
    if (n.tok.kind != Tok::Bind) continue;
    if (auto name = taken.names.find(n.tok.upper); name != taken.names.end()) {
      n = Node::Ident(name->second);
    } else if (auto expr = taken.expressions.find(n.tok.upper); expr != taken.expressions.end()) {
      v.erase(v.begin() + static_cast<long>(i));
      v.insert(v.begin() + static_cast<long>(i), expr->second.begin(), expr->second.end());
      i += expr->second.size() - 1;
    }
  }
}

}  // namespace

std::shared_ptr<const std::vector<Equivalent>> ParsedEquivalents(const std::vector<TextEquivalent>& all) {
  static std::mutex lock;
  // A set of texts by the texts, one after the other: a process has a registry or two.
  static std::map<std::string, std::shared_ptr<const std::vector<Equivalent>>> parsed;
  std::string key;
  for (const TextEquivalent& e : all) key += e.pattern + '\0' + e.replacement + '\0';
  std::lock_guard<std::mutex> hold(lock);
  auto& trees = parsed[key];
  if (!trees) {
    auto out = std::make_shared<std::vector<Equivalent>>();
    for (const TextEquivalent& e : all)
      out->push_back({BuildTree(Tokenize(e.pattern), e.pattern), BuildTree(Tokenize(e.replacement), e.replacement)});
    trees = std::move(out);
  }
  return trees;
}

bool ReadEquivalent(Nodes& v, const std::vector<Equivalent>& all) {
  for (const Equivalent& e : all) {
    const Nodes& pattern = e.pattern;
    const std::vector<size_t> ps = Sig(pattern);
    if (ps.empty()) continue;
    for (size_t from : Sig(v)) {
      if (!SameLeaf(pattern[ps[0]], v[from])) continue;
      Taken taken;
      if (!Match(pattern, v, from, taken)) continue;
      Nodes replacement = e.replacement;
      const Nodes before(v.begin(), v.begin() + static_cast<long>(from));
      if (!DroppedAliasesUnread(replacement, before, taken)) continue;
      PutTaken(replacement, taken);
      v.erase(v.begin() + static_cast<long>(from), v.end());
      v.insert(v.end(), replacement.begin(), replacement.end());
      return true;
    }
  }
  return false;
}

}  // namespace oracle::sql::tree
