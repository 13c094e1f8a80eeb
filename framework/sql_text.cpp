/*
 * Finds marker comments in a statement held as lines, cuts the statement at a marker and appends a
 * new ordering clause. ApplyTitleOrdering looks for the ORDER BY marker, decides on the WHERE
 * marker while the old lines are still there, and then cuts and appends. A second call finds the
 * marker the first one added, so clauses do not pile up.
 */
#include "framework/sql_text.h"

namespace framework {

// Literals and comments may span lines: the scan carries what is open from one line to the next.
int LastLineHolding(const db::TStringList& lines, std::string_view text) {
  // An empty text would make the skip after a match wrap around and hold the scan on one column
  // for good.
  if (text.empty()) return lines.Count() - 1;
  int found = -1;
  char open = 0;  // the quote of an open literal or name, '*' in a comment
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    for (size_t k = 0; k < line.size(); ++k) {
      char c = line[k];
      if (open == '*') {
        if (line.compare(k, 2, "*/") == 0) {
          open = 0;
          ++k;
        }
      } else if (open) {
        if (c == open) open = 0;  // a doubled quote closes and opens again
      } else if (line.compare(k, text.size(), text) == 0) {
        found = i;
        k += text.size() - 1;
      } else if (c == '\'' || c == '"') {
        open = c;
      } else if (line.compare(k, 2, "/*") == 0) {
        open = '*';
        ++k;
      } else if (line.compare(k, 2, "--") == 0) {
        break;
      }
    }
  }
  return found;
}

bool AnyLineHolds(const db::TStringList& lines, std::string_view text) { return LastLineHolding(lines, text) >= 0; }

void DeleteFrom(db::TStringList& lines, int index) {
  // Takes the -1 of a failed search as nothing to cut.
  if (index < 0) return;
  lines.BeginUpdate();
  while (lines.Count() > index) lines.Delete(lines.Count() - 1);
  lines.EndUpdate();
}

namespace {
std::string Quoted(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
  return out;
}
}  // namespace

std::string QuotedName(std::string_view name) { return Quoted(name, '"'); }
std::string QuotedLiteral(std::string_view text) { return Quoted(text, '\''); }

void ApplyTitleOrdering(db::TStringList& sql, std::string_view field, WhereMarkerRule rule,
                        std::string_view direction) {
  sql.BeginUpdate();
  int orderBy = LastLineHolding(sql, kOrderByMarker);
  bool addWhere = false;
  switch (rule) {
    case WhereMarkerRule::WhenNoOrderByMarker: addWhere = orderBy < 0; break;
    case WhereMarkerRule::WhenNoWhereMarker: addWhere = !AnyLineHolds(sql, kWhereMarker); break;
    case WhereMarkerRule::Never: break;
  }
  DeleteFrom(sql, orderBy);
  if (addWhere) sql.Add(kWhereMarker);
  sql.Add(kOrderByMarker);
  // Field NOME with direction DESC gives ORDER BY "NOME" DESC.
  std::string line = "ORDER BY " + QuotedName(field);
  if (!direction.empty()) line += " " + std::string(direction);
  sql.Add(line);
  sql.EndUpdate();
}

}  // namespace framework
