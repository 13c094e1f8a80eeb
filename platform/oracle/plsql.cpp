// The PL/SQL subset of anonymous blocks. A block is parsed once into statements over its own
// tokens; every expression, condition and SQL statement runs through the session's translator
// with the block's variables bound, so SQLite evaluates the expressions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/plsql_program.h"

namespace oracle {

namespace {

using namespace plsql;

// ---- running ----------------------------------------------------------------------------------------

enum class Flow { Normal, Exit, Return };

// A user-declared exception raised by RAISE name.
class UserException : public core::EDatabaseError {
 public:
  // The code is the same for each declared exception, so the name is what tells them apart in
  // Handles.
  explicit UserException(std::string name)
      : core::EDatabaseError("ORA-06510: PL/SQL: unhandled user-defined exception", 6510), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// The native code wins; without one the number is read from the message, so "ORA-01403: no data
// found" gives 1403. 0 means no code is known.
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
    // A declared exception is caught by its own name or OTHERS only; its code is not compared with
    // the predefined names.
    if (user) continue;
    if ((n == "NO_DATA_FOUND" && code == 1403) || (n == "TOO_MANY_ROWS" && code == 1422) ||
        (n == "DUP_VAL_ON_INDEX" && code == 1) || (n == "ZERO_DIVIDE" && code == 1476) ||
        (n == "INVALID_NUMBER" && code == 1722) || (n == "VALUE_ERROR" && code == 6502))
      return true;
  }
  return false;
}

// Walks the parsed statements of one block. RunBlock opens a scope and runs RunStmts, which hands
// each statement to RunStmt; the Flow that comes back tells the callers whether to go on, leave
// the loop or end the block. Expressions go through Evaluate or Condition, which let Render turn
// variables into binds and Sql run the text, and Assign stores the results. An object serves a
// single Run, as the savepoint and row count belong to it.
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
    // RELEASE drops the savepoint but keeps the changes. A block that never reached the engine has
    // none to release.
    if (savepoint_ && impl_.owner->InTransaction()) impl_.ExecRaw("RELEASE \"ora$block\";");
  }

 private:
  // The type letter chooses the conversion in Coerce: N, D, S and B have rules of their own, and
  // the others share the default. X marks a declared exception, which RaiseNamed looks for.
  struct Var {
    core::Variant value;
    char type = '?';
  };
  // The two vectors run in parallel: values[i] belongs to names[i].
  struct Record {
    std::vector<std::string> names;  // upper case
    std::vector<core::Variant> values;
  };
  // Names are upper case. A cursor is kept as the range of its query, not as an open result.
  struct Scope {
    std::map<std::string, Var> vars;
    std::map<std::string, Record> records;
    std::map<std::string, Range> cursors;
  };

  StandInSession::Impl& impl_;
  const Program& g_;
  Binds& binds_;
  // The innermost scope is last; the Find methods search from the back, so an inner declaration
  // hides an outer one of the same name.
  std::vector<Scope> scopes_;
  // A block's or loop's scope for as long as it runs, however it is left.
  struct ScopeFrame {
    std::vector<Scope>& scopes;
    explicit ScopeFrame(std::vector<Scope>& s) : scopes(s) { scopes.emplace_back(); }
    ~ScopeFrame() { scopes.pop_back(); }
    // A copy would pop a second scope when destroyed, so copying is ruled out.
    ScopeFrame(const ScopeFrame&) = delete;
    ScopeFrame& operator=(const ScopeFrame&) = delete;
  };
  // What SQL%ROWCOUNT, SQL%FOUND and SQL%NOTFOUND read. SQL statements and SELECT INTO set it;
  // evaluating an expression does not.
  int64_t rowcount_ = 0;
  // Set once "ora$block" is open, and cleared by COMMIT and ROLLBACK, which end the transaction it
  // stood in.
  bool savepoint_ = false;
  // A stack, because a handler's body can hold a block with handlers of its own. The last entry is
  // what SQLERRM, SQLCODE and a bare RAISE refer to.
  std::vector<std::exception_ptr> handling_;  // the exceptions whose handlers are running

  // Takes a position among the significant tokens, as Range holds them. The "at" values passed to
  // Fail are indexes into toks itself; g_.sig turns the first kind into the second.
  const Token& T(size_t k) const { return g_.toks[g_.sig[k]]; }

  // Compile-time faults name the place (ORA-06550: line, column, then the PLS text); run-time
  // errors are the plain ORA text.
  [[noreturn]] void Fail(int code, const std::string& text, size_t at) const {
    // The number is padded to five digits, so 1403 is shown as ORA-01403.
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
  // The argument must already be upper case; only the bind's own name is converted here.
  Bind* FindBind(const std::string& upper) {
    for (auto& b : binds_)
      if (core::UpperCase(b.name) == upper) return &b;
    return nullptr;
  }

  // The Oracle text of a range with the block's variables as binds; `out` gets their values.
  std::string Render(Range r, Binds& out, Range skip = {}, const std::vector<size_t>* columns = nullptr) {
    std::string text;
    if (r.Empty()) return text;
    // A name used several times in the text gets one bind, with the value of its first use.
    auto addBind = [&](const std::string& name, const core::Variant& v) {
      for (const auto& b : out)
        if (b.name == name) return;
      out.push_back({name, v});
    };
    // From here on the positions are raw token indexes, so the spaces and comments between the
    // tokens are copied too.
    size_t first = g_.sig[r.from], last = g_.sig[r.to - 1];
    size_t skipFrom = skip.Empty() ? 0 : g_.sig[skip.from], skipTo = skip.Empty() ? 0 : g_.sig[skip.to - 1];
    for (size_t i = first; i <= last; ++i) {
      if (!skip.Empty() && i >= skipFrom && i <= skipTo) {
        // The skipped part leaves one space behind, so that the words on either side of it do not
        // run together.
        if (i == skipFrom) text += ' ';
        continue;
      }
      const Token& t = g_.toks[i];
      bool afterDot = false, beforeDot = false;
      size_t nextSig = i + 1;
      while (nextSig < g_.toks.size() && !g_.toks[nextSig].Significant()) ++nextSig;
      // Looks back over spaces and comments to the previous real token. A name after "." or "%" is
      // a column or an attribute, so in T.X the X is left alone even when a variable X exists.
      for (size_t k = i; k-- > first;) {
        if (!g_.toks[k].Significant()) continue;
        afterDot = g_.toks[k].IsOp(".") || g_.toks[k].IsOp("%");
        break;
      }
      beforeDot = nextSig <= last && g_.toks[nextSig].IsOp(".");
      if (t.kind == Tok::Bind) {
        Bind* b = FindBind(t.upper);
        // A bind the caller did not give stays in the text without a value.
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
            // FOUND and NOTFOUND are written as comparisons with the row count. Any other
            // attribute becomes a condition that is false.
            addBind("ORA$ROWCOUNT", core::Variant(static_cast<double>(rowcount_)));
            if (a == "ROWCOUNT") text += ":ORA$ROWCOUNT";
            else if (a == "FOUND") text += "(:ORA$ROWCOUNT > 0)";
            else if (a == "NOTFOUND") text += "(:ORA$ROWCOUNT = 0)";
            else text += "(1 = 0)";
            // Jumps to the attribute, so that the "%" and its name are not copied as well.
            i = attr;
            continue;
          }
        }
        if (t.upper == "SQLERRM" || t.upper == "SQLCODE") {
          std::string msg;
          int code = 0;
          // Outside a handler SQLERRM is an empty text and SQLCODE is 0.
          if (!handling_.empty()) {
            // The stored exception can only be read by throwing it again; the catch right below
            // ends it.
            try {
              std::rethrow_exception(handling_.back());
            } catch (const std::exception& e) {
              msg = e.what();
              code = ErrorCode(e);
            }
          }
          // SQLCODE has the sign turned: code 1403 is seen as -1403.
          if (t.upper == "SQLERRM") addBind("ORA$SQLERRM", core::Variant(msg));
          else addBind("ORA$SQLCODE", core::Variant(static_cast<double>(-code)));
          text += ":ORA$" + t.upper;
          continue;
        }
        // Only a name that is a record in scope is replaced: with a loop record R, R.ID becomes
        // :ORA$R_R$ID. Otherwise the name is taken for a table or alias and copied as it is, even
        // if a variable is called the same.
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
            // Once the record is known, a wrong field is an error here and is not passed on to the
            // engine.
            if (!found) Fail(6550, "PLS-00302: component '" + f + "' must be declared", i);
            std::string name = "ORA$R_" + t.upper + "$" + f;
            addBind(name, v);
            text += ":" + name;
            i = field;
            continue;
          }
        } else if (Var* v = FindVar(t.upper);
                   v && !(columns && std::find(columns->begin(), columns->end(), i) != columns->end())) {
          // The prefix keeps a variable N apart from a caller's bind :N. Tokens listed in columns
          // do not get here: they stand for columns, so a variable of the same name must not
          // replace them.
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

  // The savepoint is opened just before the first real work, so a block of plain assignments opens
  // none. The transaction is tested as well as the flag, since the savepoint is gone once its
  // transaction has ended.
  void EnsureSavepoint() {
    if (savepoint_ && impl_.owner->InTransaction()) return;
    impl_.ExecRaw("SAVEPOINT \"ora$block\";");
    savepoint_ = true;
  }

  // Expressions pass through here as well as statements, so even a SELECT from DUAL opens the
  // savepoint. Null is returned when the text yields no rows to read, which RunStmt uses to tell a
  // query from a change.
  std::unique_ptr<Cursor> Sql(const std::string& text, Binds& b) {
    EnsureSavepoint();
    return impl_.Run(text, b);
  }

  // A lone literal or variable needs no trip through the engine.
  std::optional<core::Variant> Simple(Range r) {
    // Only a range of exactly one token can be answered here; nullopt sends the rest to the
    // engine.
    if (r.to != r.from + 1) return std::nullopt;
    const Token& t = T(r.from);
    if (t.kind == Tok::Number) return core::Variant(std::strtod(t.text.c_str(), nullptr));
    if (t.kind == Tok::String) {
      std::string v;
      // The outer quotes are dropped and a doubled quote counts once: 'it''s' gives it's.
      for (size_t i = 1; i + 1 < t.text.size(); ++i) {
        v += t.text[i];
        if (t.text[i] == '\'') ++i;
      }
      // An empty text is null, as in Oracle.
      if (v.empty()) return core::Variant();
      return core::Variant(std::move(v));
    }
    if (t.Is("NULL")) return core::Variant();
    // An unknown name is not an error yet: it may be a function or a keyword that the engine
    // understands.
    if (t.kind == Tok::Ident)
      if (Var* v = FindVar(t.upper)) return v->value;
    if (t.kind == Tok::Bind)
      if (Bind* b = FindBind(t.upper)) return b->value;
    return std::nullopt;
  }

  std::vector<core::Variant> Evaluate(const std::vector<Range>& ranges) {
    std::vector<core::Variant> out;
    out.reserve(ranges.size());
    // All that Simple cannot answer goes into one SELECT, and viaEngine remembers where each
    // answer belongs. For 5, A + 1 and B, with A and B variables, only index 1 is asked, and
    // column 0 of the row goes back to out[1].
    std::vector<size_t> viaEngine;
    for (size_t i = 0; i < ranges.size(); ++i) {
      std::optional<core::Variant> v = Simple(ranges[i]);
      if (!v) viaEngine.push_back(i);
      // The null holds the place until the engine's answer is filled in.
      out.push_back(v ? std::move(*v) : core::Variant());
    }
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
    // The CASE turns an unknown result into 0, so a condition that compares with null counts as
    // false.
    std::string text = "SELECT CASE WHEN " + Render(r, b) + " THEN 1 ELSE 0 END FROM DUAL";
    auto c = Sql(text, b);
    return c && c->Next() && c->Value(0).AsInteger() == 1;
  }

  core::Variant Coerce(const core::Variant& v, char type, size_t at) {
    // Null fits every type and skips the conversions.
    if (v.IsNull()) return v;
    switch (type) {
      case 'N':
        // Text is read by the number rules of the session's state; what cannot be read raises
        // ORA-06502, which a VALUE_ERROR handler catches.
        if (v.Type() == core::VarType::String) {
          double d;
          if (!ParseNumber(core::Trim(v.Bytes()), impl_.state, d))
            Fail(6502, "PL/SQL: numeric or value error: character to number conversion error", at);
          return core::Variant(d);
        }
        if (v.IsNumeric() || v.Type() == core::VarType::Boolean) return core::Variant(v.AsFloat());
        return v;
      case 'D':
        // A plain number is taken as the date's own numeric form; a text must match the session's
        // date format.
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
        // Keeps an empty text from being stored as something other than null, so that IS NULL
        // holds for it.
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
        // A bind has no declared type, so nothing is converted except empty text to null. One the
        // caller did not pass is added as an Out bind, to be read after the run.
        Bind* b = FindBind(t.name);
        core::Variant v = value.Type() == core::VarType::String && value.Bytes().empty() ? core::Variant() : value;
        if (b) b->value = v;
        else binds_.push_back({t.name, v, BindDirection::Out});
        return;
      }
      case Target::K::Field: {
        // The value goes into the record in memory without conversion, and no table row changes.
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
    ScopeFrame frame(scopes_);
    Flow flow = Flow::Normal;
    // A failing declaration goes to the enclosing block's handlers, not to this block's.
    for (const auto& d : b.decls) {
      // The query is not run here. It is rendered when a FOR loop opens the cursor, with the
      // values the variables have by then.
      if (d.type == 'C') {
        scopes_.back().cursors[d.name] = d.init;
        continue;
      }
      // The variable enters the scope after its initial value is worked out, so the expression
      // sees earlier declarations, and an outer variable of the same name.
      Var v;
      v.type = d.type;
      if (!d.init.Empty()) v.value = Coerce(Evaluate(d.init), d.type, g_.sig[d.init.from]);
      scopes_.back().vars[d.name] = v;
    }
    try {
      flow = RunStmts(b.body);
    } catch (const std::exception& e) {
      // The first handler that fits wins, in the order written. Nothing is rolled back here, so
      // what the body changed before the error stays; only Run undoes work.
      const Handler* h = nullptr;
      for (const auto& x : b.handlers)
        if (Handles(x, e)) {
          h = &x;
          break;
        }
      // EAbort passes through even WHEN OTHERS.
      if (!h || dynamic_cast<const core::EAbort*>(&e)) throw;
      // Pushed for as long as the handler runs and popped on both ways out; an entry left behind
      // would make a later SQLERRM or bare RAISE refer to an old error.
      handling_.push_back(std::current_exception());
      try {
        flow = RunStmts(h->body);
      } catch (...) {
        handling_.pop_back();
        throw;
      }
      handling_.pop_back();
    }
    return flow == Flow::Return ? Flow::Return : Flow::Normal;
  }

  Flow RunStmts(const std::vector<Stmt>& list) {
    for (const auto& s : list) {
      Flow f = RunStmt(s);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

  void ColumnNames(Record& rec, Cursor& c) {
    rec.names.clear();
    for (const auto& col : c.Columns()) rec.names.push_back(core::UpperCase(col.name));
  }

  Flow RunStmt(const Stmt& s) {
    switch (s.k) {
      case Stmt::K::Null: return Flow::Normal;
      case Stmt::K::Assign: Assign(s.target, Evaluate(s.expr), s.at); return Flow::Normal;
      case Stmt::K::If:
        // The ELSE body has no condition of its own: with 2 conditions and 3 bodies, index 2 is
        // reached only when both failed, and runs untested.
        for (size_t i = 0; i < s.bodies.size(); ++i) {
          if (i < s.conds.size() && !Condition(s.conds[i])) continue;
          return RunStmts(s.bodies[i]);
        }
        return Flow::Normal;
      case Stmt::K::ForQuery:
      case Stmt::K::ForCursor: {
        Range q = s.expr;
        // The loop names a declared cursor, so its stored query takes the place of the loop's own
        // expression.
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
          ColumnNames(rec, *c);
          while (c->Next()) {
            std::vector<core::Variant> row;
            for (size_t i = 0; i < rec.names.size(); ++i) row.push_back(c->Value(i));
            rows.push_back(std::move(row));
          }
        }
        // The scope is opened after the query has been rendered and read, so the query cannot see
        // the loop's record.
        ScopeFrame frame(scopes_);
        for (auto& row : rows) {
          rec.values = std::move(row);
          // Each pass stores a new record, so fields changed by the body are lost at the next row.
          scopes_.back().records[s.var] = rec;
          Flow f = RunStmts(s.bodies[0]);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) return f;
        }
        return Flow::Normal;
      }
      case Stmt::K::ForRange: {
        // Both bounds are worked out once, before the first pass; changing their variables in the
        // body does not alter the number of passes.
        auto bounds = Evaluate(std::vector<Range>{s.lo, s.hi});
        if (bounds[0].IsNull() || bounds[1].IsNull())
          Fail(6502, "PL/SQL: numeric or value error", s.at);
        // Fractions are rounded, halves away from zero: 1.5 starts at 2.
        int64_t lo = static_cast<int64_t>(std::llround(bounds[0].AsFloat()));
        int64_t hi = static_cast<int64_t>(std::llround(bounds[1].AsFloat()));
        ScopeFrame frame(scopes_);
        // Counts passes rather than values, so both directions share the loop: 1..3 gives 1, 2, 3,
        // and in reverse 3, 2, 1. For 3..1 the difference is -2 and the body never runs.
        for (int64_t i = 0; i <= hi - lo; ++i) {
          int64_t value = s.reverse ? hi - i : lo + i;
          // The variable is set anew each pass from the counter, so assigning to it in the body
          // does not disturb the loop.
          scopes_.back().vars[s.var] = Var{core::Variant(static_cast<double>(value)), 'N'};
          Flow f = RunStmts(s.bodies[0]);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) return f;
        }
        return Flow::Normal;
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
        // An EXIT without WHEN has an empty range and leaves at once.
        if (s.expr.Empty() || Condition(s.expr)) return Flow::Exit;
        return Flow::Normal;
      case Stmt::K::Sql: {
        Binds b;
        std::string text = Render(s.expr, b, {}, &s.columns);
        auto c = Sql(text, b);
        // A cursor here means the statement was a query, whose rows would have nowhere to go.
        if (c) Fail(6550, "PLS-00428: an INTO clause is expected in this SELECT statement", s.at);
        rowcount_ = impl_.rowsAffected;
        return Flow::Normal;
      }
      case Stmt::K::SelectInto: {
        Binds b;
        // The INTO list is cut out of the text, since the engine gets a plain SELECT; the values
        // are assigned below.
        std::string text = Render(s.expr, b, s.intoSkip);
        std::vector<core::Variant> values;
        {
          auto c = Sql(text, b);
          if (!c || !c->Next()) {
            rowcount_ = 0;
            Fail(1403, "no data found", s.at);
          }
          for (size_t i = 0; i < s.into.size(); ++i) values.push_back(i < c->Columns().size() ? c->Value(i) : core::Variant());
          // Tested before anything is assigned, so ORA-01422 leaves the targets and the row count
          // as they were.
          if (c->Next()) Fail(1422, "exact fetch returns more than requested number of rows", s.at);
        }
        rowcount_ = 1;
        for (size_t i = 0; i < s.into.size(); ++i) Assign(s.into[i], values[i], s.at);
        return Flow::Normal;
      }
      case Stmt::K::Call: Call(s); return Flow::Normal;
      case Stmt::K::RaiseApp: {
        auto v = Evaluate(s.args);
        // Only -20999 to -20000 is accepted; a call without arguments counts as 0 and is refused
        // too.
        int code = v.size() > 0 ? static_cast<int>(v[0].AsFloat()) : 0;
        if (code > -20000 || code < -20999)
          Fail(21000, "error number argument to raise_application_error of " + std::to_string(code) +
                          " is out of range",
               s.at);
        std::string text = v.size() > 1 ? v[1].AsString() : std::string();
        RaiseApplicationError(code, text);
      }
      case Stmt::K::Commit:
      case Stmt::K::Rollback:
        impl_.ServerCommit(s.k == Stmt::K::Rollback);
        // The next statement opens a new savepoint, so an error later in the block undoes only
        // what came after this point.
        savepoint_ = false;
        return Flow::Normal;
      case Stmt::K::Raise:
        if (s.var.empty()) {
          if (handling_.empty()) Fail(6550, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler", s.at);
          // Throws the same exception object again, so its code, message and name reach the outer
          // handlers unchanged.
          std::rethrow_exception(handling_.back());
        }
        RaiseNamed(s);
      case Stmt::K::Block: return RunBlock(*s.block);
      case Stmt::K::Return: return Flow::Return;
    }
    return Flow::Normal;
  }

  [[noreturn]] void RaiseNamed(const Stmt& s) {
    // Declared exceptions are searched first, so one named like a predefined exception hides it.
    // The predefined ones are raised with the codes that Handles compares.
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

  // Calls a registered procedure: checks the arguments against its modes, evaluates those it
  // reads, runs it, then stores what it hands back.
  void Call(const Stmt& s) {
    const Routine* r = impl_.database->Routines().Find(s.var);
    if (!r) Fail(6550, "PLS-00201: identifier '" + s.var + "' must be declared", s.at);
    if (r->kind != Routine::Kind::Procedure)
      Fail(6550, "PLS-00221: '" + s.var + "' is not a procedure or is undefined", s.at);
    // Arguments beyond the declared modes count as In.
    auto mode = [&](size_t i) { return i < r->modes.size() ? r->modes[i] : ArgMode::In; };
    std::vector<Range> ins;
    std::vector<size_t> inAt;
    for (size_t i = 0; i < s.args.size(); ++i) {
      if (mode(i) != ArgMode::In && !s.argIsTarget[i])
        Fail(6550, "PLS-00363: expression cannot be used as an assignment target", s.at);
      // Out arguments are not evaluated and start as null. inAt keeps the places of the others:
      // for In, Out, In it holds 0 and 2.
      if (mode(i) != ArgMode::Out) {
        ins.push_back(s.args[i]);
        inAt.push_back(i);
      }
    }
    std::vector<core::Variant> args(s.args.size());
    auto values = Evaluate(ins);
    for (size_t k = 0; k < inAt.size(); ++k) args[inAt[k]] = values[k];
    // The procedure does not go through Sql, and when all arguments are simple nothing has opened
    // the savepoint yet.
    EnsureSavepoint();
    RoutineCall call(*impl_.owner, std::move(args));
    r->procedure(call);
    // Reached only when the procedure returns normally; if it throws, no target is changed.
    for (size_t i = 0; i < s.args.size(); ++i)
      if (mode(i) != ArgMode::In) Assign(s.argTargets[i], call.Arg(i), s.at);
  }
};

}  // namespace

// Runs the text of a block with the caller's binds, which it may change or add to. The cache is
// kept per thread and so needs no lock.
void RunBlock(StandInSession::Impl& impl, const std::string& text, Binds& binds) {
  // Parsed once per text; the parse holds only the text's own tokens.
  static thread_local std::map<std::string, std::shared_ptr<const plsql::Program>> cache;
  // This reference keeps the parse alive during the run, even if a block run from within this one
  // clears the cache.
  std::shared_ptr<const plsql::Program> prog;
  auto it = cache.find(text);
  if (it != cache.end()) {
    prog = it->second;
  } else {
    auto p = std::make_shared<plsql::Program>();
    p->text = text;
    p->toks = sql::Tokenize(text, true);
    // Has to come before Parse, since the ranges of the parsed statements are positions in sig.
    for (size_t i = 0; i < p->toks.size(); ++i)
      if (p->toks[i].Significant()) p->sig.push_back(i);
    // If this throws, the text is not cached and is parsed again next time.
    plsql::Parse(*p);
    // The cache is emptied as a whole once it holds more than 512 texts, which bounds it for
    // callers that build their blocks on the fly.
    if (cache.size() > 512) cache.clear();
    cache.emplace(text, p);
    prog = p;
  }
  Runner(impl, *prog, binds).Run();
  // A block reports no affected rows of its own, so the count left by its last statement is
  // cleared. After an error this line is not reached.
  impl.rowsAffected = 0;
}

}  // namespace oracle
