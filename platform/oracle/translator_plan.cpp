#include "platform/oracle/translator_plan.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/oracle/exists_to_in.h"
#include "platform/oracle/filter_pushdown.h"
#include "platform/oracle/grouped_view_first.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/single_row_groups.h"
#include "platform/oracle/sort_once.h"
#include "platform/oracle/translator_totals.h"

namespace oracle::sql::tree {

namespace {

class Plan {
 public:
  explicit Plan(const Catalog& c) : cat_(c) {}

  void Statement(Nodes& top) {
    auto isSchema = [this](const std::string& u) { return cat_.IsSchema(u); };
    // On the text as written, before a filter moves into a view and changes what its WHERE holds.
    SingleRowGroups(top, {[this](const std::string& t) { return cat_.UniqueKeys(t); },
                          [this](const std::string& f) {
                            const Routine* r = cat_.FindRoutine(f);
                            return r && r->kind == Routine::Kind::TableFunction ? r->key : std::vector<std::string>();
                          }});
    ExistsToIn(top, [this](const std::string& u) { return cat_.IsSessionTable(u); });
    PushFilters(top, isSchema);
    SortOnce(top, isSchema);
    TotalsBesideRows(top, [this](const Nodes& a) { return Pure(a); });
    GroupedViewFirst(top);
  }

  void Level(Nodes& v) {
    InlineRoutines(v);
    EngineNvls(v);
    BindDecodes(v);
    DayRanges(v);
  }

 private:
  const Catalog& cat_;

