/*
 * Rewrites one Oracle statement into SQL text for SQLite and, apart from that, sorts statements by
 * their first word. Translate tokenizes the text, builds a tree in which a parenthesised group is
 * one node with kids, lets Translator edit that tree in place and writes it out again. Run settles
 * the kind, handles DDL and UPDATE targets on the top list, then Level takes one node list through
 * the passes and recurses into groups halfway. The order matters: the early passes read names as
 * Oracle wrote them, the later ones turn names and operators into ora_ calls. Facts found on the
 * way, such as date columns or a created table, collect in the shared Translation.
 */
#include "platform/oracle/translator.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>

#include "platform/core/exceptions.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/query_block.h"
#include "platform/oracle/sql_tokens.h"
#include "platform/oracle/translator_plan.h"
#include "platform/oracle/translator_tree.h"

namespace oracle::sql {

namespace {

using namespace tree;

// Serves one statement: the counters, the trigger flag and the date names gathered here are not
// reset. Passes work on node lists by index, so a pass that inserts or erases has to correct its
// own position before it goes on.
class Translator {
 public:
  Translator(const Catalog& c, Translation& t, std::map<std::string, int> nextvals, Plan plan)
      : cat_(c), tr_(t), nextvals_(std::move(nextvals)), plan_(plan) {
    // Shared by the whole process and atomic, so statements translated on different threads get
    // different numbers. A statement without NEXTVAL keeps 0 and leaves the counter alone.
    static std::atomic<int64_t> statements{0};
    if (!nextvals_.empty()) statement_ = ++statements;
  }

  // The first significant node decides the kind; if no word matches, tr_.kind stays as it was.
  // MERGE counts as Dml here, while KindOf reports it as Kind::Merge.
  void Run(Nodes& top) {
    auto s = Sig(top);
    if (!s.empty()) {
      const Node& first = top[s[0]];
      if (first.Is("SELECT") || first.Is("WITH")) tr_.kind = Kind::Query;
      else if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE") || first.Is("MERGE"))
        tr_.kind = Kind::Dml;
      else if (first.Is("CREATE") || first.Is("DROP") || first.Is("ALTER") || first.Is("COMMENT"))
        tr_.kind = Kind::Ddl;
      else if (first.Is("BEGIN") || first.Is("DECLARE")) tr_.kind = Kind::Block;
      else if (first.Is("SET")) tr_.kind = Kind::SetRole;
      else if (first.Is("COMMIT")) tr_.kind = Kind::Commit;
      else if (first.Is("ROLLBACK")) tr_.kind = Kind::Rollback;
    }
    // Goes first because it folds SCHEMA.NAME into one quoted piece, which the general passes then
    // no longer see as a dotted chain. It also sets trigger_, which is tested below.
    if (tr_.kind == Kind::Ddl) Ddl(top);
    if (tr_.kind == Kind::Dml && !s.empty() && top[s[0]].Is("UPDATE")) SetTargets(top);
    // Trailing semicolons are statement ends, not part of the text.
    while (!top.empty() && (!top.back().Significant() || top.back().IsOp(";"))) top.pop_back();
    // A trigger's body is kept as written (in the SQL both engines read): its statements are the
    // engine's own, where the rewrites of a statement would break its heading.
    if (trigger_) return;
    // The plan for the whole statement comes before the passes; PlanLevel does its part at each
    // level inside Level.
    if (tr_.kind == Kind::Query && plan_ == Plan::Rewritten) PlanStatement(top, cat_);
    Level(top, 0);
    // An outer select list is read before the inline view inside it, so this waits until Level is
    // done with the nested lists. If the catalog knows D as a date column but an inline view has
    // COUNT(*) AS D, D is in valueColumns and is not reported as a date.
    for (const auto& name : datesByName_)
      if (!tr_.valueColumns.count(name)) tr_.dateColumns.insert(name);
  }

 private:
  // Both references must outlive the translator; results are written straight into tr_.
  const Catalog& cat_;
  Translation& tr_;
  std::map<std::string, int> nextvals_;  // references per sequence
  Plan plan_;
  // NEXTVAL references already rewritten, per sequence: the ordinal (0, 1, ...) that the next one
  // gets.
  std::map<std::string, int> nextvalsRewritten_;
  int64_t statement_ = 0;
  // Plain select-list columns taken for dates on the strength of their name alone; Run decides
  // about them at the end.
  std::set<std::string> datesByName_;
  bool trigger_ = false;
  // Null means not fetched yet.
  std::shared_ptr<const std::vector<Equivalent>> equivalents_;  // taken at the first level

