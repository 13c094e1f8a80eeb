#pragma once
// Text helpers in the names the screens use. Texts are UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only
std::string LowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);  // also the accented Latin letters (ç, ã, é...)
std::string AnsiLowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive
// A hash of the bytes, read eight at a time. Ignoring ASCII case, 'a' to 'z' hash as 'A' to 'Z',
// so that texts SameText calls equal hash alike.
size_t TextHash(std::string_view text, bool ignoreAsciiCase = false);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);

enum ReplaceFlags { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, int flags);

// 1-based position of sub in s, 0 when absent (byte positions).
size_t Pos(std::string_view sub, std::string_view s);
// Copy(s, index, count) with a 1-based index, clipped to the text.
std::string Copy(std::string_view s, size_t index, size_t count);
std::string QuotedStr(std::string_view s);  // 'it''s'
std::vector<std::string> Split(std::string_view s, char sep);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
std::string StringOfChar(char c, size_t count);

// Single-byte (ISO-8859-1) text for the bank files and back; a character outside Latin-1 becomes '?'.
std::string Utf8ToLatin1(std::string_view s);
std::string Latin1ToUtf8(std::string_view s);
size_t Utf8Length(std::string_view s);

// One UTF-8 code point at s[i], moving i past it; a malformed byte reads as itself (one byte).
char32_t DecodeUtf8(std::string_view s, size_t& i);
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace core
