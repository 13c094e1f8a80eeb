#pragma once
// The marker comments that the filter, the title-click ordering and the lookups rewrite, and the
// quoting of names and values in the statements they build.
#include <string>
#include <string_view>

#include "platform/db/stringlist.h"

namespace framework {

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";

// Index of the last line that holds the text outside literals, quoted names and other comments
// (a typed value may read as a marker), -1 when none does.
int LastLineHolding(const db::TStringList& lines, std::string_view text);
// Whether any line holds the text.
bool AnyLineHolds(const db::TStringList& lines, std::string_view text);
// Deletes the line at index and every line after it.
void DeleteFrom(db::TStringList& lines, int index);

// A quoted identifier: "NAME", inner double quotes doubled.
std::string QuotedName(std::string_view name);
// A string literal: 'TEXT', inner single quotes doubled.
std::string QuotedLiteral(std::string_view text);

// When the title-click ordering adds a WHERE marker before its ORDER BY part.
enum class WhereMarkerRule {
  WhenNoOrderByMarker,  // the query form and the record editor
  WhenNoWhereMarker,    // the list form
  Never                 // the lookup dialogs
};
// Replaces everything from the last ORDER BY marker with the marker and "ORDER BY "field"", plus
// " direction" when one is given.
void ApplyTitleOrdering(db::TStringList& sql, std::string_view field, WhereMarkerRule rule,
                        std::string_view direction = {});

}  // namespace framework
