/*
 * Finds one member by name in a reply's JSON text and maps payment status names to numeric codes.
 * The text is reduced to ASCII, parsed, then searched depth first with names compared in upper
 * case. Every failure on that path ends as an empty text, so a caller cannot tell a broken reply
 * from an absent member.
 */
#include "checkout/json_fields.h"

#include <optional>

#include "platform/core/strings.h"
#include "platform/net/json.h"

namespace checkout {

namespace {

// Every character outside ASCII (a whole UTF-8 sequence) becomes "?".
std::string ToAscii(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte tells how many bytes the character takes: C3 83 is skipped as two and leaves
    // one "?". A stray continuation byte counts as one, and a sequence cut off at the end just
    // ends the loop.
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out += '?';
    i += length;
  }
  return out;
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

struct SearchFailed {};

// The first member named `name` of the object (objects searched inside before the next member,
// arrays in their first element only); nothing when none matched.
std::optional<std::string> ProcuraCampoJson(const net::Json& object, const std::string& name) {
  for (const auto& [key, value] : object.items()) {
    const net::Json* inner = &value;
    if (value.is_array()) {
      // This gives up the whole search, not just this member: with {"a":[1],"b":"5"}, looking for
      // "b" yields an empty text.
      if (value.empty() || !value.front().is_object()) throw SearchFailed{};
      inner = &value.front();
    }
    // Only the inside of an object is searched; its own key is never compared, so a name matches
    // plain values alone.
    if (inner->is_object()) {
      std::optional<std::string> found = ProcuraCampoJson(*inner, name);
      if (found && !found->empty()) return found;
      continue;  // an empty match goes on after the object
    }
    if (UpperAscii(core::Trim(key)) == name) return net::Text(value);
  }
  return std::nullopt;
}

}  // namespace

std::string CampoJsonString(const std::string& json, const std::string& value) {
  try {
    net::Json root = net::Json::parse(ToAscii(json));
    if (!root.is_object()) return {};
    return ProcuraCampoJson(root, UpperAscii(value)).value_or("");
  } catch (...) {
    return {};
  }
}

// Portuguese and English names share codes: "Paid" is upper-cased to "PAID" and gives 2, as "PAGO"
// does.
int CodigoStatus(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } codes[] = {{"PENDENTE", 1},       {"PENDING", 1},      {"PAGO", 2},          {"PAID", 2},
               {"NEGADO", 3},         {"DENIED", 3},       {"EXPIRADO", 4},      {"EXPIRED", 4},
               {"CANCELADO", 5},      {"CANCELED", 5},     {"ANULADO", 5},       {"VOIDED", 5},
               {"NÃO FINALIZADO", 6}, {"NOT FINISHED", 6}, {"AUTORIZADO", 7},    {"AUTHORIZED", 7},
               {"CHARGEBACK", 8}};
  const std::string upper = UpperAscii(name);
  for (const auto& c : codes)
    if (upper == c.name) return c.code;
  return 0;
}

}  // namespace checkout
