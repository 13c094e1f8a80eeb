#include "framework/sql_text.h"

namespace framework {

int LastLineHolding(const db::TStringList& lines, std::string_view text) {
  for (int i = lines.Count() - 1; i >= 0; --i)
    if (lines[i].find(text) != std::string::npos) return i;
  return -1;
}

bool AnyLineHolds(const db::TStringList& lines, std::string_view text) { return LastLineHolding(lines, text) >= 0; }

void DeleteFrom(db::TStringList& lines, int index) {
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
  std::string line = "ORDER BY " + QuotedName(field);
  if (!direction.empty()) line += " " + std::string(direction);
  sql.Add(line);
  sql.EndUpdate();
}

}  // namespace framework
