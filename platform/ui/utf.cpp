/*
 * Turns UTF-8 bytes into one code point per element and back, so that text positions can be
 * counted in code points; encoding is left to core::AppendUtf8.
 */
#include "platform/ui/utf.h"

#include "platform/core/strings.h"

namespace ui::utf {

std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0 && i + 3 < s.size() + 0) { cp = c & 0x07; len = 4; }
    else if (c >= 0xE0) { cp = c & 0x0F; len = 3; }
    else if (c >= 0xC0) { cp = c & 0x1F; len = 2; }
    if (i + len > s.size()) len = 1, cp = c;
    // Each continuation byte adds six bits: C3 A3 starts as 3 and becomes (3 << 6) | 0x23 = 0xE3.
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string Encode(char32_t c) {
  std::string out;
  core::AppendUtf8(c, out);
  return out;
}

std::string Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) core::AppendUtf8(c, out);
  return out;
}

}  // namespace ui::utf
