/*
 * Builds a statement's tree from its tokens and gives the rewrites their scans over one nesting
 * level. Insignificant nodes stay in the lists, so neighbours are found by scanning for the next
 * significant one, and a list's size stands for no position. Names are collected in their upper
 * form, while text is written as it came. Positions are plain indexes, valid only until the list
 * changes.
 */
#include "platform/oracle/translator_tree.h"

#include "platform/core/exceptions.h"

namespace oracle::sql::tree {

// Every rewrite walks the tree recursively: a depth past any real statement is refused before.
constexpr size_t kMaxNesting = 200;

// The stack holds one list per open parenthesis, with the statement's own list at the bottom. A
// closing parenthesis wraps the top list as a Group and hands it to the list below.
Nodes BuildTree(const std::vector<Token>& toks, std::string_view text) {
  std::vector<Nodes> stack(1);
  size_t cases = 0;  // CASE ... END nests without parentheses
  for (const auto& t : toks) {
    // An END with no CASE open is not counted: the count is unsigned and would wrap.
    if (t.Is("CASE")) ++cases;
    else if (t.Is("END") && cases > 0) --cases;
    // The bottom list counts as one level: 199 open CASEs give 1 + 199 = 200 and pass, one more
    // gives 201 and raises.
    if (stack.size() + cases > kMaxNesting)
      throw core::EDatabaseError("ORA-00600: internal error code, arguments: [statement nested too deeply: more than " +
                                     std::to_string(kMaxNesting) + " levels of parentheses or CASE]",
                                 600, std::string(text));
    if (t.IsOp("(")) {
      stack.emplace_back();
    } else if (t.IsOp(")") && stack.size() > 1) {
      Node g = Node::Group(std::move(stack.back()));
      stack.pop_back();
      stack.back().push_back(std::move(g));
    } else {
      // A closing parenthesis with nothing open also ends up here, as a plain leaf.
      Node n;
      n.tok = t;
      stack.back().push_back(std::move(n));
    }
  }
  while (stack.size() > 1) {  // unbalanced: emit as written and let the engine complain
    Nodes inner = std::move(stack.back());
    stack.pop_back();
    // An unclosed F(A becomes the leaves F, ( and A in the outer list; the innermost list is
    // unfolded first.
    stack.back().push_back(Node::Op("("));
    for (auto& n : inner) stack.back().push_back(std::move(n));
  }
  return std::move(stack[0]);
}

std::string Text(const Nodes& v, size_t from, size_t to) {
  Writer w;
  w.keepBinds = true;
  for (size_t i = from; i < to && i < v.size(); ++i) {
    // Binds keep their Oracle spelling in texts used for names.
    if (v[i].IsLeaf()) {
      w.out += v[i].tok.text;
    } else {
      w.Emit(v[i]);
    }
  }
  return w.out;
}

// Indexes of significant nodes.
std::vector<size_t> Sig(const Nodes& v) {
  std::vector<size_t> s;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].Significant()) s.push_back(i);
  return s;
}

static const std::set<std::string>& ClauseWords() {
  static const std::set<std::string> w = {
      "SELECT", "FROM",   "WHERE",  "GROUP",     "ORDER",  "HAVING",  "UNION",   "MINUS",
      "INTERSECT", "EXCEPT", "CONNECT", "START", "ON",     "SET",     "VALUES",  "USING",
      "JOIN",   "LEFT",   "RIGHT",  "INNER",     "OUTER",  "CROSS",   "FULL",    "NATURAL",
      "WHEN",   "THEN",   "ELSE",   "END",       "FOR",    "LIMIT",   "WITH",    "RETURNING",
      "PARTITION", "WINDOW", "AND", "OR",        "NOT",    "INTO",    "AS",      "IS",
      "IN",     "LIKE",   "BETWEEN", "NULL",     "CASE",   "ASC",     "DESC",    "NULLS",
      "BY",     "OVER",   "DISTINCT", "ALL",     "EXISTS", "ESCAPE",  "LOOP",    "IF"};
  return w;
}

bool IsKeyword(const Node& n) { return n.IsLeaf() && n.tok.kind == Tok::Ident && ClauseWords().count(n.tok.upper); }

// Only the token is looked at, so the * of X.* answers true as well.
bool IsArith(const Node& n) { return n.IsOp("+") || n.IsOp("-") || n.IsOp("*") || n.IsOp("/"); }

// seq.NEXTVAL references per sequence name: a sequence referenced more than once needs one value
// per row for all of them.
std::map<std::string, int> NextvalReferences(const std::vector<Token>& toks) {
  std::map<std::string, int> count;
  for (size_t i = 2; i < toks.size(); ++i) {
    if (!toks[i].Is("NEXTVAL") || !toks[i - 1].IsOp(".")) continue;
    size_t j = i - 2;
    auto isName = [&](size_t k) { return toks[k].kind == Tok::Ident || toks[k].kind == Tok::QIdent; };
    if (!isName(j)) continue;
    std::string name = toks[j].upper;
    // For A.S.NEXTVAL, j starts on S and steps back two tokens to A, which gives the key A.S.
    while (j >= 2 && toks[j - 1].IsOp(".") && isName(j - 2)) {
      j -= 2;
      name = toks[j].upper + "." + name;
    }
    ++count[name];
  }
  return count;
}

size_t NextSig(const Nodes& v, size_t i) {
  size_t j = i + 1;
  while (j < v.size() && !v[j].Significant()) ++j;
  return j;
}
size_t PrevSig(const Nodes& v, size_t i) {
  if (i == 0) return v.size();
  size_t j = i - 1;
  while (j > 0 && !v[j].Significant()) --j;
  // The loop stops at 0 without testing it, so node 0 is tested here.
  return v[j].Significant() ? j : v.size();
}

// The dotted name starting at i; `end` gets the index of its last node.
std::vector<std::string> Chain(const Nodes& v, size_t i, size_t& end) {
  std::vector<std::string> parts = {v[i].tok.upper};
  end = i;
  // The parts must be adjacent nodes. X.Y.* gives X and Y with end on Y, because * is no name.
  while (end + 2 < v.size() && v[end + 1].IsOp(".") && v[end + 2].IsName()) {
    parts.push_back(v[end + 2].tok.upper);
    end += 2;
  }
  return parts;
}

// Replaces nodes [from, to] by one Seq node holding `with`.
void Replace(Nodes& v, size_t from, size_t to, Nodes with) {
  // Later positions shift: replacing 3 to 5 moves node 6 to 4. The new node is no leaf, so word
  // tests on this level no longer see what it holds.
  v.erase(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to) + 1);
  v.insert(v.begin() + static_cast<long>(from), Node::Seq(std::move(with)));
}

bool AfterDot(const Nodes& v, size_t i) {
  size_t p = PrevSig(v, i);
  return p < v.size() && v[p].IsOp(".");
}

std::string Dotted(const std::vector<std::string>& parts, size_t count) {
  std::string full;
  for (size_t k = 0; k < count && k < parts.size(); ++k) full += (k ? "." : "") + parts[k];
  return full;
}

// Any Group counts, even the list after IN, so the caller has to know that the word is a name.
bool IsCall(const Nodes& v, size_t end) {
  size_t after = NextSig(v, end);
  return after < v.size() && v[after].k == Node::K::Group;
}

}  // namespace oracle::sql::tree
