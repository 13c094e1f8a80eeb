#pragma once
// Tokens of Oracle SQL and PL/SQL text. Literals, quoted identifiers and comments stay intact.
#include <string>
#include <string_view>
#include <vector>

namespace oracle::sql {

enum class Tok { Space, Comment, Ident, QIdent, String, Number, Bind, Op };

struct Token {
  Tok kind = Tok::Space;
  std::string text;  // as written (Ident: as written; use upper for comparisons)
  std::string upper;  // Ident: upper case; Bind: the name upper case; QIdent: the name without quotes
  size_t pos = 0;  // byte offset in the source
  bool Is(std::string_view word) const { return kind == Tok::Ident && upper == word; }
  bool IsOp(std::string_view op) const { return kind == Tok::Op && text == op; }
  bool Significant() const { return kind != Tok::Space && kind != Tok::Comment; }
};

// Splits the text into tokens. With plsql set, "::=" is read as ":=" (the parser escape).
std::vector<Token> Tokenize(std::string_view text, bool plsql = false);
std::string Join(const std::vector<Token>& tokens, size_t from = 0, size_t to = std::string::npos);

}  // namespace oracle::sql
