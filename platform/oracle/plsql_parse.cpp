// Parsing of anonymous PL/SQL blocks into statements.
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/oracle/plsql_program.h"

namespace oracle::plsql {

std::string LineCol(const std::string& text, size_t pos) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace {

// Recursive descent over the significant tokens, with p_ as the cursor. Expressions and SQL
// statements are not analysed here: they are cut out as Ranges of positions in g_.sig. A fault
// ends the parse by throwing, and since g_.root is filled in place it may then be left half built.
class Parser {
 public:
  explicit Parser(Program& prog) : g_(prog) {}

  void Run() {
    ParseBlock(g_.root);
    if (p_ < n() && AtOp("/")) ++p_;
    if (p_ < n()) Fail("the end of the block");
  }

 private:
  Program& g_;
  size_t p_ = 0;

  size_t n() const { return g_.sig.size(); }
  // k counts significant tokens, and sig turns it into an index into toks. There is no range
  // check, so p_ has to be tested against n() first, as At and AtOp do.
  const Token& T(size_t k) const { return g_.toks[g_.sig[k]]; }
  bool At(std::string_view w) const { return p_ < n() && T(p_).Is(w); }
  bool AtOp(std::string_view o) const { return p_ < n() && T(p_).IsOp(o); }
  bool NextIs(std::string_view w) const { return p_ + 1 < n() && T(p_ + 1).Is(w); }

  // Reports the token at p_, or the end of the text once the tokens have run out, so p_ must still
  // stand on the offending token.
  [[noreturn]] void Fail(const std::string& expected) const {
    std::string where = p_ < n() ? LineCol(g_.text, T(p_).pos) : LineCol(g_.text, g_.text.size());
    std::string got = p_ < n() ? T(p_).text : "end-of-file";
    throw core::EDatabaseError("ORA-06550: " + where + ":\nPLS-00103: Encountered the symbol \"" +
                                   core::UpperCase(got) + "\" when expecting " + expected,
                               6550, g_.text);
  }
  void Expect(std::string_view w) {
    if (!At(w)) Fail(std::string(w));
    ++p_;
  }
  void ExpectOp(std::string_view o) {
    if (!AtOp(o)) Fail("\"" + std::string(o) + "\"");
    ++p_;
  }
  std::string Name() {
    if (p_ >= n() || (T(p_).kind != Tok::Ident && T(p_).kind != Tok::QIdent)) Fail("an identifier");
    return core::UpperCase(T(p_++).upper);
  }

  // Up to (not including) the first of the words or operators at parenthesis depth 0.
  Range Until(std::initializer_list<std::string_view> words, std::initializer_list<std::string_view> ops = {}) {
    Range r{p_, p_};
    // cases counts open CASE expressions, whose own words must not end the range. In IF CASE WHEN
    // a THEN 1 END = 1 THEN, the first THEN is passed over while cases is 1, END brings it back to
    // 0, and the second THEN stops the scan.
    int depth = 0, cases = 0;
    for (; p_ < n(); ++p_) {
      const Token& t = T(p_);
      if (t.IsOp("(")) ++depth;
      else if (t.IsOp(")")) --depth;
      else if (t.Is("CASE")) ++cases;
      else if (t.Is("END") && cases > 0) --cases;
      else if (depth == 0 && cases == 0) {
        bool stop = false;
        for (auto w : words) stop = stop || t.Is(w);
        for (auto o : ops) stop = stop || t.IsOp(o);
        if (stop) break;
      }
      // A parenthesis opened before the range closes here with depth at -1. This is also how a ")"
      // listed in ops stops the scan, because the counting branch above takes that token before
      // ops is looked at.
      if (depth < 0) break;
    }
    if (p_ >= n()) Fail(words.size() ? std::string(*words.begin()) : "\";\"");
    // p_ stays on the stop token for the caller to test or step over; a stop met at once gives an
    // empty range.
    r.to = p_;
    return r;
  }

  void ParseBlock(Block& b) {
    if (At("DECLARE")) {
      ++p_;
      while (p_ < n() && !At("BEGIN")) ParseDecl(b);
    }
    Expect("BEGIN");
    b.body = ParseStmts();
    if (At("EXCEPTION")) {
      ++p_;
      // ParseStmts stops at WHEN without consuming it, so one handler's body ends where the next
      // handler begins.
      while (At("WHEN")) {
        ++p_;
        Handler h;
        h.names.push_back(Name());
        while (At("OR")) {
          ++p_;
          h.names.push_back(Name());
        }
        Expect("THEN");
        h.body = ParseStmts();
        b.handlers.push_back(std::move(h));
      }
    }
    Expect("END");
    if (p_ < n() && T(p_).kind == Tok::Ident && !AtOp(";")) ++p_;  // END label
    // The ; may be left out at the end of the tokens or before a /, which Run then reads.
    if (AtOp(";")) ++p_;
    else if (p_ < n() && !AtOp("/")) Fail("\";\"");
  }

  void ParseDecl(Block& b) {
    Decl d;
    // CURSOR stands before the name and EXCEPTION after it, so this test has to come before a name
    // is read.
    if (At("CURSOR")) {
      ++p_;
      d.name = Name();
      d.type = 'C';
      Expect("IS");
      d.init = Until({}, {";"});
      ++p_;
      b.decls.push_back(d);
      return;
    }
    d.name = Name();
    if (At("EXCEPTION")) {
      ++p_;
      d.type = 'X';
      ExpectOp(";");
      b.decls.push_back(d);
      return;
    }
    if (At("CONSTANT")) ++p_;
    Range type = Until({"DEFAULT"}, {":=", ";"});
    d.type = TypeCode(type);
    if (AtOp(":=") || At("DEFAULT")) {
      ++p_;
      d.init = Until({}, {";"});
    }
    ExpectOp(";");
    b.decls.push_back(d);
  }

  // Judges by the first word: NUMBER(10,2) gives N, and a word that no test matches, such as
  // VARCHAR2, gives S. The % is looked for first because in t.c%TYPE the first word is not a type.
  char TypeCode(Range r) const {
    if (r.Empty()) return '?';
    for (size_t k = r.from; k < r.to; ++k)
      if (T(k).IsOp("%")) return '?';  // %TYPE: as the value assigned
    const std::string& w = T(r.from).upper;
    static const char* numbers[] = {"NUMBER", "INTEGER", "PLS_INTEGER", "BINARY_INTEGER", "NUMERIC", "FLOAT",
                                    "DECIMAL", "SMALLINT", "REAL", "INT", "NATURAL", "POSITIVE", "SIMPLE_INTEGER"};
    for (const char* x : numbers)
      if (w == x) return 'N';
    if (w == "DATE" || w == "TIMESTAMP") return 'D';
    if (w == "BLOB" || w == "RAW" || (w == "LONG" && r.to - r.from > 1)) return 'B';
    if (w == "BOOLEAN") return 'L';
    return 'S';
  }

  // Parsing and running recurse per level: a depth past any real block is refused here.
  static constexpr int kMaxNesting = 200;
  // The outermost body is level 1, so 200 nested statement lists pass and the 201st is refused.
  int nesting_ = 0;

  std::vector<Stmt> ParseStmts() {
    ++nesting_;
    // Lowers the level on the throw below as well as on return, so bodies that follow one another
    // do not add up.
    core::ScopeExit level([this] { --nesting_; });
    if (nesting_ > kMaxNesting) {
      std::string where = p_ < n() ? LineCol(g_.text, T(p_).pos) : LineCol(g_.text, g_.text.size());
      throw core::EDatabaseError("ORA-06550: " + where + ":\nPLS-00123: program too large (blocks and statements nested more than " +
                                     std::to_string(kMaxNesting) + " levels deep)",
                                 6550, g_.text);
    }
    std::vector<Stmt> out;
    // These words are left for the caller, which knows which of them fits: an ELSE that ends a
    // loop's body fails at the loop's Expect("END").
    while (p_ < n() && !(At("END") || At("ELSIF") || At("ELSE") || At("EXCEPTION") || At("WHEN")))
      ParseStmt(out);
    return out;
  }

  void EndOfStatement() { ExpectOp(";"); }

  Target ParseTarget() {
    Target t;
    if (T(p_).kind == Tok::Bind) {
      t.k = Target::K::Bind;
      t.name = T(p_++).upper;
      return t;
    }
    t.name = Name();
    if (AtOp(".")) {
      ++p_;
      t.k = Target::K::Field;
      t.field = Name();
    }
    return t;
  }

  // Adds at most one statement to out. The caller must have checked p_ < n(), because the current
  // token is read at once without a test.
  void ParseStmt(std::vector<Stmt>& out) {
    Stmt s;
    s.at = g_.sig[p_];
    // <<label>>
    if (AtOp("<") && p_ + 1 < n() && T(p_ + 1).IsOp("<")) {
      // The brackets are matched as single < and > tokens. The label's name is dropped and no
      // statement is added.
      p_ += 2;
      Name();
      ExpectOp(">");
      ExpectOp(">");
      return;
    }
    if (At("NULL")) {
      ++p_;
      EndOfStatement();
      s.k = Stmt::K::Null;
    } else if (At("IF")) {
      ++p_;
      s.k = Stmt::K::If;
      // An ELSE adds a body without a condition, so IF, ELSIF, ELSE gives two conds and three
      // bodies; the body at an index belongs to the condition at the same index.
      s.conds.push_back(Until({"THEN"}));
      ++p_;
      s.bodies.push_back(ParseStmts());
      while (At("ELSIF")) {
        ++p_;
        s.conds.push_back(Until({"THEN"}));
        ++p_;
        s.bodies.push_back(ParseStmts());
      }
      if (At("ELSE")) {
        ++p_;
        s.bodies.push_back(ParseStmts());
      }
      Expect("END");
      Expect("IF");
      EndOfStatement();
    } else if (At("FOR")) {
      ++p_;
      s.var = Name();
      Expect("IN");
      if (At("REVERSE")) {
        s.reverse = true;
        ++p_;
      }
      // Lookahead tells the three forms apart. The word after the parenthesis matters because a
      // range may open with one too, as in (a + 1)..10; a single identifier directly before LOOP
      // is a cursor.
      if (AtOp("(") && p_ + 1 < n() && (T(p_ + 1).Is("SELECT") || T(p_ + 1).Is("WITH"))) {
        s.k = Stmt::K::ForQuery;
        ++p_;
        s.expr = Until({}, {")"});
        ++p_;
      } else if (p_ + 1 < n() && T(p_).kind == Tok::Ident && T(p_ + 1).Is("LOOP")) {
        s.k = Stmt::K::ForCursor;
        s.lo.from = p_;  // the cursor's name
        s.lo.to = p_ + 1;
        ++p_;
      } else {
        s.k = Stmt::K::ForRange;
        s.lo = RangeBound();
        ExpectOp(".");
        ExpectOp(".");
        s.hi = Until({"LOOP"});
      }
      Expect("LOOP");
      s.bodies.push_back(ParseStmts());
      Expect("END");
      Expect("LOOP");
      if (p_ < n() && T(p_).kind == Tok::Ident) ++p_;
      EndOfStatement();
    } else if (At("WHILE")) {
      ++p_;
      s.k = Stmt::K::While;
      s.expr = Until({"LOOP"});
      ++p_;
      s.bodies.push_back(ParseStmts());
      Expect("END");
      Expect("LOOP");
      EndOfStatement();
    } else if (At("LOOP")) {
      ++p_;
      s.k = Stmt::K::Loop;
      s.bodies.push_back(ParseStmts());
      Expect("END");
      Expect("LOOP");
      EndOfStatement();
    } else if (At("EXIT")) {
      ++p_;
      s.k = Stmt::K::Exit;
      if (At("WHEN")) {
        ++p_;
        s.expr = Until({}, {";"});
      }
      EndOfStatement();
    } else if (At("BEGIN") || At("DECLARE")) {
      s.k = Stmt::K::Block;
      // Block is incomplete where Stmt is defined, so the nested block is held through a pointer.
      s.block = std::make_shared<Block>();
      // ParseBlock reads the END and its ; itself, so no EndOfStatement follows.
      ParseBlock(*s.block);
    } else if (At("COMMIT") || At("ROLLBACK")) {
      s.k = At("COMMIT") ? Stmt::K::Commit : Stmt::K::Rollback;
      ++p_;
      if (At("WORK")) ++p_;
      EndOfStatement();
    } else if (At("RAISE")) {
      ++p_;
      s.k = Stmt::K::Raise;
      // A bare RAISE leaves var empty, which sets it apart from one that names an exception.
      if (!AtOp(";")) s.var = Name();
      EndOfStatement();
    } else if (At("RETURN")) {
      ++p_;
      s.k = Stmt::K::Return;
      EndOfStatement();
    } else if (At("SELECT") || At("WITH")) {
      s.expr = Until({}, {";"});
      // p_ moves past the ; first; ParseInto goes back into the statement and then restores p_.
      ++p_;
      ParseInto(s);
    } else if (At("INSERT") || At("UPDATE") || At("DELETE") || At("MERGE") || At("LOCK")) {
      s.k = Stmt::K::Sql;
      s.expr = Until({}, {";"});
      ++p_;
      MarkColumns(s);
    } else if (p_ < n() && (T(p_).kind == Tok::Ident || T(p_).kind == Tok::QIdent || T(p_).kind == Tok::Bind)) {
      // Assignments and calls both begin with a name, so a target is read on trial. For pkg.run(x)
      // it takes pkg.run, finds no := and goes back to start, where ParseCall reads the name again
      // with as many parts as it has.
      size_t start = p_;
      Target t = ParseTarget();
      if (AtOp(":=")) {
        ++p_;
        s.k = Stmt::K::Assign;
        s.target = t;
        s.expr = Until({}, {";"});
        ++p_;
      } else {
        p_ = start;
        ParseCall(s);
      }
    } else {
      Fail("a statement");
    }
    out.push_back(std::move(s));
  }

  // Ends at two dots in a row, so the single dot of r.f stays inside the bound. If no pair
  // follows, the scan runs to the end of the tokens and the caller's ExpectOp reports it.
  Range RangeBound() {
    Range r{p_, p_};
    int depth = 0;
    for (; p_ < n(); ++p_) {
      if (T(p_).IsOp("(")) ++depth;
      if (T(p_).IsOp(")")) --depth;
      if (depth == 0 && T(p_).IsOp(".") && p_ + 1 < n() && T(p_ + 1).IsOp(".")) break;
    }
    r.to = p_;
    if (r.Empty()) Fail("an expression");
    return r;
  }

  // args, argIsTarget and argTargets grow together, one entry per argument, so one index serves
  // all three.
  void ParseCall(Stmt& s) {
    std::string name;
    if (T(p_).kind == Tok::Bind) Fail("a statement");
    name = Name();
    while (AtOp(".")) {
      ++p_;
      name += "." + Name();
    }
    s.k = name == "RAISE_APPLICATION_ERROR" ? Stmt::K::RaiseApp : Stmt::K::Call;
    s.var = name;
    if (AtOp("(")) {
      ++p_;
      while (!AtOp(")")) {
        // Named notation (p => v) keeps the order as written.
        if (p_ + 1 < n() && T(p_ + 1).IsOp("=>")) p_ += 2;
        size_t start = p_;
        Range arg = Until({}, {",", ")"});
        s.args.push_back(arg);
        // An argument that is a lone variable or bind may receive an Out value.
        bool lone = false;
        Target t;
        // The argument is read again as a target, and the place where that ends decides: x and r.f
        // end at arg.to and are lone, while x + 1 stops at the + and is not. p_ then returns to
        // the token after the argument.
        size_t save = p_;
        p_ = start;
        if (T(p_).kind == Tok::Bind || T(p_).kind == Tok::Ident) {
          t = ParseTarget();
          lone = p_ == arg.to;
        }
        p_ = save;
        s.argIsTarget.push_back(lone);
        s.argTargets.push_back(t);
        if (AtOp(",")) ++p_;
      }
      ++p_;
    }
    EndOfStatement();
  }

  // An INSERT's column list and the targets of an UPDATE's SET name columns of the table, even
  // when a variable has the same name (Oracle resolves them so).
  void MarkColumns(Stmt& s) {
    size_t k = s.expr.from, e = s.expr.to;
    if (T(k).Is("INSERT")) {
      size_t j = k + 1;
      if (j < e && T(j).Is("INTO")) ++j;
      while (j < e && (T(j).kind == Tok::Ident || T(j).kind == Tok::QIdent || T(j).IsOp("."))) ++j;
      if (j + 1 < e && T(j).IsOp("(") && !T(j + 1).Is("SELECT") && !T(j + 1).Is("WITH")) {
        int depth = 0;
        for (; j < e; ++j) {
          if (T(j).IsOp("(")) ++depth;
          else if (T(j).IsOp(")") && --depth == 0) break;
          else if (depth == 1 && T(j).kind == Tok::Ident) s.columns.push_back(g_.sig[j]);
        }
      }
    } else if (T(k).Is("UPDATE")) {
      int depth = 0;
      // target is on from SET or a comma to the next =. In SET a = f(x, y), b = z it marks a, goes
      // off at the =, ignores the comma inside the parentheses because depth is 1 there, and comes
      // on at the outer comma to mark b.
      bool inSet = false, target = false;
      for (size_t j = k; j < e; ++j) {
        const Token& t = T(j);
        if (t.IsOp("(")) ++depth;
        else if (t.IsOp(")")) --depth;
        if (depth != 0) continue;
        if (t.Is("WHERE") || t.Is("RETURNING")) break;
        if (t.Is("SET")) inSet = target = true;
        else if (inSet && t.IsOp(",")) target = true;
        else if (inSet && t.IsOp("=")) target = false;
        else if (target && t.kind == Tok::Ident) s.columns.push_back(g_.sig[j]);
      }
    }
  }

  // SELECT list INTO targets FROM ...: the INTO part is kept aside.
  void ParseInto(Stmt& s) {
    int depth = 0;
    for (size_t k = s.expr.from; k < s.expr.to; ++k) {
      const Token& t = T(k);
      if (t.IsOp("(")) ++depth;
      if (t.IsOp(")")) --depth;
      // An INTO inside parentheses is passed over. In SELECT a, b INTO x, y FROM t, with SELECT at
      // position 0, INTO is at 4 and FROM at 8, so intoSkip becomes {4, 8}.
      if (depth == 0 && t.Is("INTO")) {
        size_t save = p_;
        p_ = k + 1;
        for (;;) {
          s.into.push_back(ParseTarget());
          if (!AtOp(",")) break;
          ++p_;
        }
        s.intoSkip = {k, p_};
        p_ = save;
        s.k = Stmt::K::SelectInto;
        return;
      }
    }
    s.k = Stmt::K::Sql;  // a query without INTO: refused when it runs
  }
};

}  // namespace

void Parse(Program& prog) { Parser(prog).Run(); }

}  // namespace oracle::plsql
