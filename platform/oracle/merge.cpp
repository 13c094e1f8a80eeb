// MERGE, which the engine lacks, as the two statements it stands for.
#include <string>
#include <vector>

#include "platform/oracle/sql_tokens.h"
#include "platform/oracle/translator.h"

namespace oracle::sql {

// Walks the significant tokens once with the cursor p, collecting target, source and ON condition,
// then builds the text of an UPDATE ... FROM for the WHEN MATCHED branch and of an INSERT ...
// SELECT for the WHEN NOT MATCHED one. The small lambdas share p and n; some move p themselves,
// while others only return the position to go on from. A shape it does not know gives an empty
// vector, never half of the pair.
std::vector<std::string> MergeStatements(std::string_view text) {
  auto toks = Tokenize(text);
  std::vector<size_t> sig;
  // Semicolons are left out, so that a closing one does not fail the test at the end that every
  // token was used.
  for (size_t i = 0; i < toks.size(); ++i)
    if (toks[i].Significant() && !toks[i].IsOp(";")) sig.push_back(i);
  size_t p = 0, n = sig.size();
  auto T = [&](size_t k) -> const Token& { return toks[sig[k]]; };
  auto at = [&](std::string_view w) { return p < n && T(p).Is(w); };
  // The empty range has to be caught first: with to at 0, to - 1 would wrap around.
  auto span = [&](size_t from, size_t to) {  // significant positions [from, to), as written
    return from >= to ? std::string() : Join(toks, sig[from], sig[to - 1] + 1);
  };
  // A parenthesised group starting at p; returns the position after its ')'.
  auto group = [&](size_t from) {
    int depth = 0;
    for (size_t k = from; k < n; ++k) {
      if (T(k).IsOp("(")) ++depth;
      if (T(k).IsOp(")") && --depth == 0) return k + 1;
    }
    // n + 1 means the group is never closed. A group that closes on the last token returns n, so
    // callers test for > n.
    return n + 1;
  };
  auto name = [&]() {  // a dotted name
    size_t from = p;
    while (p < n && (T(p).kind == Tok::Ident || T(p).kind == Tok::QIdent)) {
      ++p;
      if (p < n && T(p).IsOp(".")) ++p;
      else break;
    }
    return span(from, p);
  };
  // The words passed in are the keywords that may follow: in "INTO T USING S" the word USING must
  // not be eaten as the alias of T.
  auto alias = [&](std::initializer_list<std::string_view> notAlias) {
    if (p >= n || T(p).kind != Tok::Ident) return std::string();
    for (auto w : notAlias)
      if (T(p).Is(w)) return std::string();
    return T(p++).text;
  };
  // Until the next WHEN at depth 0 (or the end).
  auto untilWhen = [&](size_t from) {
    // WHERE and DELETE stop it too, as they end a SET list. Those within parentheses are passed
    // over, so SET A = (SELECT B FROM C WHERE D = 1) stays whole.
    int depth = 0;
    size_t k = from;
    for (; k < n; ++k) {
      if (T(k).IsOp("(")) ++depth;
      if (T(k).IsOp(")")) --depth;
      if (depth == 0 && (T(k).Is("WHEN") || T(k).Is("WHERE") || T(k).Is("DELETE"))) break;
    }
    return k;
  };
  // Column lists and SET targets name the target's columns without a qualifier.
  auto unqualified = [&](size_t from, size_t to, bool assignments) {
    std::string out;
    int depth = 0;
    bool itemStart = true;
    for (size_t k = from; k < to; ++k) {
      const Token& t = T(k);
      // In a SET list the qualifier goes only from the name before the "=", so "T.A = S.B, T.C =
      // 1" gives "A = S . B , C = 1": the S on the right is still needed.
      if (itemStart && depth == 0 && k + 2 < to && t.kind == Tok::Ident && T(k + 1).IsOp(".") &&
          (T(k + 2).kind == Tok::Ident || T(k + 2).kind == Tok::QIdent) && (!assignments || (k + 3 < to && T(k + 3).IsOp("=")))) {
        k += 1;  // drop "alias."
        itemStart = false;
        continue;
      }
      itemStart = false;
      if (t.IsOp("(")) ++depth;
      if (t.IsOp(")")) --depth;
      if (depth == 0 && t.IsOp(",")) itemStart = true;
      out += (out.empty() ? "" : " ") + t.text;
    }
    return out;
  };

  if (!at("MERGE")) return {};
  ++p;
  if (!at("INTO")) return {};
  ++p;
  std::string target = name();
  std::string targetAlias = alias({"USING"});
  if (!at("USING")) return {};
  ++p;
  std::string source;
  if (p < n && T(p).IsOp("(")) {
    size_t e = group(p);
    if (e > n) return {};
    source = span(p, e);
    p = e;
  } else {
    source = name();
  }
  std::string sourceAlias = alias({"ON"});
  // The condition keeps its parentheses, so an OR inside it cannot take in the AND added after it
  // below.
  if (!at("ON") || p + 1 >= n || !T(p + 1).IsOp("(")) return {};
  ++p;
  size_t ce = group(p);
  if (ce > n) return {};
  std::string cond = span(p, ce);
  p = ce;
  std::string update, insert;
  while (at("WHEN")) {
    ++p;
    bool notMatched = at("NOT");
    if (notMatched) ++p;
    if (!at("MATCHED")) return {};
    ++p;
    if (!at("THEN")) return {};
    ++p;
    if (!notMatched) {
      if (!at("UPDATE") || p + 1 >= n || !T(p + 1).Is("SET")) return {};
      p += 2;
      size_t e = untilWhen(p);
      std::string sets = unqualified(p, e, true);
      p = e;
      std::string where;
      if (at("WHERE")) {
        ++p;
        size_t we = untilWhen(p);
        where = span(p, we);
        p = we;
      }
      if (at("DELETE")) return {};  // not used; let the engine refuse it
      update = "UPDATE " + target + (targetAlias.empty() ? "" : " " + targetAlias) + " SET " + sets + " FROM " +
               source + (sourceAlias.empty() ? "" : " " + sourceAlias) + " WHERE " + cond +
               (where.empty() ? "" : " AND (" + where + ")");
    } else {
      if (!at("INSERT")) return {};
      ++p;
      std::string cols;
      // The column list may be missing; cols then stays empty and the INSERT names no columns.
      if (p < n && T(p).IsOp("(")) {
        size_t e = group(p);
        if (e > n) return {};
        cols = "(" + unqualified(p + 1, e - 1, false) + ")";
        p = e;
      }
      if (!at("VALUES") || p + 1 >= n || !T(p + 1).IsOp("(")) return {};
      ++p;
      size_t e = group(p);
      if (e > n) return {};
      std::string values = span(p + 1, e - 1);
      p = e;
      std::string where;
      if (at("WHERE")) {
        ++p;
        size_t we = untilWhen(p);
        where = span(p, we);
        p = we;
      }
      // NOT EXISTS over the same condition picks the source rows that have no match. The branch's
      // own WHERE is put in parentheses for the sake of any OR in it.
      insert = "INSERT INTO " + target + " " + cols + " SELECT " + values + " FROM " + source +
               (sourceAlias.empty() ? "" : " " + sourceAlias) + " WHERE NOT EXISTS (SELECT 1 FROM " + target +
               (targetAlias.empty() ? "" : " " + targetAlias) + " WHERE " + cond + ")" +
               (where.empty() ? "" : " AND (" + where + ")");
    }
  }
  if (p != n || (update.empty() && insert.empty())) return {};
  std::vector<std::string> out;
  // The UPDATE comes first whichever branch was written first; run after the INSERT, it would also
  // match the rows just added.
  if (!update.empty()) out.push_back(update);
  if (!insert.empty()) out.push_back(insert);
  return out;
}

}  // namespace oracle::sql
