/*
 * Checks names before they are spliced into SQL text: the predicates judge a name or a list, and
 * the Checked functions trim first, then return the trimmed text or raise.
 */
#include "spine/identifiers.h"

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace spine {

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#';
}

[[noreturn]] void Refuse(std::string_view name) {
  throw core::Exception("Nome inválido no comando SQL: " + std::string(name));
}

}  // namespace

bool IsPlainIdentifier(std::string_view name) {
  if (name.empty()) return false;
  int dots = 0;
  size_t partLength = 0;
  for (char c : name) {
    if (c == '.') {
      // A second dot, or a dot with nothing before it, fails at once: "A.B.C" and ".A" are
      // refused.
      if (++dots > 1 || partLength == 0) return false;
      partLength = 0;
    } else if (IsNameChar(c)) {
      ++partLength;
    } else {
      return false;
    }
  }
  // Catches a trailing dot: after "A." the count is still 0.
  return partLength > 0;
}

bool IsIdentifierList(std::string_view names) {
  for (const std::string& part : core::Split(names, ','))
    if (!IsPlainIdentifier(core::Trim(part))) return false;
  return true;
}

std::string CheckedIdentifier(std::string_view name) {
  std::string trimmed = core::Trim(name);
  if (!IsPlainIdentifier(trimmed)) Refuse(name);
  return trimmed;
}

std::string CheckedIdentifierList(std::string_view names) {
  std::string trimmed = core::Trim(names);
  if (!IsIdentifierList(trimmed)) Refuse(names);
  return trimmed;
}

}  // namespace spine
