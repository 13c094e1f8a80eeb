#include "platform/db/sql_shape.h"

#include <cctype>

#include "platform/core/strings.h"

namespace db {
namespace {

struct Token {
  enum Kind { Word, Bind, Literal, Punct } kind;
  size_t begin, end;  // in the statement text
};

bool WordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '.' || c >= 0x80; }

// Comments and blanks are skipped; literals and quoted names stay whole.
std::vector<Token> Tokens(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0, n = s.size();
  // Past the quoted text that starts at `from`; a doubled quote stays inside.
  auto quoted = [&](size_t from) {
    const char q = s[from];
    size_t j = from + 1;
    while (j < n && !(s[j] == q && (j + 1 >= n || s[j + 1] != q))) j += s[j] == q ? 2 : 1;
    return j < n ? j + 1 : n;
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t j = i + 1;
    Token::Kind kind = Token::Punct;
    if (std::isspace(c)) {
      ++i;
      continue;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
      continue;
    } else if (s.compare(i, 2, "--") == 0) {
      size_t e = s.find('\n', i);
      i = e == std::string_view::npos ? n : e + 1;
      continue;
    } else if (c == '\'') {
      kind = Token::Literal;
      j = quoted(i);
    } else if (c == '"' || WordChar(c)) {
      // A name, qualified or not, its parts plain or quoted: VELKA_VEN."PEDIDO".NUMERO
      kind = Token::Word;
      j = i;
      while (j < n && (WordChar(static_cast<unsigned char>(s[j])) || s[j] == '"')) j = s[j] == '"' ? quoted(j) : j + 1;
    } else if (c == ':' && j < n && WordChar(static_cast<unsigned char>(s[j])) && s[j] != '.') {
      kind = Token::Bind;
      while (j < n && WordChar(static_cast<unsigned char>(s[j])) && s[j] != '.') ++j;
    }
    out.push_back({kind, i, j});
    i = j;
  }
  return out;
}

}  // namespace

std::optional<TUpdateShape> ParseUpdateShape(std::string_view sql) {
  std::vector<Token> t = Tokens(sql);
  auto text = [&](const Token& k) { return std::string(sql.substr(k.begin, k.end - k.begin)); };
  auto is = [&](size_t i, const char* word) { return t[i].kind == Token::Word && core::SameText(text(t[i]), word); };
  if (t.empty() || !is(0, "UPDATE")) return std::nullopt;

  // Where SET and WHERE stand outside parentheses, and the commas between the assignments.
  size_t set = 0, where = t.size();
  std::vector<size_t> commas;
  int depth = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    const std::string k = text(t[i]);
    if (k == "(") ++depth;
    else if (k == ")") --depth;
    else if (depth == 0 && !set && is(i, "SET")) set = i;
    else if (depth == 0 && set && is(i, "WHERE")) {
      where = i;
      break;
    } else if (depth == 0 && set && k == ",") commas.push_back(i);
  }
  if (!set || set == 1) return std::nullopt;

  TUpdateShape shape;
  shape.table = core::Trim(sql.substr(t[0].end, t[set].begin - t[0].end));
  commas.push_back(where);
  size_t from = set + 1;
  for (size_t to : commas) {
    // "column = :BIND" is the one shape whose written value is known before it runs.
    if (to - from >= 3 && t[from].kind == Token::Word && text(t[from + 1]) == "=") {
      TUpdateShape::Assignment a{text(t[from]), {}};
      if (to - from == 3 && t[from + 2].kind == Token::Bind) a.bind = text(t[from + 2]).substr(1);
      shape.assignments.push_back(std::move(a));
    }
    from = to + 1;
  }
  if (where < t.size()) {
    size_t end = sql.size();
    if (text(t.back()) == ";") end = t.back().begin;
    shape.where = core::Trim(sql.substr(t[where].end, end - t[where].end));
  }
  return shape;
}

}  // namespace db
