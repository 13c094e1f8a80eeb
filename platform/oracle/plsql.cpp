// The PL/SQL subset of anonymous blocks. A block is parsed once into statements over its own
// tokens; every expression, condition and SQL statement runs through the session's translator
// with the block's variables bound, so SQLite evaluates the expressions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/sql_tokens.h"

namespace oracle {

namespace {

using sql::Tok;
using sql::Token;

// A range of significant-token positions [from, to).
struct Range {
  size_t from = 0, to = 0;
  bool Empty() const { return from >= to; }
};

struct Target {
  enum class K { Var, Bind, Field } k = K::Var;
  std::string name, field;  // upper case
};

struct Block;

struct Stmt {
  enum class K {
    Null, Assign, If, ForQuery, ForCursor, ForRange, While, Loop, Exit, Sql, SelectInto, Call, Commit,
    Rollback, Raise, RaiseApp, Block, Return
  };
  K k = K::Null;
  size_t at = 0;  // token index, for error positions
  Target target;
  Range expr;  // Assign, Exit WHEN, While condition, the SQL statement
  std::vector<Range> conds;  // If: one per branch with a condition
  std::vector<std::vector<Stmt>> bodies;  // If: per branch (+ else); loops: [0]
  std::string var;  // loop variable, exception name, routine or cursor name
  Range lo, hi;
  bool reverse = false;
  Range intoSkip;  // SelectInto: the INTO part, left out of the statement
  std::vector<size_t> columns;  // Sql: tokens that can only name columns, never variables
  std::vector<Target> into;
  std::vector<Range> args;
  std::vector<bool> argIsTarget;
  std::vector<Target> argTargets;
  std::shared_ptr<Block> block;
};

struct Decl {
  std::string name;
  char type = '?';  // N number, S text, D date, B blob, L boolean, X exception, C cursor, ? as assigned
  Range init;
};

struct Handler {
  std::vector<std::string> names;  // upper case; OTHERS catches all
  std::vector<Stmt> body;
};

struct Block {
  std::vector<Decl> decls;
  std::vector<Stmt> body;
  std::vector<Handler> handlers;
};

struct Program {
  std::string text;
  std::vector<Token> toks;
  std::vector<size_t> sig;  // indexes of significant tokens
  Block root;
};

// ---- parsing --------------------------------------------------------------------------------------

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
  const Token& T(size_t k) const { return g_.toks[g_.sig[k]]; }
  bool At(std::string_view w) const { return p_ < n() && T(p_).Is(w); }
  bool AtOp(std::string_view o) const { return p_ < n() && T(p_).IsOp(o); }
  bool NextIs(std::string_view w) const { return p_ + 1 < n() && T(p_ + 1).Is(w); }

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
      if (depth < 0) break;
    }
    if (p_ >= n()) Fail(words.size() ? std::string(*words.begin()) : "\";\"");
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
    if (AtOp(";")) ++p_;
    else if (p_ < n() && !AtOp("/")) Fail("\";\"");
  }

  void ParseDecl(Block& b) {
    Decl d;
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

  std::vector<Stmt> ParseStmts() {
    std::vector<Stmt> out;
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

  void ParseStmt(std::vector<Stmt>& out) {
    Stmt s;
    s.at = g_.sig[p_];
    // <<label>>
    if (AtOp("<") && p_ + 1 < n() && T(p_ + 1).IsOp("<")) {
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
      s.block = std::make_shared<Block>();
      ParseBlock(*s.block);
    } else if (At("COMMIT") || At("ROLLBACK")) {
      s.k = At("COMMIT") ? Stmt::K::Commit : Stmt::K::Rollback;
      ++p_;
      if (At("WORK")) ++p_;
      EndOfStatement();
    } else if (At("RAISE")) {
      ++p_;
      s.k = Stmt::K::Raise;
      if (!AtOp(";")) s.var = Name();
      EndOfStatement();
    } else if (At("RETURN")) {
      ++p_;
      s.k = Stmt::K::Return;
      EndOfStatement();
    } else if (At("SELECT") || At("WITH")) {
      s.expr = Until({}, {";"});
      ++p_;
      ParseInto(s);
    } else if (At("INSERT") || At("UPDATE") || At("DELETE") || At("MERGE") || At("LOCK")) {
      s.k = Stmt::K::Sql;
      s.expr = Until({}, {";"});
      ++p_;
      MarkColumns(s);
    } else if (p_ < n() && (T(p_).kind == Tok::Ident || T(p_).kind == Tok::QIdent || T(p_).kind == Tok::Bind)) {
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

// ---- running ----------------------------------------------------------------------------------------

enum class Flow { Normal, Exit, Return };

// A user-declared exception raised by RAISE name.
class UserException : public core::EDatabaseError {
 public:
  explicit UserException(std::string name)
      : core::EDatabaseError("ORA-06510: PL/SQL: unhandled user-defined exception", 6510), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

int ErrorCode(const std::exception& e) {
  if (auto* d = dynamic_cast<const core::EDatabaseError*>(&e)) {
    if (d->NativeCode() != 0) return d->NativeCode();
    const std::string& m = d->Message();
    auto at = m.find("ORA-");
    if (at != std::string::npos) return std::atoi(m.c_str() + at + 4);
  }
  return 0;
}

bool Handles(const Handler& h, const std::exception& e) {
  int code = ErrorCode(e);
  auto* user = dynamic_cast<const UserException*>(&e);
  for (const auto& n : h.names) {
    if (n == "OTHERS") return true;
    if (user && user->Name() == n) return true;
    if (user) continue;
    if ((n == "NO_DATA_FOUND" && code == 1403) || (n == "TOO_MANY_ROWS" && code == 1422) ||
        (n == "DUP_VAL_ON_INDEX" && code == 1) || (n == "ZERO_DIVIDE" && code == 1476) ||
        (n == "INVALID_NUMBER" && code == 1722) || (n == "VALUE_ERROR" && code == 6502))
      return true;
  }
  return false;
}

class Runner {
 public:
  Runner(StandInSession::Impl& impl, const Program& prog, Binds& binds) : impl_(impl), g_(prog), binds_(binds) {}

  void Run() {
    try {
      RunBlock(g_.root);
    } catch (...) {
      // An unhandled error undoes the block's work since it started (or since its last COMMIT).
      if (savepoint_ && impl_.owner->InTransaction()) impl_.ExecRaw("ROLLBACK TO \"ora$block\"; RELEASE \"ora$block\";");
      throw;
    }
    if (savepoint_ && impl_.owner->InTransaction()) impl_.ExecRaw("RELEASE \"ora$block\";");
  }

 private:
  struct Var {
    core::Variant value;
    char type = '?';
  };
  struct Record {
    std::vector<std::string> names;  // upper case
    std::vector<core::Variant> values;
  };
  struct Scope {
    std::map<std::string, Var> vars;
    std::map<std::string, Record> records;
    std::map<std::string, Range> cursors;
  };

  StandInSession::Impl& impl_;
  const Program& g_;
  Binds& binds_;
  std::vector<Scope> scopes_;
  int64_t rowcount_ = 0;
  bool savepoint_ = false;
  std::vector<std::exception_ptr> handling_;  // the exceptions whose handlers are running

  const Token& T(size_t k) const { return g_.toks[g_.sig[k]]; }

  // Compile-time faults name the place (ORA-06550: line, column, then the PLS text); run-time
  // errors are the plain ORA text.
  [[noreturn]] void Fail(int code, const std::string& text, size_t at) const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d", code);
    std::string where = code == 6550 ? LineCol(g_.text, g_.toks[at].pos) + ":\n" : std::string();
    throw core::EDatabaseError(std::string(buf) + ": " + where + text, code, g_.text);
  }

  Var* FindVar(const std::string& name) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto f = it->vars.find(name);
      if (f != it->vars.end()) return &f->second;
    }
    return nullptr;
  }
  Record* FindRecord(const std::string& name) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto f = it->records.find(name);
      if (f != it->records.end()) return &f->second;
    }
    return nullptr;
  }
  const Range* FindCursor(const std::string& name) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto f = it->cursors.find(name);
      if (f != it->cursors.end()) return &f->second;
    }
    return nullptr;
  }
  Bind* FindBind(const std::string& upper) {
    for (auto& b : binds_)
      if (core::UpperCase(b.name) == upper) return &b;
    return nullptr;
  }

  // The Oracle text of a range with the block's variables as binds; `out` gets their values.
  std::string Render(Range r, Binds& out, Range skip = {}, const std::vector<size_t>* columns = nullptr) {
    std::string text;
    if (r.Empty()) return text;
    auto addBind = [&](const std::string& name, const core::Variant& v) {
      for (const auto& b : out)
        if (b.name == name) return;
      out.push_back({name, v});
    };
    size_t first = g_.sig[r.from], last = g_.sig[r.to - 1];
    size_t skipFrom = skip.Empty() ? 0 : g_.sig[skip.from], skipTo = skip.Empty() ? 0 : g_.sig[skip.to - 1];
    for (size_t i = first; i <= last; ++i) {
      if (!skip.Empty() && i >= skipFrom && i <= skipTo) {
        if (i == skipFrom) text += ' ';
        continue;
      }
      const Token& t = g_.toks[i];
      bool afterDot = false, beforeDot = false;
      size_t nextSig = i + 1;
      while (nextSig < g_.toks.size() && !g_.toks[nextSig].Significant()) ++nextSig;
      for (size_t k = i; k-- > first;) {
        if (!g_.toks[k].Significant()) continue;
        afterDot = g_.toks[k].IsOp(".") || g_.toks[k].IsOp("%");
        break;
      }
      beforeDot = nextSig <= last && g_.toks[nextSig].IsOp(".");
      if (t.kind == Tok::Bind) {
        Bind* b = FindBind(t.upper);
        if (b) addBind(t.upper, b->value);
        text += t.text;
        continue;
      }
      if (t.kind == Tok::Ident && !afterDot) {
        // SQL%ROWCOUNT and friends
        if (t.upper == "SQL" && nextSig <= last && g_.toks[nextSig].IsOp("%")) {
          size_t attr = nextSig + 1;
          while (attr <= last && !g_.toks[attr].Significant()) ++attr;
          if (attr <= last) {
            const std::string& a = g_.toks[attr].upper;
            addBind("ORA$ROWCOUNT", core::Variant(static_cast<double>(rowcount_)));
            if (a == "ROWCOUNT") text += ":ORA$ROWCOUNT";
            else if (a == "FOUND") text += "(:ORA$ROWCOUNT > 0)";
            else if (a == "NOTFOUND") text += "(:ORA$ROWCOUNT = 0)";
            else text += "(1 = 0)";
            i = attr;
            continue;
          }
        }
        if (t.upper == "SQLERRM" || t.upper == "SQLCODE") {
          std::string msg;
          int code = 0;
          if (!handling_.empty()) {
            try {
              std::rethrow_exception(handling_.back());
            } catch (const std::exception& e) {
              msg = e.what();
              code = ErrorCode(e);
            }
          }
          if (t.upper == "SQLERRM") addBind("ORA$SQLERRM", core::Variant(msg));
          else addBind("ORA$SQLCODE", core::Variant(static_cast<double>(-code)));
          text += ":ORA$" + t.upper;
          continue;
        }
        if (beforeDot) {
          size_t field = nextSig + 1;
          while (field <= last && !g_.toks[field].Significant()) ++field;
          Record* rec = FindRecord(t.upper);
          if (rec && field <= last && g_.toks[field].kind != Tok::Op) {
            std::string f = core::UpperCase(g_.toks[field].upper);
            core::Variant v;
            bool found = false;
            for (size_t c = 0; c < rec->names.size(); ++c)
              if (rec->names[c] == f) {
                v = rec->values[c];
                found = true;
              }
            if (!found) Fail(6550, "PLS-00302: component '" + f + "' must be declared", i);
            std::string name = "ORA$R_" + t.upper + "$" + f;
            addBind(name, v);
            text += ":" + name;
            i = field;
            continue;
          }
        } else if (Var* v = FindVar(t.upper);
                   v && !(columns && std::find(columns->begin(), columns->end(), i) != columns->end())) {
          std::string name = "ORA$V_" + t.upper;
          addBind(name, v->value);
          text += ":" + name;
          continue;
        }
      }
      text += t.text;
    }
    return text;
  }

  void EnsureSavepoint() {
    if (savepoint_ && impl_.owner->InTransaction()) return;
    impl_.ExecRaw("SAVEPOINT \"ora$block\";");
    savepoint_ = true;
  }

  std::unique_ptr<Cursor> Sql(const std::string& text, Binds& b) {
    EnsureSavepoint();
    return impl_.Run(text, b);
  }

  // A lone literal or variable needs no trip through the engine.
  bool Simple(Range r, core::Variant& out) {
    if (r.to != r.from + 1) return false;
    const Token& t = T(r.from);
    if (t.kind == Tok::Number) {
      out = core::Variant(std::strtod(t.text.c_str(), nullptr));
      return true;
    }
    if (t.kind == Tok::String) {
      std::string v;
      for (size_t i = 1; i + 1 < t.text.size(); ++i) {
        v += t.text[i];
        if (t.text[i] == '\'') ++i;
      }
      out = v.empty() ? core::Variant() : core::Variant(v);
      return true;
    }
    if (t.Is("NULL")) {
      out = core::Variant();
      return true;
    }
    if (t.kind == Tok::Ident) {
      if (Var* v = FindVar(t.upper)) {
        out = v->value;
        return true;
      }
    }
    if (t.kind == Tok::Bind) {
      if (Bind* b = FindBind(t.upper)) {
        out = b->value;
        return true;
      }
    }
    return false;
  }

  std::vector<core::Variant> Evaluate(const std::vector<Range>& ranges) {
    std::vector<core::Variant> out(ranges.size());
    std::vector<size_t> viaEngine;
    for (size_t i = 0; i < ranges.size(); ++i)
      if (!Simple(ranges[i], out[i])) viaEngine.push_back(i);
    if (viaEngine.empty()) return out;
    Binds b;
    std::string text = "SELECT ";
    for (size_t k = 0; k < viaEngine.size(); ++k) text += (k ? ", " : "") + Render(ranges[viaEngine[k]], b);
    text += " FROM DUAL";
    auto c = Sql(text, b);
    if (c && c->Next())
      for (size_t k = 0; k < viaEngine.size(); ++k) out[viaEngine[k]] = c->Value(k);
    return out;
  }

  core::Variant Evaluate(Range r) { return Evaluate(std::vector<Range>{r})[0]; }

  bool Condition(Range r) {
    Binds b;
    std::string text = "SELECT CASE WHEN " + Render(r, b) + " THEN 1 ELSE 0 END FROM DUAL";
    auto c = Sql(text, b);
    return c && c->Next() && c->Value(0).AsInteger() == 1;
  }

  core::Variant Coerce(const core::Variant& v, char type, size_t at) {
    if (v.IsNull()) return v;
    switch (type) {
      case 'N':
        if (v.Type() == core::VarType::String) {
          double d;
          if (!ParseNumber(core::Trim(v.Bytes()), impl_.state, d))
            Fail(6502, "PL/SQL: numeric or value error: character to number conversion error", at);
          return core::Variant(d);
        }
        if (v.IsNumeric() || v.Type() == core::VarType::Boolean) return core::Variant(v.AsFloat());
        return v;
      case 'D':
        if (v.IsNumeric()) return core::Variant::DateTime(v.AsFloat());
        if (v.Type() == core::VarType::String) {
          core::TDateTime d;
          if (!ParseDate(core::Trim(v.Bytes()), impl_.state.dateFormat, d))
            Fail(1861, "literal does not match format string", at);
          return core::Variant::DateTime(d);
        }
        return v;
      case 'S':
        if (v.IsNumeric()) return core::Variant(FormatNumberText(v.AsFloat(), impl_.state));
        if (v.Type() == core::VarType::String && v.Bytes().empty()) return core::Variant();
        return v;
      case 'B':
        if (v.Type() == core::VarType::String) return core::Variant::Blob(v.Bytes());
        return v;
      default:
        if (v.Type() == core::VarType::String && v.Bytes().empty()) return core::Variant();
        return v;
    }
  }

  void Assign(const Target& t, const core::Variant& value, size_t at) {
    switch (t.k) {
      case Target::K::Var: {
        Var* v = FindVar(t.name);
        if (!v) Fail(6550, "PLS-00201: identifier '" + t.name + "' must be declared", at);
        v->value = Coerce(value, v->type, at);
        return;
      }
      case Target::K::Bind: {
        Bind* b = FindBind(t.name);
        core::Variant v = value.Type() == core::VarType::String && value.Bytes().empty() ? core::Variant() : value;
        if (b) b->value = v;
        else binds_.push_back({t.name, v, BindDirection::Out});
        return;
      }
      case Target::K::Field: {
        Record* r = FindRecord(t.name);
        if (r)
          for (size_t c = 0; c < r->names.size(); ++c)
            if (r->names[c] == t.field) {
              r->values[c] = value;
              return;
            }
        Fail(6550, "PLS-00201: identifier '" + t.name + "." + t.field + "' must be declared", at);
      }
    }
  }

  // Flow::Return when a RETURN ended it, so that the enclosing blocks end too.
  Flow RunBlock(const Block& b) {
    scopes_.emplace_back();
    Flow flow = Flow::Normal;
    // A failing declaration goes to the enclosing block's handlers, not to this block's.
    try {
      for (const auto& d : b.decls) {
        if (d.type == 'C') {
          scopes_.back().cursors[d.name] = d.init;
          continue;
        }
        Var v;
        v.type = d.type;
        if (!d.init.Empty()) v.value = Coerce(Evaluate(d.init), d.type, g_.sig[d.init.from]);
        scopes_.back().vars[d.name] = v;
      }
    } catch (...) {
      scopes_.pop_back();
      throw;
    }
    try {
      flow = RunStmts(b.body);
    } catch (const std::exception& e) {
      const Handler* h = nullptr;
      for (const auto& x : b.handlers)
        if (Handles(x, e)) {
          h = &x;
          break;
        }
      if (!h || dynamic_cast<const core::EAbort*>(&e)) {
        scopes_.pop_back();
        throw;
      }
      handling_.push_back(std::current_exception());
      try {
        flow = RunStmts(h->body);
      } catch (...) {
        handling_.pop_back();
        scopes_.pop_back();
        throw;
      }
      handling_.pop_back();
    }
    scopes_.pop_back();
    return flow == Flow::Return ? Flow::Return : Flow::Normal;
  }

  Flow RunStmts(const std::vector<Stmt>& list) {
    for (const auto& s : list) {
      Flow f = RunStmt(s);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

  void RowsInto(Record& rec, Cursor& c) {
    rec.names.clear();
    for (const auto& col : c.Columns()) rec.names.push_back(core::UpperCase(col.name));
  }

  Flow RunStmt(const Stmt& s) {
    switch (s.k) {
      case Stmt::K::Null: return Flow::Normal;
      case Stmt::K::Assign: Assign(s.target, Evaluate(s.expr), s.at); return Flow::Normal;
      case Stmt::K::If:
        for (size_t i = 0; i < s.bodies.size(); ++i) {
          if (i < s.conds.size() && !Condition(s.conds[i])) continue;
          return RunStmts(s.bodies[i]);
        }
        return Flow::Normal;
      case Stmt::K::ForQuery:
      case Stmt::K::ForCursor: {
        Range q = s.expr;
        if (s.k == Stmt::K::ForCursor) {
          std::string name = core::UpperCase(T(s.lo.from).upper);
          const Range* c = FindCursor(name);
          if (!c) Fail(6550, "PLS-00201: identifier '" + name + "' must be declared", s.at);
          q = *c;
        }
        Binds b;
        std::string text = Render(q, b);
        // The rows are read before the body runs: the loop sees the data as it was when it opened.
        Record rec;
        std::vector<std::vector<core::Variant>> rows;
        {
          auto c = Sql(text, b);
          if (!c) Fail(6550, "PLS-00103: a query is expected in the cursor FOR loop", s.at);
          RowsInto(rec, *c);
          while (c->Next()) {
            std::vector<core::Variant> row;
            for (size_t i = 0; i < rec.names.size(); ++i) row.push_back(c->Value(i));
            rows.push_back(std::move(row));
          }
        }
        scopes_.emplace_back();
        Flow result = Flow::Normal;
        for (auto& row : rows) {
          rec.values = std::move(row);
          scopes_.back().records[s.var] = rec;
          Flow f = RunStmts(s.bodies[0]);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) {
            result = f;
            break;
          }
        }
        scopes_.pop_back();
        return result;
      }
      case Stmt::K::ForRange: {
        auto bounds = Evaluate(std::vector<Range>{s.lo, s.hi});
        if (bounds[0].IsNull() || bounds[1].IsNull())
          Fail(6502, "PL/SQL: numeric or value error", s.at);
        int64_t lo = static_cast<int64_t>(std::llround(bounds[0].AsFloat()));
        int64_t hi = static_cast<int64_t>(std::llround(bounds[1].AsFloat()));
        scopes_.emplace_back();
        Flow result = Flow::Normal;
        for (int64_t i = 0; i <= hi - lo; ++i) {
          int64_t value = s.reverse ? hi - i : lo + i;
          scopes_.back().vars[s.var] = Var{core::Variant(static_cast<double>(value)), 'N'};
          Flow f = RunStmts(s.bodies[0]);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) {
            result = f;
            break;
          }
        }
        scopes_.pop_back();
        return result;
      }
      case Stmt::K::While:
      case Stmt::K::Loop:
        while (s.k == Stmt::K::Loop || Condition(s.expr)) {
          Flow f = RunStmts(s.bodies[0]);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) return f;
        }
        return Flow::Normal;
      case Stmt::K::Exit:
        if (s.expr.Empty() || Condition(s.expr)) return Flow::Exit;
        return Flow::Normal;
      case Stmt::K::Sql: {
        Binds b;
        std::string text = Render(s.expr, b, {}, &s.columns);
        auto c = Sql(text, b);
        if (c) Fail(6550, "PLS-00428: an INTO clause is expected in this SELECT statement", s.at);
        rowcount_ = impl_.rowsAffected;
        return Flow::Normal;
      }
      case Stmt::K::SelectInto: {
        Binds b;
        std::string text = Render(s.expr, b, s.intoSkip);
        std::vector<core::Variant> values;
        {
          auto c = Sql(text, b);
          if (!c || !c->Next()) {
            rowcount_ = 0;
            Fail(1403, "no data found", s.at);
          }
          for (size_t i = 0; i < s.into.size(); ++i) values.push_back(i < c->Columns().size() ? c->Value(i) : core::Variant());
          if (c->Next()) Fail(1422, "exact fetch returns more than requested number of rows", s.at);
        }
        rowcount_ = 1;
        for (size_t i = 0; i < s.into.size(); ++i) Assign(s.into[i], values[i], s.at);
        return Flow::Normal;
      }
      case Stmt::K::Call: Call(s); return Flow::Normal;
      case Stmt::K::RaiseApp: {
        auto v = Evaluate(s.args);
        int code = v.size() > 0 ? static_cast<int>(v[0].AsFloat()) : 0;
        if (code > -20000 || code < -20999)
          Fail(21000, "error number argument to raise_application_error of " + std::to_string(code) +
                          " is out of range",
               s.at);
        std::string text = v.size() > 1 ? v[1].AsString() : std::string();
        RaiseApplicationError(code, text);
      }
      case Stmt::K::Commit:
        impl_.owner->Commit();
        savepoint_ = false;
        return Flow::Normal;
      case Stmt::K::Rollback:
        impl_.owner->Rollback();
        savepoint_ = false;
        return Flow::Normal;
      case Stmt::K::Raise:
        if (s.var.empty()) {
          if (handling_.empty()) Fail(6550, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler", s.at);
          std::rethrow_exception(handling_.back());
        }
        RaiseNamed(s);
      case Stmt::K::Block: return RunBlock(*s.block);
      case Stmt::K::Return: return Flow::Return;
    }
    return Flow::Normal;
  }

  [[noreturn]] void RaiseNamed(const Stmt& s) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto f = it->vars.find(s.var);
      if (f != it->vars.end() && f->second.type == 'X') throw UserException(s.var);
    }
    if (s.var == "NO_DATA_FOUND") ThrowOra(1403, "no data found");
    if (s.var == "TOO_MANY_ROWS") ThrowOra(1422, "exact fetch returns more than requested number of rows");
    if (s.var == "ZERO_DIVIDE") ThrowOra(1476, "divisor is equal to zero");
    if (s.var == "DUP_VAL_ON_INDEX") ThrowOra(1, "unique constraint violated");
    if (s.var == "VALUE_ERROR") ThrowOra(6502, "PL/SQL: numeric or value error");
    if (s.var == "INVALID_NUMBER") ThrowOra(1722, "invalid number");
    Fail(6550, "PLS-00201: identifier '" + s.var + "' must be declared", s.at);
  }

  void Call(const Stmt& s) {
    const Routine* r = impl_.database->Routines().Find(s.var);
    if (!r) Fail(6550, "PLS-00201: identifier '" + s.var + "' must be declared", s.at);
    if (r->kind != Routine::Kind::Procedure)
      Fail(6550, "PLS-00221: '" + s.var + "' is not a procedure or is undefined", s.at);
    auto mode = [&](size_t i) { return i < r->modes.size() ? r->modes[i] : ArgMode::In; };
    std::vector<Range> ins;
    std::vector<size_t> inAt;
    for (size_t i = 0; i < s.args.size(); ++i) {
      if (mode(i) != ArgMode::In && !s.argIsTarget[i])
        Fail(6550, "PLS-00363: expression cannot be used as an assignment target", s.at);
      if (mode(i) != ArgMode::Out) {
        ins.push_back(s.args[i]);
        inAt.push_back(i);
      }
    }
    std::vector<core::Variant> args(s.args.size());
    auto values = Evaluate(ins);
    for (size_t k = 0; k < inAt.size(); ++k) args[inAt[k]] = values[k];
    EnsureSavepoint();
    RoutineCall call(*impl_.owner, std::move(args));
    r->procedure(call);
    for (size_t i = 0; i < s.args.size(); ++i)
      if (mode(i) != ArgMode::In) Assign(s.argTargets[i], call.Arg(i), s.at);
  }
};

}  // namespace

void RunBlock(StandInSession::Impl& impl, const std::string& text, Binds& binds) {
  // Parsed once per text; the parse holds only the text's own tokens.
  static thread_local std::map<std::string, std::shared_ptr<const Program>> cache;
  std::shared_ptr<const Program> prog;
  auto it = cache.find(text);
  if (it != cache.end()) {
    prog = it->second;
  } else {
    auto p = std::make_shared<Program>();
    p->text = text;
    p->toks = sql::Tokenize(text, true);
    for (size_t i = 0; i < p->toks.size(); ++i)
      if (p->toks[i].Significant()) p->sig.push_back(i);
    Parser(*p).Run();
    if (cache.size() > 512) cache.clear();
    cache.emplace(text, p);
    prog = p;
  }
  Runner(impl, *prog, binds).Run();
  impl.rowsAffected = 0;
}

}  // namespace oracle
