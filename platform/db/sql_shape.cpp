/*
 * Reads simple UPDATE, INSERT and key conditions without a full SQL grammar. The text is first cut
 * into tokens, which drops comments and blanks and keeps quoted text whole, so that a comma or
 * keyword inside a literal cannot mislead the parsers. Each parser then looks for its fixed
 * pattern by token position and copies names and conditions from the original text. A statement
 * outside the pattern gives nullopt.
 */
#include "platform/db/sql_shape.h"

#include <cctype>

#include "platform/core/strings.h"

namespace db {
namespace {

// Holds half-open offsets, not text, so a run of tokens can be cut from the statement exactly as
// written.
struct Token {
  enum Kind { Word, Bind, Literal, Punct } kind;
  size_t begin, end;  // in the statement text
};

// The dot counts as part of a word, which makes a qualified name one token. Bytes from 0x80 up
// keep accented letters inside names. Digits count too, so a number is also a Word.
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
    // For 'it''s' the pair at 3 and 4 is stepped over, the closing quote is found at 6 and the
    // result is 7. Text that is never closed runs to the end.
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
      // A comment that is not closed takes the rest of the text.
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
      // Starts again at the first character, since that may be a quote whose whole part must be
      // skipped.
      j = i;
      while (j < n && (WordChar(static_cast<unsigned char>(s[j])) || s[j] == '"')) j = s[j] == '"' ? quoted(j) : j + 1;
    } else if (c == ':' && j < n && WordChar(static_cast<unsigned char>(s[j])) && s[j] != '.') {
      // The token includes the colon, so the parsers cut it off with substr(1). A dot ends a bind
      // name, though not a word.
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
  // Commas and keywords count only at depth 0: the comma in NVL(:X, 0) separates no assignments,
  // and a WHERE in a subquery does not end the list.
  int depth = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    const std::string k = text(t[i]);
    if (k == "(") ++depth;
    else if (k == ")") --depth;
    else if (depth == 0 && !set && is(i, "SET")) set = i;
    else if (depth == 0 && set && is(i, "WHERE")) {
      where = i;
      // Stopping here keeps commas of the condition out of the assignment list.
      break;
    } else if (depth == 0 && set && k == ",") commas.push_back(i);
  }
  // Token 0 is UPDATE, so 0 can mean that no SET was found; 1 means that no table stands before
  // it.
  if (!set || set == 1) return std::nullopt;

  TUpdateShape shape;
  shape.table = core::Trim(sql.substr(t[0].end, t[set].begin - t[0].end));
  // The end of the list acts as a last comma, so the final assignment goes through the same loop.
  // In "UPDATE T SET A = :X, B = B + 1 WHERE ID = :K" the bounds are tokens 6 and 12: tokens 3 to
  // 5 give A with bind X, and 7 to 11 give B with an empty bind.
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
    // A closing semicolon belongs to the statement and is left out of the condition.
    if (text(t.back()) == ";") end = t.back().begin;
    shape.where = core::Trim(sql.substr(t[where].end, end - t[where].end));
  }
  return shape;
}

std::optional<TInsertShape> ParseInsertShape(std::string_view sql) {
  std::vector<Token> t = Tokens(sql);
  auto text = [&](size_t i) { return std::string(sql.substr(t[i].begin, t[i].end - t[i].begin)); };
  auto is = [&](size_t i, const char* word) {
    return i < t.size() && t[i].kind == Token::Word && core::SameText(text(i), word);
  };
  if (!is(0, "INSERT") || !is(1, "INTO") || t.size() < 4 || t[2].kind != Token::Word) return std::nullopt;
  // The items of the parenthesised list that starts at `open`, each as its first and past-last token.
  auto items = [&](size_t open, size_t& close) {
    std::vector<std::pair<size_t, size_t>> out;
    if (open >= t.size() || text(open) != "(") return out;
    int depth = 0;
    size_t from = open + 1;
    for (size_t i = open; i < t.size(); ++i) {
      const std::string k = text(i);
      if (k == "(") ++depth;
      else if (k == ")" && --depth == 0) {
        out.push_back({from, i});
        close = i;
        return out;
      } else if (k == "," && depth == 1) {
        out.push_back({from, i});
        from = i + 1;
      }
    }
    // A list that is never closed comes back empty, which the caller rejects.
    out.clear();
    return out;
  };
  // Carries the position of the closing parenthesis from one list to the next. In "INSERT INTO T
  // (A, B) VALUES (:X, SYSDATE)" the columns close at token 7, VALUES is 8 and the second list
  // opens at 9; A gets bind X and B an empty one.
  size_t close = 0;
  const auto columns = items(3, close);
  if (columns.empty() || !is(close + 1, "VALUES")) return std::nullopt;
  const auto values = items(close + 2, close);
  if (values.size() != columns.size()) return std::nullopt;
  TInsertShape shape{text(2), {}};
  for (size_t i = 0; i < columns.size(); ++i) {
    const auto [c, ce] = columns[i];
    const auto [v, ve] = values[i];
    // A column must be exactly one word, which also refuses an empty list "()", returned by items
    // as one item without tokens.
    if (ce - c != 1 || t[c].kind != Token::Word) return std::nullopt;
    shape.values.push_back({text(c), ve - v == 1 && t[v].kind == Token::Bind ? text(v).substr(1) : std::string()});
  }
  return shape;
}

// Walks in steps of four tokens: column, "=", bind, AND. "A = :X AND B = :Y" is read at 0 and 4.
// An OR, a parenthesis or a literal value breaks the pattern, and an empty condition gives nullopt
// too.
std::optional<std::vector<TUpdateShape::Assignment>> ParseKeyCondition(std::string_view where) {
  std::vector<Token> t = Tokens(where);
  auto text = [&](size_t i) { return std::string(where.substr(t[i].begin, t[i].end - t[i].begin)); };
  std::vector<TUpdateShape::Assignment> out;
  for (size_t i = 0; i < t.size(); i += 4) {
    if (i + 2 >= t.size() || t[i].kind != Token::Word || text(i + 1) != "=" || t[i + 2].kind != Token::Bind)
      return std::nullopt;
    out.push_back({text(i), text(i + 2).substr(1)});
    if (i + 3 < t.size() && !(t[i + 3].kind == Token::Word && core::SameText(text(i + 3), "AND"))) return std::nullopt;
    if (i + 3 == t.size() - 1) return std::nullopt;  // a trailing AND
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The first token is the whole name, qualifier included; an alias would be the second token and is
// ignored.
std::string TableName(std::string_view written) {
  const std::vector<Token> t = Tokens(written);
  if (t.empty()) return {};
  return core::UpperCase(written.substr(t[0].begin, t[0].end - t[0].begin));
}

// Cuts after the last dot, so "VEN.PEDIDO.NUMERO" gives "NUMERO".
std::string ColumnName(std::string_view written) {
  const size_t dot = written.rfind('.');
  return core::UpperCase(core::Trim(dot == std::string_view::npos ? written : written.substr(dot + 1)));
}

}  // namespace db