  // ---- UPDATE t A SET A.COL = ...: the engine wants the bare column --------------------------
  void SetTargets(Nodes& v) {
    // The flag target is true only where the next name is the left side of an assignment: after
    // SET and after a comma of this list. SET A.X = 1, A.Y = A.Z becomes SET X = 1, Y = A.Z; the
    // right side keeps its qualifier. Commas in parentheses sit in a group's kids and are not met
    // here.
    bool inSet = false, target = false;
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Significant()) continue;
      if (v[i].Is("WHERE") || v[i].Is("RETURNING") || v[i].Is("FROM")) break;
      if (v[i].Is("SET")) {
        inSet = target = true;
        continue;
      }
      if (!inSet) continue;
      if (v[i].IsOp(",")) {
        target = true;
        continue;
      }
      if (target && v[i].IsName()) {
        size_t dot = NextSig(v, i);
        size_t col = dot < v.size() ? NextSig(v, dot) : v.size();
        // Erases up to the column but not the column itself, which then stands at i.
        if (col < v.size() && v[dot].IsOp(".") && v[col].IsName()) v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(col));
        target = false;
      }
    }
  }

  // ---- one nesting level ------------------------------------------------------------------
  void Level(Nodes& v, int depth) {
    // The catalog may have none registered (null); an empty list is parsed then. Deeper levels
    // find the pointer set and skip this step.
    if (!equivalents_) {
      const auto* registered = cat_.Equivalents();
      equivalents_ = ParsedEquivalents(registered ? *registered : std::vector<TextEquivalent>());
    }
    if (!equivalents_->empty()) ReadEquivalent(v, *equivalents_);
    // Has to precede SelectAliases and DateTexts: IsDate recognises a date literal by the TO_DATE
    // call it becomes here.
    DateLiterals(v);
    // Column names are derived from the expression's text, so this runs before functions are
    // renamed or operators become calls.
    SelectAliases(v);
    if (plan_ == Plan::Rewritten) PlanLevel(v, cat_);
    DistinctWindows(v);
    DateTexts(v);
    TableFunctions(v);
    // Enters groups only, not rewritten pieces (Seq); a pass that builds a piece must see to its
    // inside, as TableFunctions does. Inner lists are finished before the passes below move them
    // into new groups, which are not visited again.
    for (auto& n : v)
      if (n.k == Node::K::Group) Level(n.kids, depth + 1);
    // Names turns dotted routine and sequence references into single pieces, so the operator
    // passes take them as one operand. Division precedes Concatenation because it binds tighter: A
    // / B || C becomes ora_concat(ora_div(A, B), C).
    Names(v);
    Division(v);
    Concatenation(v);
    NullOrdering(v);
    RowNum(v);
  }

  // ---- DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF]': dates whatever the NLS ----
  void DateLiterals(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      const bool date = v[i].Is("DATE"), stamp = v[i].Is("TIMESTAMP");
      // T.DATE is a column, not the start of a literal. A DATE without a string after it, such as
      // a column type, is left alone by the test further down.
      if ((!date && !stamp) || AfterDot(v, i)) continue;
      const size_t lit = NextSig(v, i);
      if (lit >= v.size() || !v[lit].IsLeaf() || v[lit].tok.kind != Tok::String) continue;
      std::string text = v[lit].tok.text;  // quoted; a date literal holds no quote of its own
      text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
      // The fraction of a second is below what a date keeps.
      if (stamp) text = text.substr(0, text.find('.'));
      // The colon decides: a stamp whose time reads 10:20:30.5 has lost the .5 by now and gets the
      // long mask, one with a day alone gets the short mask. A text without a dot was kept whole,
      // since substr accepts npos as length.
      const char* mask = date ? "YYYY-MM-DD" : text.find(':') == std::string::npos ? "YYYY-MM-DD" : "YYYY-MM-DD HH24:MI:SS";
      // Inline, not as a rewritten piece: the date typing of the later passes reads the call.
      v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(lit) + 1);
      v.insert(v.begin() + static_cast<long>(i),
               {Node::Ident("TO_DATE"), Node::Group({Node::Str(text), Node::Op(","), Node::Str(mask)})});
    }
  }

  // ---- a date as text (TO_CHAR without a mask, || ) takes the session's date format ---------
  // Dates are numbers underneath, so the conversion has to be named where the text shows a date.
  bool DateRange(const Nodes& v, size_t from, size_t to) {  // nodes [from, to]
    // IsDate works on a list with its own significant positions, so the range is copied out. Needs
    // from <= to, with to inside v.
    Nodes part(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to) + 1);
    auto ps = Sig(part);
    return !ps.empty() && IsDate(part, ps, 0, ps.size() - 1);
  }
  // A call of this level (not a rewritten piece), so the later passes still see inside it.
  void WrapDate(Nodes& v, size_t from, size_t to) {
    // The range shrinks or grows to two nodes, name and group, at from. Indexes to the right of
    // from are stale afterwards; those to the left still hold.
    Nodes inner(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to) + 1);
    v.erase(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to) + 1);
    Nodes call = {Node::Ident("ora_date_text"), Node::Group(std::move(inner))};
    v.insert(v.begin() + static_cast<long>(from), call.begin(), call.end());
  }
  void DateTexts(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].Is("TO_CHAR")) {
        size_t g = NextSig(v, i);
        if (g >= v.size() || v[g].k != Node::K::Group) continue;
        bool oneArg = true;
        // Looks at the commas of this argument list only: TO_CHAR(NVL(D, SYSDATE)) still has one
        // argument, as the inner comma belongs to the nested group.
        for (const auto& k : v[g].kids) oneArg = oneArg && !k.IsOp(",");
        auto gs = Sig(v[g].kids);
        if (oneArg && !gs.empty() && IsDate(v[g].kids, gs, 0, gs.size() - 1))
          v[i].tok.text = v[i].tok.upper = "ora_date_text";
        continue;
      }
      if (!v[i].IsOp("||")) continue;
      // The right operand is wrapped first, because that leaves i and the nodes to its left where
      // they are.
      size_t r = NextSig(v, i);
      if (r < v.size() && (v[r].IsName() || v[r].k == Node::K::Group)) {
        size_t end = PrimaryEnd(v, r);
        if (DateRange(v, r, end)) WrapDate(v, r, end);
      }
      size_t l = PrevSig(v, i);
      if (l < v.size() && IsPrimaryEnd(v[l])) {
        size_t start = PrimaryStart(v, l);
        size_t p = PrevSig(v, start);
        // An operand that ends a sum or product is not wrapped on its own: that would put a text
        // into the middle of the arithmetic.
        bool bare = p >= v.size() || !(IsArith(v[p]));
        if (bare && DateRange(v, start, l)) {
          WrapDate(v, start, l);
          // The call takes start and start + 1. If a blank follows, the loop meets the same '||'
          // once more, which changes nothing: ora_date_text is not among the functions
          // IsDateOperand takes for dates.
          i = start + 2;  // the '||' again
        }
      }
    }
  }

  // ---- COUNT(DISTINCT x) OVER (...): a window function of our own --------------------------
  void DistinctWindows(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("COUNT")) continue;
      size_t g = NextSig(v, i);
      if (g >= v.size() || v[g].k != Node::K::Group) continue;
      size_t o = NextSig(v, g);
      // Without OVER it is an ordinary aggregate that SQLite computes itself; SQLite refuses
      // DISTINCT in a window function.
      if (o >= v.size() || !v[o].Is("OVER")) continue;
      auto inner = Sig(v[g].kids);
      if (inner.empty() || !v[g].kids[inner[0]].Is("DISTINCT")) continue;
      // Overwritten rather than erased, so the other arguments keep their positions.
      v[g].kids[inner[0]] = Node::Space();
      v[i].tok.text = v[i].tok.upper = "ora_count_distinct";
    }
  }

  // ---- result column names and date columns -----------------------------------------------
  void SelectAliases(Nodes& v) {
    // The list s holds the indexes of the significant nodes of v; k, j, e and the item bounds are
    // positions in s, not in v. A list may hold several SELECTs, joined by UNION and the like, and
    // each is handled in turn.
    auto s = Sig(v);
    for (size_t k = 0; k < s.size(); ++k) {
      if (!v[s[k]].Is("SELECT")) continue;
      size_t j = k + 1;
      while (j < s.size() && (v[s[j]].Is("DISTINCT") || v[s[j]].Is("ALL") || v[s[j]].Is("UNIQUE"))) ++j;
      std::vector<std::pair<size_t, size_t>> items;  // [first sig, last sig] positions in s
      size_t itemStart = j;
      size_t e = j;
      for (; e < s.size(); ++e) {
        const Node& n = v[s[e]];
        if (n.Is("FROM") || n.Is("INTO") || n.Is("UNION") || n.Is("MINUS") || n.Is("INTERSECT") ||
            n.IsOp(";"))
          break;
        // Commas inside calls are in nested groups, so one met here does separate two columns. An
        // empty item is skipped.
        if (n.IsOp(",")) {
          if (e > itemStart) items.push_back({itemStart, e - 1});
          itemStart = e + 1;
        }
      }
      if (e > itemStart) items.push_back({itemStart, e - 1});
      // Insert from the back so earlier indexes stay valid.
      for (auto it = items.rbegin(); it != items.rend(); ++it) Alias(v, s, it->first, it->second);
      // The inserted aliases moved what follows them, so the next SELECT is searched in fresh
      // positions. They lie behind the current SELECT, hence k still names it.
      s = Sig(v);
    }
  }

  // Settles the result name of one select item, sig positions a to b. An item with an alias is
  // only classed as date or value, a plain column is left as it is, and anything else gets an
  // explicit quoted alias with the name Oracle would show.
  void Alias(Nodes& v, const std::vector<size_t>& s, size_t a, size_t b) {
    const Node& last = v[s[b]];
    bool onlyChain = true;
    for (size_t i = a; i <= b; ++i) {
      const Node& n = v[s[i]];
      if (!(n.IsName() || n.IsOp(".") || n.IsOp("*"))) onlyChain = false;
    }
    // The last name is an alias if neither a dot nor an operator stands before it. COUNT(*) N has
    // alias N; in T.B and A + B the B belongs to the expression.
    if (b > a && (last.IsName() && !IsKeyword(last))) {
      const Node& prev = v[s[b - 1]];
      if (!prev.IsOp(".") && !(prev.IsLeaf() && prev.tok.kind == Tok::Op && !prev.IsOp(")"))) {
        std::string name = last.tok.kind == Tok::QIdent ? last.tok.upper : last.tok.upper;
        // Leaves the alias, and AS if present, out of the expression: for SYSDATE AS D, with a = 0
        // and b = 2, the end is 0.
        size_t end = prev.Is("AS") ? b - 2 : b - 1;
        // An expression that is neither surely a date nor surely a value goes into neither set, so
        // it does not overrule a date known by name.
        if (IsDate(v, s, a, end)) tr_.dateColumns.insert(name);
        else if (IsValue(v, s, a, end)) tr_.valueColumns.insert(name);
        return;
      }
    }
    std::string name;
    if (onlyChain) {
      // A column keeps its own name; pseudo-columns, sequences and package functions are
      // rewritten into calls, so they get the name Oracle gives them.
      std::string full;
      for (size_t i = a; i <= b; ++i) full += v[s[i]].IsOp(".") ? "." : v[s[i]].tok.upper;
      bool named = last.tok.kind == Tok::Ident && (last.tok.upper == "NEXTVAL" || last.tok.upper == "CURRVAL");
      bool pseudo = a == b && last.tok.kind == Tok::Ident &&
                    (last.tok.upper == "USER" || last.tok.upper == "UID" || last.tok.upper == "SYSDATE" ||
                     last.tok.upper == "ROWID");
      // Mirrors the tests by which RoutineCalls later rewrites a chain: a known routine, or
      // SCHEMA.PACKAGE.NAME (five nodes with the dots, hence a + 4) in a known package. Change
      // both together, or a rewritten call would lose its column name.
      bool routine = b > a && last.IsName() && v[s[a]].IsName() && cat_.IsSchema(v[s[a]].tok.upper) &&
                     (cat_.FindRoutine(full) || (b == a + 4 && cat_.IsPackage(full.substr(0, full.rfind('.')))));
      if (!named && !pseudo && !routine) {
        // A date by its name only: an inline view's expression of that name may say otherwise.
        if (last.IsName() && IsDate(v, s, a, b)) datesByName_.insert(last.tok.upper);
        return;
      }
      if (named) name = last.tok.upper;
    }
    // NEXTVAL and CURRVAL keep just that word as their name; everything else that gets here is
    // named after its text. nvl(a, 0) + 1 gives NVL(A,0)+1.
    const bool fromText = name.empty();
    for (size_t i = s[a]; fromText && i <= s[b]; ++i) {
      const Node& n = v[i];
      if (!n.Significant()) continue;
      std::string t = Text(v, i, i + 1);
      if (n.IsLeaf() && n.tok.kind == Tok::Ident) t = n.tok.upper;
      if (n.k == Node::K::Group) {
        // Oracle names the column after its text, upper case, blanks removed.
        std::string u;
        for (char c : t)
          if (c != ' ' && c != '\n' && c != '\t' && c != '\r') u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        t = u;
      }
      name += t;
    }
    // Cut before quotes are doubled, so a doubled quote cannot be split. dateColumns receives the
    // cut name without the quoting, as the result column will carry it.
    if (name.size() > 30) name.resize(30);
    if (IsDate(v, s, a, b)) tr_.dateColumns.insert(name);
    std::string q = "\"";
    for (char c : name) {
      q += c;
      if (c == '"') q += '"';
    }
    q += '"';
    Nodes ins = {Node::Space(), Node::Ident("AS"), Node::Space(), Node::Leaf(Tok::QIdent, q)};
    // Goes right behind the item's last node. SelectAliases works from the last item to the first,
    // so the bounds of the items still to come stay valid.
    v.insert(v.begin() + static_cast<long>(s[b]) + 1, ins.begin(), ins.end());
  }

  // Whether the expression between sig positions a..b (inclusive) gives a date.
  bool IsDate(const Nodes& v, const std::vector<size_t>& s, size_t a, size_t b) {
    // Counts the date operands of a sum. One date plus or minus numbers is a date (D + 1, D - 1);
    // D1 - D2 has two and is a number of days; 1 - D subtracts its only date and is not one.
    if (a > b || b >= s.size()) return false;
    // Split on binary + and - at this level.
    int dates = 0;
    bool subtracted = false;
    size_t opStart = a;
    bool negative = false;
    int operands = 0;
    auto operand = [&](size_t x, size_t y, bool neg) {
      ++operands;
      if (IsDateOperand(v, s, x, y)) {
        ++dates;
        if (neg) subtracted = true;
      }
    };
    for (size_t i = a; i <= b; ++i) {
      const Node& n = v[s[i]];
      // A sign at the very start of an operand is unary and stays with it: D - -1 splits into D
      // and -1.
      if ((n.IsOp("+") || n.IsOp("-")) && i > opStart) {
        operand(opStart, i - 1, negative);
        negative = n.IsOp("-");
        opStart = i + 1;
      }
    }
    operand(opStart, b, negative);
    (void)operands;
    return dates == 1 && !subtracted;
  }

  // Whether the expression between sig positions a..b surely gives a number or a text. Columns,
  // binds and routines may give dates: unknown, not values.
  bool IsValue(const Nodes& v, const std::vector<size_t>& s, size_t a, size_t b) {
    // False means not sure, not that it is a date. One '||' at this level is enough for true,
    // since the result is text; otherwise each operand of the sum has to be a value.
    if (a > b || b >= s.size()) return false;
    size_t opStart = a;
    bool all = true;
    for (size_t i = a; i <= b; ++i) {
      const Node& n = v[s[i]];
      if (n.IsOp("||")) return true;
      if ((n.IsOp("+") || n.IsOp("-")) && i > opStart) {
        all = all && IsValueOperand(v, s, opStart, i - 1);
        opStart = i + 1;
      }
    }
    return all && IsValueOperand(v, s, opStart, b);
  }

  bool IsValueOperand(const Nodes& v, const std::vector<size_t>& s, size_t a, size_t b) {
    while (a < b && (v[s[a]].IsOp("-") || v[s[a]].IsOp("+"))) ++a;
    if (a > b) return false;
    for (size_t i = a; i <= b; ++i)
      if (v[s[i]].IsOp("*") || v[s[i]].IsOp("/")) return true;  // dates have no product
    const Node& n = v[s[a]];
    // Parentheses carry the type of what is inside them; an empty group proves nothing.
    if (n.k == Node::K::Group) {
      auto inner = Sig(n.kids);
      return !inner.empty() && IsValue(n.kids, inner, 0, inner.size() - 1);
    }
    if (a == b && n.IsLeaf()) return n.tok.kind == Tok::String || n.tok.kind == Tok::Number;
    // From here only a plain call counts, one unquoted name directly followed by its arguments.
    // Columns, binds and qualified calls stay unknown.
    if (a + 1 != b || n.tok.kind != Tok::Ident || v[s[b]].k != Node::K::Group) return false;
    static const std::set<std::string> values = {
        "TO_CHAR", "TO_NUMBER", "SUBSTR", "INSTR", "LENGTH", "LPAD", "RPAD", "UPPER", "LOWER", "TRIM", "LTRIM",
        "RTRIM", "REPLACE", "TRANSLATE", "COUNT", "SUM", "AVG", "ABS", "MOD", "CEIL", "FLOOR", "SIGN", "SQRT",
        "POWER", "CHR", "WM_CONCAT"};
    if (values.count(n.tok.upper)) return true;
    // These return the type of their arguments, so the first one is examined: NVL(1, X) is a
    // value, NVL(X, 1) is unknown.
    static const std::set<std::string> passFirst = {"TRUNC", "ROUND", "NVL", "COALESCE", "GREATEST", "LEAST", "MAX", "MIN"};
    if (!passFirst.count(n.tok.upper)) return false;
    const Nodes& args = v[s[b]].kids;
    auto as = Sig(args);
    size_t end = 0;
    while (end < as.size() && !args[as[end]].IsOp(",")) ++end;
    return end > 0 && IsValue(args, as, 0, end - 1);
  }

  // Judges one operand without a binary + or - by its first node: a group by its content, CASE by
  // a branch, a call by its function, a column by the catalog. What is not recognised is no date.
  bool IsDateOperand(const Nodes& v, const std::vector<size_t>& s, size_t a, size_t b) {
    if (a > b) return false;
    const Node& n = v[s[a]];
    if (n.k == Node::K::Group) {
      auto inner = Sig(n.kids);
      return !inner.empty() && IsDate(n.kids, inner, 0, inner.size() - 1);
    }
    if (n.Is("SYSDATE")) return true;
    if (n.Is("CASE")) {
      // The first THEN branch speaks for the whole CASE, as Oracle wants its branches to agree in
      // type. The branch runs up to the next WHEN, ELSE or END.
      for (size_t i = a + 1; i <= b; ++i) {
        if (v[s[i]].Is("THEN")) {
          size_t j = i + 1;
          while (j <= b && !v[s[j]].Is("WHEN") && !v[s[j]].Is("ELSE") && !v[s[j]].Is("END")) ++j;
          return IsDate(v, s, i + 1, j - 1);
        }
      }
      return false;
    }
    if (!n.IsName()) return false;
    // A chain a.b.c: the last name decides; a call: the function decides.
    size_t i = a;
    while (i + 2 <= b && v[s[i + 1]].IsOp(".") && v[s[i + 2]].IsName()) i += 2;
    const Node& lastName = v[s[i]];
    if (i + 1 <= b && v[s[i + 1]].k == Node::K::Group) {
      const std::string& fn = lastName.tok.upper;
      const Nodes& args = v[s[i + 1]].kids;
      if (fn == "TO_DATE" || fn == "ADD_MONTHS" || fn == "LAST_DAY" || fn == "NEXT_DAY") return true;
      static const std::set<std::string> passFirst = {"TRUNC", "ROUND", "NVL", "COALESCE", "GREATEST",
                                                      "LEAST", "MAX",   "MIN", "NVL2"};
      if (passFirst.count(fn) || fn == "DECODE") {
        auto as = Sig(args);
        // The argument that gives the result: the first (NVL2: second; DECODE: third).
        size_t want = fn == "NVL2" ? 1 : (fn == "DECODE" ? 2 : 0);
        size_t arg = 0, start = 0;
        // Runs one step past the end so that the last argument, which no comma closes, is examined
        // too. An empty argument gives false.
        for (size_t k = 0; k <= as.size(); ++k) {
          if (k == as.size() || args[as[k]].IsOp(",")) {
            if (arg == want) return k > start && IsDate(args, as, start, k - 1);
            ++arg;
            start = k + 1;
          }
        }
      }
      return false;
    }
    // The column name alone decides; the table or alias before it is not looked at.
    if (lastName.tok.kind == Tok::Ident) return cat_.IsDateColumn(lastName.tok.upper);
    return cat_.IsDateColumn(lastName.tok.upper);
  }

  // ---- TABLE(pkg.fn(args)) in FROM ----------------------------------------------------------
  void TableFunctions(Nodes& v) {
    // Replaces TABLE(PKG.FN(args)) by ora_tf_ plus the routine's id, with the same arguments. A
    // TABLE without parentheses, as in CREATE TABLE, is passed over.
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("TABLE")) continue;
      size_t g = i + 1;
      while (g < v.size() && !v[g].Significant()) ++g;
      if (g >= v.size() || v[g].k != Node::K::Group) continue;
      Nodes& inner = v[g].kids;
      auto s = Sig(inner);
      // name chain then an argument group
      std::string name;
      size_t k = 0;
      // Steps over name and dot in pairs, leaving k on the node behind the chain, which is the
      // argument group if there is one. Without one the call gets an empty group.
      while (k < s.size() && inner[s[k]].IsName()) {
        name += (name.empty() ? "" : ".") + inner[s[k]].tok.upper;
        if (k + 1 < s.size() && inner[s[k + 1]].IsOp(".")) k += 2;
        else {
          ++k;
          break;
        }
      }
      if (name.empty()) continue;
      Nodes args;
      if (k < s.size() && inner[s[k]].k == Node::K::Group) args = std::move(inner[s[k]].kids);
      const Routine* r = cat_.FindRoutine(name);
      // An unknown name and a routine of another kind get the same Oracle error; translation ends
      // here with the exception.
      if (!r || r->kind != Routine::Kind::TableFunction) {
        throw core::EDatabaseError(
            "ORA-06550: line 1, column 1:\nPLS-00201: identifier '" + name + "' must be declared", 6550);
      }
      Node call = Node::Seq({Node::Ident("ora_tf_" + std::to_string(r->id)), Node::Group(std::move(args))});
      v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(g) + 1);
      v.insert(v.begin() + static_cast<long>(i), std::move(call));
      // The argument group still needs its own rewrites.
      Level(v[i].kids[1].kids, 1);
      v[i].k = Node::K::Seq;
      // SchemaTables looks for this mark: the piece fills the table position, and a name after it
      // is an alias, not a table.
      v[i].tok.text = "done";
    }
  }

  // ---- names: schemas, routines, sequences, pseudo-columns -----------------------------------
  void Names(Nodes& v) {
    // Comes first so that the later passes copy words already in their final spelling.
    Words(v);
    // The FROM must be in place before SchemaTables, which takes the name after it for the target
    // of the DELETE.
    DeleteWithoutFrom(v);
    // Has to precede RoutineCalls: in INSERT INTO S.T (A, B) the target looks just like a call
    // S.T(A, B). As one piece it is no longer a chain.
    SchemaTables(v);
    // S.SEQ.NEXTVAL, S.PKG.FN and S.TAB.COL have the same shape. Sequences picks its own by the
    // last word, RoutineCalls asks the catalog, and SchemaColumns takes the three-part chains that
    // remain, so these passes must keep this order.
    Sequences(v);
    RoutineCalls(v);
    SchemaColumns(v);
    PseudoColumns(v);
  }

  // Unquoted words in upper case (the engine names columns as written), MINUS as EXCEPT, '' as NULL.
  static void Words(Nodes& v) {
    for (auto& n : v) {
      if (!n.IsLeaf()) continue;
      // Oracle treats the empty string as NULL. As a word, not a string, it still counts as an
      // operand: IsPrimaryEnd lets NULL through.
      if (n.tok.kind == Tok::String && n.tok.text == "''") {
        n.tok.kind = Tok::Ident;
        n.tok.text = n.tok.upper = "NULL";
      } else if (n.tok.kind == Tok::Ident) {
        // Only the text changes for MINUS; tok.upper keeps the Oracle word. Quoted names are not
        // touched.
        n.tok.text = n.tok.upper == "MINUS" ? "EXCEPT" : n.tok.upper;
      }
    }
  }

  // DELETE table: the engine wants DELETE FROM table.
  static void DeleteWithoutFrom(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("DELETE")) continue;
      size_t j = NextSig(v, i);
      if (j < v.size() && v[j].Is("FROM")) continue;
      // Two nodes go in directly behind DELETE; the blank before the table name stays where it
      // was.
      v.insert(v.begin() + static_cast<long>(i) + 1, {Node::Space(), Node::Ident("FROM")});
    }
  }

  // A schema table is stored as one quoted name; without an alias it answers to its bare name,
  // and UPDATE and DELETE want AS before an alias.
  void SchemaTables(Nodes& v) {
    // State while walking the list: tablePos says the next name is a table, inFrom that a comma
    // brings another one, noAlias that the target of INTO gets no alias, targetAs that the table
    // is the target of UPDATE or DELETE. The flag deleting holds from DELETE until its FROM.
    bool inFrom = false, tablePos = false, noAlias = false, targetAs = false, deleting = false;
    for (size_t i = 0; i < v.size(); ++i) {
      Node& n = v[i];
      if (!n.Significant()) continue;
      if (n.k == Node::K::Seq && n.tok.text == "done") {  // a rewritten table function
        tablePos = false;
        continue;
      }
      if (n.IsLeaf() && n.tok.kind == Tok::Ident) {
        const std::string& w = n.tok.upper;
        if (w == "DELETE") {
          deleting = true;
          continue;
        }
        if (w == "FROM" || w == "JOIN" || w == "UPDATE" || w == "INTO" || w == "USING") {
          // The FROM of a DELETE names its target, not a list of tables.
          inFrom = !deleting && (w == "FROM" || w == "JOIN" || w == "USING");
          tablePos = true;
          noAlias = w == "INTO";
          targetAs = w == "UPDATE" || (deleting && w == "FROM");
          deleting = false;
          continue;
        }
        // These words end the table list, so commas after them, as in SET or ORDER BY, do not
        // announce a table.
        if (w == "WHERE" || w == "GROUP" || w == "ORDER" || w == "HAVING" || w == "UNION" || w == "SET" ||
            w == "ON" || w == "CONNECT" || w == "START" || w == "VALUES" || w == "SELECT") {
          inFrom = false;
          tablePos = false;
        }
      }
      if (n.IsOp(",") && inFrom) {
        tablePos = true;
        continue;
      }
      if (!tablePos || !n.IsName() || AfterDot(v, i)) continue;
      tablePos = false;
      size_t end = i;
      std::vector<std::string> parts = Chain(v, i, end);
      size_t after = NextSig(v, end);
      // A following name is an alias unless it is a keyword: in FROM S.T WHERE the WHERE is none.
      bool hasAlias = after < v.size() && ((v[after].IsName() && !IsKeyword(v[after])) || v[after].Is("AS"));
      bool bareAlias = hasAlias && !v[after].Is("AS");
      if (parts.size() == 2 && cat_.IsSchema(parts[0])) {
        // FROM S.T becomes "S.T" T, so that T.COL still resolves; FROM S.T X becomes "S.T" X;
        // UPDATE S.T becomes "S.T" AS T; INSERT INTO S.T becomes plain "S.T".
        Nodes rep = {Node::Leaf(Tok::QIdent, "\"" + parts[0] + "." + parts[1] + "\"")};
        if (!hasAlias && !noAlias) {
          rep.push_back(Node::Space());
          if (targetAs) rep.push_back(Node::Ident("AS "));
          rep.push_back(Node::Ident(parts[1]));
        }
        Replace(v, i, end, std::move(rep));
        // Replace leaves one node at i, so the chain now ends where it began; the search for the
        // alias below starts from there.
        end = i;
      }
      // An alias written without AS gets it here, also for a table without a schema: UPDATE T X
      // becomes UPDATE T AS X. The alias is looked up again because Replace has moved it.
      if (targetAs && bareAlias) v.insert(v.begin() + static_cast<long>(NextSig(v, end)), Node::Ident("AS "));
      targetAs = false;
      i = end;
    }
  }

  // seq.NEXTVAL and seq.CURRVAL
  void Sequences(Nodes& v) {
    EachName(v, [&](size_t i, const std::vector<std::string>& parts, size_t end) {
      const std::string& last = parts.back();
      // NEXTVAL without a sequence before it is an ordinary name. False tells EachName that
      // nothing was replaced.
      if (parts.size() < 2 || (last != "NEXTVAL" && last != "CURRVAL")) return false;
      std::string seq = Dotted(parts, parts.size() - 1);
      Nodes args = {Node::Str(seq)};
      auto refs = nextvals_.find(seq);
      // Several references to one sequence have to be told apart: in statement 7 the two NEXTVALs
      // of S.SEQ get the extra arguments 7, 0 and 7, 1. A single reference passes the name alone.
      // The count was taken from the tokens before any rewriting.
      if (last == "NEXTVAL" && refs != nextvals_.end() && refs->second > 1) {
        for (auto n : {statement_, static_cast<int64_t>(nextvalsRewritten_[seq]++)}) {
          args.push_back(Node::Op(","));
          args.push_back(Node::Leaf(Tok::Number, std::to_string(n)));
        }
      }
      Replace(v, i, end, {Node::Ident(last == "NEXTVAL" ? "ora_nextval" : "ora_currval"), Node::Group(std::move(args))});
      return true;
    });
  }

  // Package and schema routines, with or without an argument list.
  void RoutineCalls(Nodes& v) {
    EachName(v, [&](size_t i, const std::vector<std::string>& parts, size_t end) {
      if (parts.size() < 2 || !cat_.IsSchema(parts[0])) return false;
      std::string full = Dotted(parts, parts.size());
      bool call = IsCall(v, end);
      // Three shapes pass: a routine the catalog knows, any member of a known package, and a
      // two-part name with an argument list. The last two are sent to ora_call without a check
      // here that the routine exists.
      if (!cat_.FindRoutine(full) && !(parts.size() == 3 && cat_.IsPackage(Dotted(parts, 2))) &&
          !(parts.size() == 2 && call))
        return false;
      Nodes args = {Node::Str(full)};
      size_t last = end;
      // The argument group is taken into the replaced range and its nodes are moved behind the
      // name. S.F() gives ora_call('S.F') and S.P.F(1) gives ora_call('S.P.F', 1), with no comma
      // when there are no arguments.
      if (call) {
        last = NextSig(v, end);
        if (!Sig(v[last].kids).empty()) {
          args.push_back(Node::Op(","));
          for (auto& k : v[last].kids) args.push_back(std::move(k));
        }
      }
      Replace(v, i, last, {Node::Ident("ora_call"), Node::Group(std::move(args))});
      return true;
    });
  }

  // SCHEMA.TABLE.COLUMN: the table answers to its bare name.
  void SchemaColumns(Nodes& v) {
    EachName(v, [&](size_t i, const std::vector<std::string>& parts, size_t end) {
      if (parts.size() != 3 || !cat_.IsSchema(parts[0])) return false;
      // Copied out first, since Replace removes the original node.
      Node column = v[end];  // keeps its quoting as written
      Replace(v, i, end, {Node::Ident(parts[1]), Node::Op("."), std::move(column)});
      return true;
    });
  }

  static void PseudoColumns(Nodes& v) {
    static const std::map<std::string, std::string> calls = {
        {"SYSDATE", "ora_sysdate"}, {"USER", "ora_user"}, {"UID", "ora_uid"}};
    for (size_t i = 0; i < v.size(); ++i) {
      // Unquoted words only: "USER" in quotes and T.USER are columns.
      if (!v[i].IsLeaf() || v[i].tok.kind != Tok::Ident || AfterDot(v, i)) continue;
      auto it = calls.find(v[i].tok.upper);
      if (it == calls.end()) continue;
      size_t next = NextSig(v, i);
      // A word followed by a dot or a group is a qualifier or a call of that name, not the
      // pseudo-column.
      bool chained = next < v.size() && (v[next].IsOp(".") || v[next].k == Node::K::Group);
      if (!chained) Replace(v, i, i, {Node::Ident(it->second), Node::Group({})});
    }
  }

  // ---- operators whose meaning differs: '/' (exact, ORA-01476) and '||' (NULL as empty) ------
  size_t PrimaryStart(const Nodes& v, size_t j) {
    // j is the last node of a primary; walk back over a call name or a dotted chain.
    size_t start = j;
    if (v[j].k == Node::K::Group) {
      size_t p = PrevSig(v, j);
      if (p < v.size() && v[p].IsName() && !IsKeyword(v[p])) start = p;
      else return start;
    }
    if (v[start].Is("END")) {  // CASE ... END
      int depth = 0;
      // Counts END up and CASE down, so a nested CASE does not end the walk early. Without a
      // matching CASE the END itself is returned.
      for (size_t k = start + 1; k-- > 0;) {
        if (v[k].Is("END")) ++depth;
        if (v[k].Is("CASE") && --depth == 0) return k;
      }
      return start;
    }
    while (start >= 2 && v[start - 1].IsOp(".") && v[start - 2].IsName()) start -= 2;
    return start;
  }

  // The counterpart of PrimaryStart: j is the first node of an operand, the result its last. Takes
  // in a CASE up to its END, a dotted chain, a call's arguments and an OVER clause.
  size_t PrimaryEnd(const Nodes& v, size_t j) {
    if (v[j].Is("CASE")) {
      int depth = 0;
      for (size_t k = j; k < v.size(); ++k) {
        if (v[k].Is("CASE")) ++depth;
        if (v[k].Is("END") && --depth == 0) return k;
      }
      return j;
    }
    size_t end = j;
    if (v[j].IsName()) {
      while (end + 2 < v.size() && v[end + 1].IsOp(".") && v[end + 2].IsName()) end += 2;
      size_t n = NextSig(v, end);
      if (n < v.size() && v[n].k == Node::K::Group && !IsKeyword(v[j])) end = n;
      // analytic: fn(...) OVER (...)
      size_t o = NextSig(v, end);
      if (o < v.size() && v[o].Is("OVER")) {
        size_t g = NextSig(v, o);
        if (g < v.size() && v[g].k == Node::K::Group) end = g;
      }
    }
    return end;
  }

  // Tells whether a node can close an operand, which separates a binary operator from a sign.
  // Groups and rewritten pieces can; keywords cannot, apart from END and NULL.
  bool IsPrimaryEnd(const Node& n) const {
    if (n.k != Node::K::Leaf) return true;
    switch (n.tok.kind) {
      case Tok::Ident: return !IsKeyword(n) || n.Is("END") || n.Is("NULL");
      case Tok::QIdent:
      case Tok::String:
      case Tok::Number:
      case Tok::Bind: return true;
      default: return false;
    }
  }

  void Division(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].IsOp("/")) continue;
      size_t l = PrevSig(v, i);
      size_t r = NextSig(v, i);
      if (l >= v.size() || r >= v.size() || !IsPrimaryEnd(v[l])) continue;
      size_t start = PrimaryStart(v, l);
      // '*' and '/' rank equally and group from the left, so the dividend takes in the products
      // before it: A * B / C becomes ora_div(A * B, C), while in A - B / C only B moves.
      for (;;) {
        size_t p = PrevSig(v, start);
        if (p < v.size() && v[p].IsOp("*")) {
          size_t q = PrevSig(v, p);
          if (q < v.size() && IsPrimaryEnd(v[q])) {
            start = PrimaryStart(v, q);
            continue;
          }
        }
        break;
      }
      // Signs are skipped just to find the operand behind them. The copy below starts right after
      // the '/', so A / -B keeps its minus.
      size_t rs = r;
      while (rs < v.size() && (v[rs].IsOp("-") || v[rs].IsOp("+"))) rs = NextSig(v, rs);
      if (rs >= v.size()) continue;
      size_t end = PrimaryEnd(v, rs);
      Nodes left(v.begin() + static_cast<long>(start), v.begin() + static_cast<long>(i));
      Nodes right(v.begin() + static_cast<long>(i) + 1, v.begin() + static_cast<long>(end) + 1);
      Nodes args = std::move(left);
      args.push_back(Node::Op(","));
      for (auto& x : right) args.push_back(std::move(x));
      Replace(v, start, end, {Node::Ident("ora_div"), Node::Group(std::move(args))});
      // The result stands at start and serves as left operand of a following '/': A / B / C
      // becomes ora_div(ora_div(A, B), C).
      i = start;
    }
  }

  // The extent of an additive operand around position i (a primary, with * / + - neighbours).
  void Concatenation(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].IsOp("||")) continue;
      size_t l = PrevSig(v, i);
      if (l >= v.size() || !IsPrimaryEnd(v[l])) continue;
      size_t start = PrimaryStart(v, l);
      // Widens the first operand to the left over arithmetic: A + 1 || 'x' becomes ora_concat(A +
      // 1, 'x').
      for (;;) {
        size_t p = PrevSig(v, start);
        if (p < v.size() && IsArith(v[p])) {
          size_t q = PrevSig(v, p);
          if (q < v.size() && IsPrimaryEnd(v[q])) {
            start = PrimaryStart(v, q);
            continue;
          }
          // No operand before the sign, so it is unary and belongs to this one.
          if (v[p].IsOp("-") || v[p].IsOp("+")) start = p;  // unary sign
        }
        break;
      }
      std::vector<Nodes> operands;
      operands.emplace_back(v.begin() + static_cast<long>(start), v.begin() + static_cast<long>(i));
      size_t op = i, end = i;
      bool ok = true;
      // Gathers a whole chain into one call, A || B || C giving ora_concat(A, B, C). The variable
      // op moves from one '||' to the next and end marks the last node used.
      while (op < v.size() && v[op].IsOp("||")) {
        size_t r = NextSig(v, op);
        while (r < v.size() && (v[r].IsOp("-") || v[r].IsOp("+"))) r = NextSig(v, r);
        // Nothing follows the operator: the chain is left exactly as it was written.
        if (r >= v.size()) {
          ok = false;
          break;
        }
        size_t e = PrimaryEnd(v, r);
        // Later operands take arithmetic to their right along, signs included.
        for (;;) {
          size_t n = NextSig(v, e);
          if (n < v.size() && IsArith(v[n])) {
            size_t m = NextSig(v, n);
            while (m < v.size() && (v[m].IsOp("-") || v[m].IsOp("+"))) m = NextSig(v, m);
            if (m < v.size()) {
              e = PrimaryEnd(v, m);
              continue;
            }
          }
          break;
        }
        operands.emplace_back(v.begin() + static_cast<long>(op) + 1, v.begin() + static_cast<long>(e) + 1);
        end = e;
        op = NextSig(v, e);
      }
      if (!ok) continue;
      Nodes args;
      for (size_t k = 0; k < operands.size(); ++k) {
        if (k) args.push_back(Node::Op(","));
        for (auto& x : operands[k]) args.push_back(std::move(x));
      }
      Replace(v, start, end, {Node::Ident("ora_concat"), Node::Group(std::move(args))});
      i = start;
    }
  }

  // ---- ORDER BY: Oracle puts NULLs last ascending and first descending ----------------------
  void NullOrdering(Nodes& v) {
    // SQLite sorts NULLs as the smallest values, the reverse of Oracle, so the place is spelled
    // out: ORDER BY A, B DESC becomes A NULLS LAST, B DESC NULLS FIRST. An ORDER BY inside OVER
    // (...) is reached when Level enters that group.
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("ORDER")) continue;
      size_t by = NextSig(v, i);
      if (by >= v.size() || !v[by].Is("BY")) continue;
      size_t k = NextSig(v, by);
      size_t itemLast = v.size();
      bool hasNulls = false, desc = false;
      // Closes one sort item and returns where the node at position at has moved to. An item that
      // names its NULLS placement is kept.
      auto finish = [&](size_t at) {
        if (itemLast < v.size() && !hasNulls) {
          Nodes add = {Node::Space(), Node::Ident("NULLS"), Node::Space(), Node::Ident(desc ? "FIRST" : "LAST")};
          v.insert(v.begin() + static_cast<long>(itemLast) + 1, add.begin(), add.end());
          at += add.size();
        }
        hasNulls = desc = false;
        // The size of v means no item is open, so it must be read after the insertion has
        // lengthened the list.
        itemLast = v.size();
        return at;
      };
      while (k < v.size()) {
        Node& n = v[k];
        // What follows the sort list, including the frame of a window (ROWS, RANGE), must not be
        // taken into the last item.
        if (n.Is("LIMIT") || n.Is("UNION") || n.Is("MINUS") || n.Is("EXCEPT") || n.Is("INTERSECT") ||
            n.Is("FOR") || n.Is("OFFSET") || n.Is("FETCH") || n.Is("ROWS") || n.Is("RANGE") || n.IsOp(";"))
          break;
        if (n.IsOp(",")) {
          k = finish(k);
          k = NextSig(v, k);
          continue;
        }
        if (n.Is("NULLS")) hasNulls = true;
        if (n.Is("DESC")) desc = true;
        itemLast = k;
        k = NextSig(v, k);
      }
      finish(k);
    }
  }

  // ---- ROWNUM: "WHERE ROWNUM <= n" (or < n, = 1) becomes LIMIT n; in a select list, a row number
  void RowNum(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].Is("ROWNUM")) continue;
      size_t p = PrevSig(v, i);
      size_t op = NextSig(v, i);
      size_t val = op < v.size() ? NextSig(v, op) : v.size();
      // Only a comparison with a literal or a bind, right after WHERE or AND, can turn into a
      // limit. Other uses get a row number.
      bool condition = p < v.size() && (v[p].Is("WHERE") || v[p].Is("AND")) && op < v.size() &&
                       (v[op].IsOp("<=") || v[op].IsOp("<") || v[op].IsOp("=")) && val < v.size() &&
                       v[val].IsLeaf() && (v[val].tok.kind == Tok::Number || v[val].tok.kind == Tok::Bind);
      if (!condition) {
        Replace(v, i, i, {Node::Ident("ROW_NUMBER"), Node::Group({}), Node::Ident(" OVER"), Node::Group({})});
        continue;
      }
      Nodes limit;
      // LIMIT includes its number, so ROWNUM < 5 becomes LIMIT (5-1). The subtraction stays in the
      // SQL because the value may be a bind.
      if (v[op].IsOp("<")) limit = {Node::Group({v[val], Node::Op("-"), Node::Leaf(Tok::Number, "1")})};
      else if (v[op].IsOp("=")) limit = {Node::Leaf(Tok::Number, "1")};  // only ROWNUM = 1 finds a row
      else limit = {v[val]};
      bool eqOther = v[op].IsOp("=") && !(v[val].tok.kind == Tok::Number && v[val].tok.text == "1");
      // ROWNUM = 2 finds no row in Oracle: the first candidate is number 1, fails the test, and
      // the count never gets further.
      if (eqOther) limit = {Node::Leaf(Tok::Number, "0")};
      size_t next = NextSig(v, val);
      size_t from = i, to = val;
      // The condition leaves with one neighbour so that the rest still parses: the AND before it,
      // else the AND behind it, else the WHERE it stood alone in.
      if (v[p].Is("AND")) from = p;
      else if (next < v.size() && v[next].Is("AND")) to = next;  // WHERE ROWNUM <= 1 AND x → WHERE x
      else from = p;  // the WHERE goes with it
      // Asked while i still points at ROWNUM. A found FROM lies before the erased range and stays
      // valid; the answer for none is the old size, which is no index into the shortened list
      // either.
      const size_t tableList = AggregateFrom(v, i);
      v.erase(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to) + 1);
      // COUNT(*) with ROWNUM <= 5 must count at most 5 rows. A LIMIT at the end of the block would
      // cut the single result row instead of its input.
      if (tableList < v.size() && RowsBeforeAggregate(v, tableList, limit)) {
        i = tableList;
        continue;
      }
      // End of this query block: the next set operator at this level, or the end.
      size_t end = from;
      while (end < v.size() && !(v[end].Is("UNION") || v[end].Is("EXCEPT") || v[end].Is("INTERSECT") ||
                                 v[end].Is("MINUS") || v[end].IsOp(";")))
        ++end;
      Nodes add = {Node::Space(), Node::Ident("LIMIT"), Node::Space()};
      for (auto& x : limit) add.push_back(x);
      add.push_back(Node::Space());
      v.insert(v.begin() + static_cast<long>(end), add.begin(), add.end());
      i = from;
    }
  }

  // The FROM of the query block of v[at] when that block aggregates its rows (an aggregate in its
  // select list, or GROUP BY): there ROWNUM counts the rows before they are grouped. v.size() if not.
  size_t AggregateFrom(const Nodes& v, size_t at) {
    size_t select = v.size(), fromWord = v.size();
    // Walks back from ROWNUM to the SELECT of its own block and remembers the FROM nearest to
    // ROWNUM. Subqueries are nodes of their own, so their words are not met.
    for (size_t k = at; k-- > 0;) {
      if (!v[k].IsLeaf()) continue;
      if (v[k].Is("UNION") || v[k].Is("MINUS") || v[k].Is("INTERSECT") || v[k].Is("EXCEPT")) break;
      if (v[k].Is("FROM") && fromWord == v.size()) fromWord = k;
      if (v[k].Is("SELECT")) {
        select = k;
        break;
      }
    }
    if (select == v.size() || fromWord == v.size()) return v.size();
    bool grouped = Aggregates(Nodes(v.begin() + static_cast<long>(select) + 1, v.begin() + static_cast<long>(fromWord)));
    // GROUP BY stands behind the condition, so this part searches forward, up to the end of the
    // block.
    for (size_t k = at; !grouped && k < v.size() && !BlockEnd(v[k]); ++k) grouped = v[k].Is("GROUP");
    return grouped ? fromWord : v.size();
  }
  static bool BlockEnd(const Node& n) {
    return n.Is("UNION") || n.Is("MINUS") || n.Is("INTERSECT") || n.Is("EXCEPT") || n.IsOp(";");
  }

  // FROM t [a] [WHERE x] becomes FROM (SELECT * FROM t [a] [WHERE x] LIMIT n) a. Only a single
  // table keeps its name through the wrapping; with a join the rows are cut after (false).
  bool RowsBeforeAggregate(Nodes& v, size_t fromWord, const Nodes& limit) {
    // The WHERE moves into the subquery together with the table, since ROWNUM counts rows that
    // passed it. GROUP, HAVING and ORDER stay outside.
    size_t end = fromWord + 1, where = v.size();
    for (; end < v.size() && !BlockEnd(v[end]); ++end) {
      if (v[end].Is("GROUP") || v[end].Is("HAVING") || v[end].Is("ORDER")) break;
      if (v[end].Is("WHERE") && where == v.size()) where = end;
    }
    std::vector<size_t> terms;
    for (size_t k = fromWord + 1; k < std::min(where, end); ++k) {
      if (!v[k].Significant()) continue;
      // False comes back before anything has changed, so RowNum can still append its LIMIT at the
      // end of the block.
      if (v[k].IsOp(",") || v[k].Is("JOIN")) return false;
      terms.push_back(k);
    }
    if (terms.empty()) return false;
    // The alias; a schema table comes here rewritten as one piece with its alias inside.
    const Node& term = v[terms.back()];
    // For such a piece the names are read from its kids: "S.T" T yields the alias T.
    const Nodes& inPiece = term.k == Node::K::Seq && terms.size() == 1 ? term.kids : v;
    std::vector<size_t> named = term.k == Node::K::Seq && terms.size() == 1 ? Sig(inPiece) : terms;
    Nodes alias;
    // With T X the subquery has to be called X again, as the select list may say X.COL. A lone T
    // gives no alias.
    if (named.size() > 1 && inPiece[named.back()].IsName() && !AfterDot(inPiece, named.back()))
      alias = {Node::Space(), inPiece[named.back()]};
    Nodes inner = {Node::Ident("SELECT * FROM"), Node::Space()};
    // Copied before the erase below, which removes the same nodes from v.
    inner.insert(inner.end(), v.begin() + static_cast<long>(fromWord) + 1, v.begin() + static_cast<long>(end));
    inner.insert(inner.end(), {Node::Space(), Node::Ident("LIMIT"), Node::Space()});
    inner.insert(inner.end(), limit.begin(), limit.end());
    Nodes wrapped = {Node::Space(), Node::Group(std::move(inner))};
    wrapped.insert(wrapped.end(), alias.begin(), alias.end());
    wrapped.push_back(Node::Space());
    v.erase(v.begin() + static_cast<long>(fromWord) + 1, v.begin() + static_cast<long>(end));
    v.insert(v.begin() + static_cast<long>(fromWord) + 1, Node::Seq(std::move(wrapped)));
    return true;
  }

  // ---- DDL ----------------------------------------------------------------------------------
  // In a trigger's body, at any depth, the row's :NEW and :OLD are the engine's NEW and OLD and a
  // schema table is its stored name.
  void TriggerBody(Nodes& v) {
    // Visits pieces as well as groups, unlike Level, because no other pass goes through a trigger.
    // :NEW.COL becomes NEW.COL and S.T becomes "S.T".
    for (size_t i = 0; i < v.size(); ++i) {
      Node& n = v[i];
      if (n.k == Node::K::Group || n.k == Node::K::Seq) {
        TriggerBody(n.kids);
      } else if (n.tok.kind == Tok::Bind && (n.tok.upper == "NEW" || n.tok.upper == "OLD")) {
        n.tok.kind = Tok::Ident;
        n.tok.text = n.tok.upper;
      } else if (n.IsName() && !(i >= 1 && v[i - 1].IsOp("."))) {
        size_t end;
        auto parts = Chain(v, i, end);
        if (parts.size() == 2 && cat_.IsSchema(parts[0])) {
          Replace(v, i, end, {Node::Leaf(Tok::QIdent, "\"" + parts[0] + "." + parts[1] + "\"")});
          // The piece also carries the plain dotted name, so code that reads tok.upper finds the
          // object under it.
          v[i].tok.upper = parts[0] + "." + parts[1];
        }
      }
    }
  }

  // Notes in tr_ what the statement creates or drops and adapts the heading. Throughout, k is the
  // position in s of the word that names the kind of object: 1 for CREATE TABLE, 3 for CREATE OR
  // REPLACE VIEW.
  void Ddl(Nodes& v) {
    auto s = Sig(v);
    size_t k = 1;
    if (s.size() < 3) return;
    bool create = v[s[0]].Is("CREATE");
    if (create && k < s.size() && v[s[k]].Is("OR") && k + 1 < s.size() && v[s[k + 1]].Is("REPLACE")) k += 2;
    if (create && v[s[k]].Is("TRIGGER")) {
      // Makes Run stop once trailing semicolons are gone, so Level is not applied to the body.
      trigger_ = true;
      // The engine has no OR REPLACE for a trigger; a schema creates each once.
      for (size_t j = 1; j < k; ++j) {
        v[s[j]].tok.kind = Tok::Op;
        v[s[j]].tok.text.clear();
      }
      TriggerBody(v);
    }
    if (create && v[s[k]].Is("GLOBAL") && k + 2 < s.size() && v[s[k + 1]].Is("TEMPORARY")) {
      tr_.temporary = true;
      // Words SQLite lacks become empty operator leaves: still significant, so the positions in
      // `s` stay valid, and no later rewrite gives them their text back.
      auto drop = [&](size_t at) {
        v[at].tok.kind = Tok::Op;
        v[at].tok.text.clear();
      };
      drop(s[k]);
      // GLOBAL is blanked and TEMPORARY stays in the text; k moves past both to TABLE.
      k += 2;
      // ON COMMIT PRESERVE|DELETE ROWS: rows live as long as the session
      for (size_t j = k; j + 3 < s.size(); ++j) {
        if (v[s[j]].Is("ON") && v[s[j + 1]].Is("COMMIT") && v[s[j + 3]].Is("ROWS")) {
          for (size_t m = j; m <= j + 3; ++m) drop(s[m]);
        }
      }
    }
    // Every schema-qualified name of a DDL statement is a stored object name; a view's query
    // is translated as any query.
    size_t ddlEnd = v.size();
    // For a view the loop ends with its name: one past the name's first node is enough, as Chain
    // reads the rest of it. The query behind it is left to Level, which adds the aliases a folded
    // name would lack.
    if (create && v[s[k]].Is("VIEW") && k + 1 < s.size()) ddlEnd = s[k + 1] + 1;
    for (size_t i = 0; i < ddlEnd && i < v.size(); ++i) {
      if (!v[i].IsName()) continue;
      if (i >= 1 && v[i - 1].IsOp(".")) continue;
      size_t end;
      auto parts = Chain(v, i, end);
      if (parts.size() == 2 && cat_.IsSchema(parts[0])) {
        Replace(v, i, end, {Node::Leaf(Tok::QIdent, "\"" + parts[0] + "." + parts[1] + "\"")});
        v[i].tok.upper = parts[0] + "." + parts[1];
      }
    }
    // Folding joined several nodes into one, so positions are taken anew. k still fits, because
    // the folded names stand behind it.
    s = Sig(v);
    auto nameAt = [&](size_t pos) -> std::string {
      if (pos >= s.size()) return {};
      const Node& n = v[s[pos]];
      // A folded name is a piece whose first kid is the quoted text; without its quotes "S.T"
      // gives S.T.
      if (n.k == Node::K::Seq && !n.kids.empty()) return n.kids[0].tok.text.substr(1, n.kids[0].tok.text.size() - 2);
      return n.tok.upper;
    };
    if (v[s[k]].Is("TABLE") || (v[s[k]].Is("TEMP") && k + 1 < s.size() && v[s[k + 1]].Is("TABLE"))) {
      // CREATE TEMP TABLE has one more word before the name than CREATE TABLE.
      size_t t = v[s[k]].Is("TABLE") ? k + 1 : k + 2;
      if (create) tr_.createdTable = nameAt(t);
      else if (v[s[0]].Is("DROP")) tr_.droppedTable = true;
    }
    if (create && v[s[k]].Is("SEQUENCE")) {
      tr_.createdSequence = nameAt(k + 1);
      // Looks for the two options in any order; one that is absent leaves its field in tr_ as it
      // was.
      for (size_t j = k + 2; j + 2 < s.size(); ++j) {
        auto num = [&](size_t at) {
          // The minus is a node of its own: INCREMENT BY -5 arrives as '-' and 5 and gives -5.
          bool neg = v[s[at]].IsOp("-");
          const Node& nn = v[s[neg ? at + 1 : at]];
          double d = std::atof(nn.tok.text.c_str());
          return neg ? -d : d;
        };
        if (v[s[j]].Is("START") && v[s[j + 1]].Is("WITH")) tr_.sequenceStart = num(j + 2);
        if (v[s[j]].Is("INCREMENT") && v[s[j + 1]].Is("BY")) tr_.sequenceIncrement = num(j + 2);
      }
    }
  }
};

}  // namespace

