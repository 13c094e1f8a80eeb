/*
 * A single left-to-right pass cuts the text into tokens, each branch taking the longest piece that
 * starts at the current byte. Spaces and comments become tokens too, so joining the full list
 * gives the source back byte for byte, apart from the PL/SQL "::=" escape, which is shortened.
 * Nothing is rejected: an unclosed literal or comment runs to the end of the text, and a byte no
 * branch knows becomes a one-character operator.
 */
#include "platform/oracle/sql_tokens.h"

#include <cctype>

namespace oracle::sql {

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name stays in one token instead of splitting
// inside a character.
bool IdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IdentPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view s, bool plsql) {
  std::vector<Token> out;
  size_t i = 0, n = s.size();
  auto push = [&](Tok k, size_t from, size_t to) {
    Token t;
    t.kind = k;
    t.text = std::string(s.substr(from, to - from));
    t.pos = from;
    out.push_back(std::move(t));
    // The pointer is good only until the next push, which may move the vector's storage.
    return &out.back();
  };
  while (i < n) {
    unsigned char c = s[i];
    size_t start = i;
    if (std::isspace(c)) {
      while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      push(Tok::Space, start, i);
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      push(Tok::Comment, start, i);
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
      push(Tok::Comment, start, i);
    } else if (c == '\'') {
      ++i;
      while (i < n) {
        if (s[i] == '\'') {
          // A doubled quote is part of the literal: 'it''s' is one token, not two.
          if (i + 1 < n && s[i + 1] == '\'') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      push(Tok::String, start, i);
    } else if (c == '"') {
      ++i;
      while (i < n) {
        if (s[i] == '"') {
          if (i + 1 < n && s[i + 1] == '"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      Token* t = push(Tok::QIdent, start, i);
      std::string name;
      // Starts past the opening quote and stops before the last character; each doubled quote is
      // kept once, so "a""b" gives a"b. Case is kept, unlike for plain identifiers.
      for (size_t k = 1; k + 1 < t->text.size(); ++k) {
        name += t->text[k];
        if (t->text[k] == '"') ++k;
      }
      t->upper = name;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
                                !(i > 0 && s[i - 1] == '.'))) {  // 1..4 is a range
      while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      // In 1..4 the number stops at 1, both dots become operators, and 4 is a number of its own.
      if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        // Looks ahead before consuming the e: without a digit after it, as in 1else, the number
        // ends at 1 and else is read as a word.
        size_t k = i + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
          i = k;
          while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
      }
      push(Tok::Number, start, i);
    } else if (IdentStart(c)) {
      while (i < n && IdentPart(static_cast<unsigned char>(s[i]))) ++i;
      Token* t = push(Tok::Ident, start, i);
      t->upper = Upper(t->text);
    } else if (c == ':' && plsql && s.substr(i, 3) == "::=") {
      i += 3;
      Token* t = push(Tok::Op, start, i);
      // The text is now one character shorter than its source, so pos plus the text's length falls
      // short of the token's end.
      t->text = ":=";
    } else if (c == ':' && i + 1 < n && s[i + 1] == '"') {
      // A quoted bind name: what stands between the quotes, a doubled quote read as one.
      std::string name;
      i += 2;
      while (i < n && !(s[i] == '"' && !(i + 1 < n && s[i + 1] == '"'))) {
        name += s[i];
        i += s[i] == '"' ? 2 : 1;
      }
      if (i < n) ++i;
      Token* t = push(Tok::Bind, start, i);
      t->upper = Upper(name);
    } else if (c == ':' && i + 1 < n && (IdentPart(static_cast<unsigned char>(s[i + 1])))) {
      ++i;
      while (i < n && IdentPart(static_cast<unsigned char>(s[i]))) ++i;
      Token* t = push(Tok::Bind, start, i);
      t->upper = Upper(t->text.substr(1));
    } else {
      // Pairs are tried before single characters, or <= would come out as two operators.
      static const char* two[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>", "^="};
      bool matched = false;
      for (const char* op : two) {
        if (s.substr(i, 2) == op) {
          i += 2;
          push(Tok::Op, start, i);
          matched = true;
          break;
        }
      }
      if (!matched) {
        ++i;
        push(Tok::Op, start, i);
      }
    }
  }
  return out;
}

std::string Join(const std::vector<Token>& tokens, size_t from, size_t to) {
  std::string out;
  // Lets the default npos mean "to the last token".
  if (to > tokens.size()) to = tokens.size();
  for (size_t i = from; i < to; ++i) out += tokens[i].text;
  return out;
}

}  // namespace oracle::sql
