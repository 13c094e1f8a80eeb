/*
 * Offers trimming, case mapping, comparison, hashing, searching and conversion of UTF-8 text.
 * DecodeUtf8 and AppendUtf8 carry the functions that must see whole characters; the others work on
 * bytes, which is enough where only ASCII matters. SameText and TextHash fold the same letters,
 * 'a' to 'z', and must change together, or equal names would get different hashes.
 */
#include "platform/core/strings.h"

#include <cstdint>
#include <cstring>

namespace core {

// The caller must pass i below s.size(). The lead byte's high bits give the length, and each
// following byte adds six bits: C3 A7 gives 3, then (3 << 6) | 0x27 = 0xE7, the letter ç.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return c;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is consumed, so the byte that broke the sequence is read afresh on the
    // next call.
    if ((cc >> 6) != 2) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Counts the control characters as space too, line ends and tabs among them. Taking the byte as
// unsigned keeps UTF-8 bytes from 0x80 up out of it.
bool isSpace(unsigned char c) { return c <= ' '; }

char32_t upperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign, which sits among the small letters without being one; lowerCp
  // leaves out the multiplication sign 0xD7 likewise.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // The capital of ÿ lies outside Latin-1, but both take two bytes in UTF-8.
  if (c == 0xFF) return 0x178;
  return c;
}

char32_t lowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  return c;
}

template <class F>
std::string mapCodePoints(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    char32_t cp = DecodeUtf8(s, i);
    // One byte of 0x80 or more means DecodeUtf8 found it malformed; encoding it again would turn
    // it into two bytes.
    if (i - start == 1 && static_cast<unsigned char>(s[start]) >= 0x80) {
      out += s[start];  // keep a stray byte as it was
      continue;
    }
    AppendUtf8(f(cp), out);
  }
  return out;
}

}  // namespace

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && isSpace(static_cast<unsigned char>(s[b]))) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && isSpace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string AnsiUpperCase(std::string_view s) { return mapCodePoints(s, upperCp); }
std::string AnsiLowerCase(std::string_view s) { return mapCodePoints(s, lowerCp); }

bool SameText(std::string_view a, std::string_view b) {
  if (a == b) return true;  // names are mostly looked up as written
  // Folding ASCII letters does not change the length, so texts of different sizes cannot match.
  // Accented letters must agree exactly: "ç" and "Ç" differ.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

namespace {
// Eight bytes in ASCII capitals at once: each byte from 'a' to 'z' loses its 0x20, any other byte
// (an accented letter's too) stays as it is.
uint64_t AsciiCapitals(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  // With the top bit cleared, a byte plus at most 0x1F stays below 0x100, so no sum carries into
  // its neighbour. 'a' is 0x61 and reaches 0x80; 'z' plus 5 is 0x7F and does not, '{' does.
  const uint64_t low = w & ~kHigh;
  const uint64_t fromA = low + (0x80 - 'a') * kOnes;     // high bit: at least 'a'
  const uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;  // high bit: past 'z'
  const uint64_t small = fromA & ~pastZ & ~w & kHigh;
  // The mark 0x80 moved right by two is 0x20, the bit between small and capital letters.
  return w ^ (small >> 2);
}
}  // namespace

size_t TextHash(std::string_view text, bool ignoreAsciiCase) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  // The length goes in first, so "a" and "a" followed by a zero byte differ though their padded
  // tails are the same.
  uint64_t h = text.size() * kMul;
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t w;
    // Copied rather than read through a cast pointer, since the text may start at any address.
    std::memcpy(&w, p, 8);
    h = (h ^ (ignoreAsciiCase ? AsciiCapitals(w) : w)) * kMul;
    h ^= h >> 32;
  }
  uint64_t tail = 0;
  if (left) std::memcpy(&tail, p, left);
  h = (h ^ (ignoreAsciiCase ? AsciiCapitals(tail) : tail)) * kMul;
  return static_cast<size_t>(h ^ (h >> 29));
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

bool EndsText(std::string_view suffix, std::string_view s) {
  return s.size() >= suffix.size() && SameText(suffix, s.substr(s.size() - suffix.size()));
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, int flags) {
  // An empty needle would be found at the same position again and again, and the loop would not
  // end.
  if (from.empty()) return std::string(s);
  // The search runs in the folded copy but the pieces are cut from s, so byte positions must match
  // in both; that is why the widths are compared below.
  std::string hay = (flags & rfIgnoreCase) ? AnsiUpperCase(s) : std::string(s);
  std::string needle = (flags & rfIgnoreCase) ? AnsiUpperCase(from) : std::string(from);
  if (hay.size() != s.size() || needle.size() != from.size()) {  // case mapping changed widths: fall back
    hay = UpperCase(s);
    needle = UpperCase(from);
  }
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = hay.find(needle, pos);
    if (hit == std::string::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // Goes on after the match, so overlaps do not count: "aa" to "b" turns "aaa" into "ba".
    pos = hit + from.size();
    if (!(flags & rfReplaceAll)) break;
  }
  out.append(s.substr(pos));
  return out;
}

size_t Pos(std::string_view sub, std::string_view s) {
  size_t p = s.find(sub);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string Copy(std::string_view s, size_t index, size_t count) {
  // Index 0 is taken as 1, so index - 1 cannot wrap.
  if (index < 1) index = 1;
  if (index > s.size()) return {};
  return std::string(s.substr(index - 1, count));
}

std::string QuotedStr(std::string_view s) {
  std::string r = "'";
  for (char c : s) {
    r += c;
    if (c == '\'') r += '\'';
  }
  r += '\'';
  return r;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the last character to close the final part. There is thus at least one
  // part: "" gives one empty text, and "a,,b" gives three.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string r;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) r.append(sep);
    r.append(parts[i]);
  }
  return r;
}

std::string StringOfChar(char c, size_t count) { return std::string(count, c); }

std::string Utf8ToLatin1(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = DecodeUtf8(s, i);
    // A malformed byte decodes to itself, below 0x100, and so passes through unchanged.
    out += cp < 0x100 ? static_cast<char>(cp) : '?';
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) AppendUtf8(c, out);
  return out;
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    DecodeUtf8(s, i);
    ++n;
  }
  return n;
}

}  // namespace core