// Only the first word counts: no need to tokenize the whole text on every run.
Kind KindOf(std::string_view text) {
  // Passes over blanks and both kinds of comment, in any mixture, to the first word. An empty
  // text, or one that starts with another character such as a parenthesis, yields an empty word
  // and so Kind::Other.
  size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      // A comment that is never closed takes the rest of the text.
      size_t e = text.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
    } else {
      break;
    }
  }
  size_t b = i;
  while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  char upper[9];  // no keyword below is longer
  // ROLLBACK with 8 letters is the longest word that matters; anything of 9 or more is turned away
  // before the copy could overrun the buffer.
  if (i - b >= sizeof upper) return Kind::Other;
  for (size_t k = b; k < i; ++k) upper[k - b] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
  const std::string_view w(upper, i - b);
  if (w == "SELECT" || w == "WITH") return Kind::Query;
  if (w == "INSERT" || w == "UPDATE" || w == "DELETE") return Kind::Dml;
  if (w == "MERGE") return Kind::Merge;
  if (w == "CREATE" || w == "DROP" || w == "ALTER") return Kind::Ddl;
  if (w == "BEGIN" || w == "DECLARE") return Kind::Block;
  if (w == "SET") return Kind::SetRole;
  if (w == "COMMIT") return Kind::Commit;
  if (w == "ROLLBACK") return Kind::Rollback;
  return Kind::Other;
}

Translation Translate(std::string_view text, const Catalog& catalog, Plan plan) {
  Translation t;
  // The tokens are needed twice: for the tree, and for counting the NEXTVAL references before a
  // rewrite can hide them.
  std::vector<Token> toks = Tokenize(text);
  Nodes top = BuildTree(toks, text);
  Translator(catalog, t, NextvalReferences(toks), plan).Run(top);
  // Binds are collected while the rewritten tree is written, so they match the final text and not
  // the source; :NEW in a trigger, for example, is no bind any more.
  Writer w;
  for (const auto& n : top) w.Emit(n);
  t.sql = std::move(w.out);
  t.binds = std::move(w.names);
  return t;
}

}  // namespace oracle::sql
