#pragma once
// Internal to platform/oracle: an anonymous PL/SQL block parsed into statements over its own
// tokens (plsql_parse.cpp), run by plsql.cpp.
#include <memory>
#include <string>
#include <vector>

#include "platform/oracle/sql_tokens.h"

namespace oracle::plsql {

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


// "line L, column C" of a byte position, as Oracle's messages give it.
std::string LineCol(const std::string& text, size_t pos);

// Fills prog.root from prog.toks and prog.sig; raises ORA-06550 (PLS-00103) on a syntax fault.
void Parse(Program& prog);

}  // namespace oracle::plsql