  // ---- a function with an inline form: its expression in place of the call -----------------
  // After the result columns are named, so that a column keeps the name the call gives it. Only
  // where every argument is plain (columns of named tables, values, binds, the builtins that
  // neither write nor draw): the expression may read an argument more than once.
  void InlineRoutines(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].IsName() || AfterDot(v, i)) continue;
      size_t end = i;
      std::vector<std::string> parts = Chain(v, i, end);
      if (parts.size() < 2 || !cat_.IsSchema(parts[0]) || !IsCall(v, end)) {
        i = end;
        continue;
      }
      const Routine* r = cat_.FindRoutine(Dotted(parts, parts.size()));
      const size_t g = NextSig(v, end);
      std::vector<Nodes> args;
      if (r && r->kind == Routine::Kind::Function && !r->inlineSql.empty()) args = Arguments(v[g].kids);
      if (args.empty() || !std::all_of(args.begin(), args.end(), [this](const Nodes& a) { return Plain(a); })) {
        i = end;
        continue;
      }
      Nodes body = BuildTree(Tokenize(r->inlineSql), r->inlineSql);
      PutArguments(body, args);
      v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(g) + 1);
      v.insert(v.begin() + static_cast<long>(i), Node::Group(std::move(body)));
    }
  }
  // The arguments of a call's group, split at its own commas.
  static std::vector<Nodes> Arguments(const Nodes& kids) {
    std::vector<Nodes> args;
    if (Sig(kids).empty()) return args;
    args.emplace_back();
    for (const Node& k : kids) {
      if (k.IsOp(",")) args.emplace_back();
      else args.back().push_back(k);
    }
    return args;
  }
  // A column must name its table: a bare name could be taken by a table of the inline form.
  bool Plain(const Nodes& v) const {
    static const std::set<std::string> words = {"CASE", "WHEN", "THEN", "ELSE", "END", "NULL", "AND", "OR", "NOT",
                                                "IS", "IN", "BETWEEN", "LIKE", "SYSDATE", "ESCAPE"};
    static const std::set<std::string> pure = {"NVL", "NVL2", "NULLIF", "COALESCE", "DECODE", "ROUND", "TRUNC", "ABS",
                                               "GREATEST", "LEAST", "SIGN", "MOD", "CEIL", "FLOOR", "SUBSTR",
                                               "UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "LENGTH", "TO_NUMBER",
                                               "TO_CHAR", "TO_DATE", "COUNT", "SUM", "MIN", "MAX", "AVG"};
    for (size_t i = 0; i < v.size(); ++i) {
      const Node& n = v[i];
      if (n.k == Node::K::Seq) return false;
      if (n.k == Node::K::Group && !Plain(n.kids)) return false;
      if (!n.IsName()) continue;
      if (n.Is("NEXTVAL") || n.Is("CURRVAL") || n.Is("ROWNUM") || n.Is("LEVEL")) return false;
      if (!AfterDot(v, i) && cat_.IsSchema(n.tok.upper)) return false;  // a routine may hide behind it
      const size_t next = NextSig(v, i);
      const bool call = next < v.size() && v[next].k == Node::K::Group;
      if (call && (AfterDot(v, i) || !pure.count(n.tok.upper))) return false;
      const bool qualified = AfterDot(v, i) || (next < v.size() && v[next].IsOp("."));
      if (!call && !qualified && !words.count(n.tok.upper)) return false;
    }
    return true;
  }
  // The bind :k of an inline expression is the k-th argument (Null past the last).
  static void PutArguments(Nodes& body, const std::vector<Nodes>& args) {
    for (Node& n : body) {
      if (n.k == Node::K::Group) PutArguments(n.kids, args);
      if (!n.IsLeaf() || n.tok.kind != Tok::Bind) continue;
      if (n.tok.upper.empty() || !std::all_of(n.tok.upper.begin(), n.tok.upper.end(), ::isdigit)) continue;
      const size_t k = static_cast<size_t>(std::stoul(n.tok.upper));
      n = k >= 1 && k <= args.size() ? Node::Group(args[k - 1]) : Node::Ident("NULL");
    }
  }

  // ---- NVL(x, y) with y a literal, bind or column: the engine's COALESCE --------------------
  // Oracle reads both arguments of NVL; where reading the second can neither fail nor write,
  // skipping it changes nothing, and the engine's own function needs no call of ours a row.
  void EngineNvls(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("NVL") || AfterDot(v, i)) continue;
      const size_t g = NextSig(v, i);
      if (g >= v.size() || v[g].k != Node::K::Group) continue;
      const std::vector<Nodes> args = Arguments(v[g].kids);
      if (args.size() == 2 && Inert(args[1])) v[i].tok.text = v[i].tok.upper = "COALESCE";
    }
  }
  // A number, a text other than '', a bind, or a column named with its table.
  bool Inert(const Nodes& a) const {
    const auto s = Sig(a);
    if (s.size() == 2 && a[s[0]].IsOp("-")) return a[s[1]].IsLeaf() && a[s[1]].tok.kind == Tok::Number;
    if (s.size() == 1 && a[s[0]].IsLeaf()) {
      const Token& t = a[s[0]].tok;
      return t.kind == Tok::Number || t.kind == Tok::Bind || (t.kind == Tok::String && t.text != "''");
    }
    return s.size() == 3 && a[s[0]].IsName() && a[s[1]].IsOp(".") && a[s[2]].IsName() &&
           !cat_.IsSchema(a[s[0]].tok.upper) && !a[s[2]].Is("NEXTVAL") && !a[s[2]].Is("CURRVAL");
  }

  // ---- a condition on DECODE(:bind, ...) split into one condition per branch ---------------
  // DECODE(:B, 0, X, Y) BETWEEN A AND C in a WHERE, ON or HAVING becomes
  // ((:B = 0 AND X BETWEEN A AND C) OR ((:B IS NULL OR :B <> 0) AND Y BETWEEN A AND C)), so that
  // each branch may be served by an index of its own column. A branch that does not hold gives
  // false where the DECODE gave NULL; a filter takes both alike, and no NOT applies to it here.
  void BindDecodes(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("DECODE") || AfterDot(v, i) || !InFilter(v, i)) continue;
      const size_t g = NextSig(v, i);
      if (g >= v.size() || v[g].k != Node::K::Group) continue;
      const size_t last = ConditionEnd(v, g);
      if (last == v.size()) continue;
      std::vector<Nodes> args = Arguments(v[g].kids);
      auto as = args.empty() ? std::vector<size_t>{} : Sig(args[0]);
      if (args.size() < 3 || as.size() != 1 || args[0][as[0]].tok.kind != Tok::Bind) continue;
      bool literals = true;
      for (size_t k = 1; k + 1 < args.size(); k += 2) {
        auto ks = Sig(args[k]);
        literals = literals && ks.size() == 1 && args[k][ks[0]].IsLeaf() &&
                   (args[k][ks[0]].tok.kind == Tok::Number ||
                    (args[k][ks[0]].tok.kind == Tok::String && args[k][ks[0]].tok.text != "''"));
      }
      Nodes rest(v.begin() + static_cast<long>(g) + 1, v.begin() + static_cast<long>(last) + 1);
      if (!literals || !Pure(rest) || !std::all_of(args.begin(), args.end(), [this](const Nodes& a) { return Pure(a); }))
        continue;
      const Node bind = args[0][as[0]];
      Nodes split;
      Nodes unmatched;  // the earlier search values the bind is not
      auto branch = [&](const Nodes* search, const Nodes& result) {
        Nodes b = unmatched;
        if (search) {
          if (!b.empty()) Word(b, "AND");
          b.push_back(bind);
          Word(b, "=");
          b.push_back(Node::Group(*search));
        }
        if (!b.empty()) Word(b, "AND");
        // A call or a column as it stands, so that the rewrites of its condition still see it.
        bool primary = true;
        for (const Node& n : result) primary = primary && !(n.IsLeaf() && n.tok.kind == Tok::Op && !n.IsOp("."));
        if (primary) b.insert(b.end(), result.begin(), result.end());
        else b.push_back(Node::Group(result));
        b.insert(b.end(), rest.begin(), rest.end());
        if (!split.empty()) Word(split, "OR");
        split.push_back(Node::Group(std::move(b)));
        if (search) {
          if (!unmatched.empty()) Word(unmatched, "AND");
          Nodes other = {bind};
          Word(other, "IS");
          Word(other, "NULL");
          Word(other, "OR");
          other.push_back(bind);
          Word(other, "<>");
          other.push_back(Node::Group(*search));
          unmatched.push_back(Node::Group(std::move(other)));
        }
      };
      size_t k = 1;
      for (; k + 1 < args.size(); k += 2) branch(&args[k], args[k + 1]);
      if (k < args.size()) branch(nullptr, args[k]);
      v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(last) + 1);
      v.insert(v.begin() + static_cast<long>(i), Node::Group(std::move(split)));
    }
  }
  // A word or an operator between blanks.
  static void Word(Nodes& v, const std::string& w) {
    v.push_back(Node::Space());
    v.push_back(std::isalpha(static_cast<unsigned char>(w[0])) ? Node::Ident(w) : Node::Op(w));
    v.push_back(Node::Space());
  }
  // Whether the condition starting at i is one of the AND/OR terms of this level's WHERE, ON or
  // HAVING, with no NOT before it.
  static bool InFilter(const Nodes& v, size_t i) {
    const size_t p = PrevSig(v, i);
    if (p >= v.size() || !(v[p].Is("WHERE") || v[p].Is("AND") || v[p].Is("OR") || v[p].Is("ON") || v[p].Is("HAVING")))
      return false;
    for (size_t j = p; j < v.size(); j = PrevSig(v, j)) {
      if (v[j].Is("WHERE") || v[j].Is("ON") || v[j].Is("HAVING")) return true;
      if (v[j].Is("NOT") || v[j].Is("BETWEEN") || v[j].Is("CASE") || v[j].Is("WHEN") || v[j].Is("THEN") ||
          v[j].Is("ELSE") || v[j].Is("END") || (IsKeyword(v[j]) && !v[j].Is("AND") && !v[j].Is("OR") &&
                                                  !v[j].Is("IS") && !v[j].Is("NULL") && !v[j].Is("IN") &&
                                                  !v[j].Is("LIKE") && !v[j].Is("EXISTS")))
        return false;
      if (j == 0) break;
    }
    return false;
  }
  // The last node of the comparison whose left operand ends at `left`: "= x", "<> x", "BETWEEN a
  // AND b" up to the next AND, OR or clause of this level; v.size() for any other shape.
  static size_t ConditionEnd(const Nodes& v, size_t left) {
    size_t op = NextSig(v, left);
    if (op >= v.size()) return v.size();
    static const std::set<std::string> compare = {"=", "<>", "!=", "<", ">", "<=", ">="};
    const bool between = v[op].Is("BETWEEN");
    if (!between && !(v[op].IsLeaf() && v[op].tok.kind == Tok::Op && compare.count(v[op].tok.text))) return v.size();
    size_t last = v.size();
    bool sawAnd = !between;
    for (size_t j = NextSig(v, op); j < v.size(); j = NextSig(v, j)) {
      if (v[j].Is("AND") && !sawAnd) {
        sawAnd = true;
        continue;
      }
      if (v[j].Is("AND") || v[j].Is("OR") || v[j].IsOp(",") || v[j].IsOp(";") || Ends(v[j])) break;
      if (IsKeyword(v[j])) return v.size();
      last = j;
    }
    return sawAnd ? last : v.size();
  }
  static bool Ends(const Node& n) {
    static const std::set<std::string> w = {"GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "EXCEPT",
                                            "CONNECT", "START", "FOR", "RETURNING", "INTO", "FROM", "WHERE"};
    return n.IsLeaf() && n.tok.kind == Tok::Ident && w.count(n.tok.upper);
  }
  // No sequence, routine or row number: a piece that may be read twice with the same result.
  bool Pure(const Nodes& v) const {
    static const std::set<std::string> pure = {"NVL", "NVL2", "NULLIF", "COALESCE", "DECODE", "ROUND", "TRUNC", "ABS",
                                               "GREATEST", "LEAST", "SIGN", "MOD", "CEIL", "FLOOR", "SUBSTR",
                                               "UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "LENGTH", "TO_NUMBER",
                                               "TO_CHAR", "TO_DATE", "ADD_MONTHS", "LAST_DAY"};
    for (size_t i = 0; i < v.size(); ++i) {
      const Node& n = v[i];
      if (n.k == Node::K::Seq) return false;
      if (n.k == Node::K::Group) {
        auto gs = Sig(n.kids);
        if (!gs.empty() && n.kids[gs[0]].Is("SELECT")) return false;
        if (!Pure(n.kids)) return false;
        continue;
      }
      if (!n.IsName()) continue;
      if (n.Is("NEXTVAL") || n.Is("CURRVAL") || n.Is("ROWNUM") || n.Is("LEVEL") || n.Is("SELECT")) return false;
      if (!AfterDot(v, i) && cat_.IsSchema(n.tok.upper)) return false;
      const size_t next = NextSig(v, i);
      if (next < v.size() && v[next].k == Node::K::Group && (AfterDot(v, i) || !pure.count(n.tok.upper))) return false;
    }
    return true;
  }

  // ---- TRUNC(date column) BETWEEN TRUNC(:a) AND TRUNC(:b) as a range on the column ---------
  // (col >= TRUNC(:a) AND col < TRUNC(:b) + 1) holds for the same rows, and an index of the
  // column serves it. Only for a column declared DATE: a number truncates towards zero.
  void DayRanges(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("TRUNC") || AfterDot(v, i)) continue;
      const size_t p = PrevSig(v, i);
      if (p < v.size() && !(v[p].Is("WHERE") || v[p].Is("AND") || v[p].Is("OR") || v[p].Is("ON") || v[p].Is("HAVING") ||
                            v[p].Is("WHEN") || v[p].Is("NOT")))
        continue;
      size_t at[6];
      at[0] = NextSig(v, i);
      for (int k = 1; k < 6; ++k) at[k] = at[k - 1] < v.size() ? NextSig(v, at[k - 1]) : v.size();
      if (at[5] >= v.size()) continue;
      const Node &col = v[at[0]], &lo = v[at[2]], &hi = v[at[5]];
      if (col.k != Node::K::Group || !v[at[1]].Is("BETWEEN") || !v[at[2]].Is("TRUNC") ||
          v[at[3]].k != Node::K::Group || !v[at[4]].Is("AND") || !v[at[5]].Is("TRUNC"))
        continue;
      const size_t hiGroup = NextSig(v, at[5]);
      if (hiGroup >= v.size() || v[hiGroup].k != Node::K::Group) continue;
      const size_t after = NextSig(v, hiGroup);
      if (after < v.size() && !(v[after].Is("AND") || v[after].Is("OR") || IsKeyword(v[after]) || v[after].IsOp(";")))
        continue;
      if (!DateColumn(col.kids) || Arguments(v[at[3]].kids).size() != 1 || Arguments(v[hiGroup].kids).size() != 1)
        continue;
      (void)lo;
      (void)hi;
      Nodes range = col.kids;
      Word(range, ">=");
      range.insert(range.end(), {Node::Ident("TRUNC"), v[at[3]]});
      Word(range, "AND");
      range.insert(range.end(), col.kids.begin(), col.kids.end());
      Word(range, "<");
      range.insert(range.end(), {Node::Ident("TRUNC"), v[hiGroup]});
      Word(range, "+");
      range.push_back(Node::Leaf(Tok::Number, "1"));
      v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(hiGroup) + 1);
      v.insert(v.begin() + static_cast<long>(i), Node::Group(std::move(range)));
    }
  }
  // A column (t.col or col) declared DATE.
  bool DateColumn(const Nodes& v) const {
    auto s = Sig(v);
    if (s.empty() || s.size() > 3 || !v[s[0]].IsName()) return false;
    if (s.size() == 3 && !(v[s[1]].IsOp(".") && v[s[2]].IsName())) return false;
    if (s.size() == 2) return false;
    return cat_.IsDateColumn(v[s.back()].tok.upper);
  }
};

}  // namespace

void PlanStatement(Nodes& top, const Catalog& catalog) { Plan(catalog).Statement(top); }
void PlanLevel(Nodes& v, const Catalog& catalog) { Plan(catalog).Level(v); }

}  // namespace oracle::sql::tree
