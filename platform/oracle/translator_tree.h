#pragma once
// Internal to platform/oracle: the statement as a tree of tokens, on which the translator's
// rewrites work (translator.cpp), and the scans they share.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oracle/sql_tokens.h"

namespace oracle::sql::tree {

// The text as a tree: parenthesised groups are nodes, so an operand scan sees a call or a
// sub-expression as one piece. Seq nodes are rewritten pieces emitted inline.
struct Node {
  enum class K { Leaf, Group, Seq } k = K::Leaf;
  Token tok;
  std::vector<Node> kids;

  static Node Leaf(Tok kind, std::string text) {
    Node n;
    n.tok.kind = kind;
    n.tok.text = text;
    n.tok.upper = text;
    return n;
  }
  static Node Space() { return Leaf(Tok::Space, " "); }
  static Node Ident(std::string t) { return Leaf(Tok::Ident, std::move(t)); }
  static Node Op(std::string t) { return Leaf(Tok::Op, std::move(t)); }
  static Node Str(const std::string& value) {
    std::string q = "'";
    for (char c : value) {
      q += c;
      if (c == '\'') q += '\'';
    }
    return Leaf(Tok::String, q + "'");
  }
  static Node Group(std::vector<Node> kids) {
    Node n;
    n.k = K::Group;
    n.kids = std::move(kids);
    return n;
  }
  static Node Seq(std::vector<Node> kids) {
    Node n;
    n.k = K::Seq;
    n.kids = std::move(kids);
    return n;
  }
  bool IsLeaf() const { return k == K::Leaf; }
  bool Is(std::string_view w) const { return k == K::Leaf && tok.Is(w); }
  bool IsOp(std::string_view o) const { return k == K::Leaf && tok.IsOp(o); }
  bool Significant() const { return k != K::Leaf || tok.Significant(); }
  bool IsName() const { return k == K::Leaf && (tok.kind == Tok::Ident || tok.kind == Tok::QIdent); }
};
using Nodes = std::vector<Node>;

// Raises a clear error past the nesting any statement of the library has.
Nodes BuildTree(const std::vector<Token>& toks, std::string_view text);

struct Writer {
  bool keepBinds = false;
  std::map<std::string, int> index;
  std::vector<std::string> names;
  std::string out;
  void Emit(const Node& n) {
    switch (n.k) {
      case Node::K::Leaf:
        if (n.tok.kind == Tok::Bind && !keepBinds) {
          auto [it, inserted] = index.emplace(n.tok.upper, static_cast<int>(names.size()) + 1);
          if (inserted) names.push_back(n.tok.upper);
          out += "?" + std::to_string(it->second);
        } else {
          out += n.tok.text;
        }
        break;
      case Node::K::Group:
        out += '(';
        for (const auto& c : n.kids) Emit(c);
        out += ')';
        break;
      case Node::K::Seq:
        for (const auto& c : n.kids) Emit(c);
        break;
    }
  }
};

// The text of nodes [from, to), binds as written.
std::string Text(const Nodes& v, size_t from, size_t to);
// Indexes of significant nodes.
std::vector<size_t> Sig(const Nodes& v);
bool IsKeyword(const Node& n);
bool IsArith(const Node& n);
// seq.NEXTVAL references per sequence name.
std::map<std::string, int> NextvalReferences(const std::vector<Token>& toks);

// The next and previous significant node; v.size() when there is none.
size_t NextSig(const Nodes& v, size_t i);
size_t PrevSig(const Nodes& v, size_t i);
// The dotted name starting at i; `end` gets the index of its last node.
std::vector<std::string> Chain(const Nodes& v, size_t i, size_t& end);
// Replaces nodes [from, to] by one Seq node holding `with`.
void Replace(Nodes& v, size_t from, size_t to, Nodes with);
bool AfterDot(const Nodes& v, size_t i);
// The first `count` parts joined by dots.
std::string Dotted(const std::vector<std::string>& parts, size_t count);
// Whether an argument group follows the name ending at `end`.
bool IsCall(const Nodes& v, size_t end);

// Calls f(i, parts, end) at the start of every dotted name of this level; f may replace the
// nodes [i, end] and tells whether it did.
template <typename F>
void EachName(Nodes& v, F&& f) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].IsName() || AfterDot(v, i)) continue;
    size_t end = i;
    std::vector<std::string> parts = Chain(v, i, end);
    if (!f(i, parts, end)) i = end;
  }
}

}  // namespace oracle::sql::tree

namespace oracle {
struct TextEquivalent;
}

namespace oracle::sql::tree {

// A TextEquivalent as trees.
struct Equivalent {
  Nodes pattern, replacement;
};
// The texts as trees, parsed once for each set of texts (every statement translated reads them);
// shared, never changed.
std::shared_ptr<const std::vector<Equivalent>> ParsedEquivalents(const std::vector<TextEquivalent>& all);
// This block's text from a FROM to its end in the form of the first equivalent it matches
// (translator_equivalents.cpp); whether one did.
bool ReadEquivalent(Nodes& v, const std::vector<Equivalent>& all);

}  // namespace oracle::sql::tree
