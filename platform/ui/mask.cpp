/*
 * Parses an edit mask into a list of places and fits text to it. A place is either a literal or a
 * class of accepted characters with a letter case. Read sorts loose text into the places and
 * Layout writes them out again with the gaps filled; FormatText and EditText both work through
 * this pair. Filled and Value instead expect text already laid out, where character j belongs to
 * place j. Positions count decoded characters, not UTF-8 bytes.
 */
#include "platform/ui/mask.h"

#include <algorithm>
#include <cwctype>

#include "platform/ui/utf.h"

namespace ui {

TEditMask::TEditMask(std::string_view editMask) {
  const std::u32string m = utf::Decode(editMask);
  // The mask runs to the first ';' that is not escaped; then the two switches.
  size_t end = 0;
  while (end < m.size() && m[end] != U';') end += m[end] == U'\\' ? 2 : 1;
  // An escape steps by two, so a mask ending in a lone backslash overshoots: for two characters,
  // the second a backslash, end reaches 3 and is cut back to 2.
  end = std::min(end, m.size());
  if (end < m.size()) {
    // For "00/00;0;*" end is 5 and the second ';' is at 7, so the text between is "0" (literals
    // are not saved) and the blank is '*'. A switch that is left out keeps its default.
    const size_t second = m.find(U';', end + 1);
    const std::u32string save = m.substr(end + 1, second == std::u32string::npos ? std::u32string::npos : second - end - 1);
    saveLiterals_ = save != U"0";
    if (second != std::u32string::npos && second + 1 < m.size()) blank_ = m[second + 1];
  }
  // The case holds for the places that follow, until another case mark changes it.
  Case letterCase = Case::Keep;
  for (size_t i = 0; i < end; ++i) {
    const char32_t c = m[i];
    Kind kind = Kind::Literal;
    char32_t literal = c;
    switch (c) {
      case U'\\':
        // The escaped character becomes a literal even if it is a mask code. A backslash with
        // nothing after it adds no place.
        if (++i < end) literal = m[i];
        else continue;
        break;
      case U'<':
        if (i + 1 < end && m[i + 1] == U'>') {
          ++i;
          letterCase = Case::Keep;
        } else {
          letterCase = Case::Lower;
        }
        continue;
      case U'>': letterCase = Case::Upper; continue;
      case U'!': continue;
      // Both codes give the same kind, as do the upper and lower forms of the letter codes below,
      // so a place does not remember which one was written.
      case U'0': case U'9': kind = Kind::Digit; break;
      case U'#': kind = Kind::DigitOrSign; break;
      case U'L': case U'l': kind = Kind::Letter; break;
      case U'A': case U'a': kind = Kind::LetterOrDigit; break;
      case U'C': case U'c': kind = Kind::Any; break;
      case U'_': literal = U' '; break;
      default: break;
    }
    places_.push_back({kind, literal, letterCase});
  }
}

bool TEditMask::Fits(const Place& p, char32_t c) {
  const bool digit = c >= U'0' && c <= U'9';
  // Accented letters of Portuguese are letters.
  const bool letter = c >= 0xC0 ? c != 0xD7 && c != 0xF7 : std::iswalpha(static_cast<wint_t>(c)) != 0;
  switch (p.kind) {
    case Kind::Digit: return digit;
    case Kind::DigitOrSign: return digit || c == U'+' || c == U'-';
    case Kind::Letter: return letter;
    case Kind::LetterOrDigit: return letter || digit;
    case Kind::Any: return c >= 32;
    // Read matches literals itself, so a literal place never takes a typed character here.
    case Kind::Literal: return false;
  }
  return false;
}

char32_t TEditMask::Cased(const Place& p, char32_t c) {
  if (p.letterCase == Case::Keep) return c;
  // ASCII and the Latin-1 accented letters of Portuguese.
  if (c < 0x80)
    return static_cast<char32_t>(p.letterCase == Case::Upper ? std::towupper(static_cast<wint_t>(c))
                                                             : std::towlower(static_cast<wint_t>(c)));
  // In this range upper and lower case lie 0x20 apart: 0xE9 (é) becomes 0xC9 (É). The excluded
  // codes are the two arithmetic signs and ß, which have no partner at that distance.
  if (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7 && c != 0xDF) {
    const bool upper = c < 0xE0;
    if (p.letterCase == Case::Upper && !upper) return c - 0x20;
    if (p.letterCase == Case::Lower && upper) return c + 0x20;
  }
  return c;
}

std::u32string TEditMask::Read(const std::u32string& text, int caret, int& beforeCaret, int& dropped) const {
  // One slot per place; 0 marks a place not filled, and literals stay 0 as well.
  std::u32string filled(places_.size(), 0);
  size_t place = 0;
  beforeCaret = dropped = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (place < places_.size() && places_[place].kind == Kind::Literal && places_[place].literal == c) {
      ++place;  // the literal typed where it stands
      continue;
    }
    // Literals may be left out of the text: with "00/00" and "1234", the '3' finds the '/' at
    // place 2, skips it and lands in place 3. The skip is kept only if the character fits.
    size_t q = place;
    while (q < places_.size() && places_[q].kind == Kind::Literal) ++q;
    if (q < places_.size() && Fits(places_[q], c)) {
      filled[q] = Cased(places_[q], c);
      place = q + 1;
      // The caret goes just after the last accepted character that stood before it. In that
      // example a caret of 3 becomes 4, because the '3' moved one place to the right.
      if (static_cast<int>(i) < caret) beforeCaret = static_cast<int>(q) + 1;
      continue;
    }
    // The mask's blanks and literals are its own; anything else typed went nowhere.
    bool own = c == blank_;
    for (const Place& p : places_) own = own || (p.kind == Kind::Literal && p.literal == c);
    if (!own) ++dropped;
  }
  return filled;
}

// Needs one entry in filled for each place, as Read returns it.
std::u32string TEditMask::Layout(const std::u32string& filled, char32_t blank) const {
  std::u32string out;
  for (size_t j = 0; j < places_.size(); ++j)
    out += places_[j].kind == Kind::Literal ? places_[j].literal : filled[j] ? filled[j] : blank;
  return out;
}

std::string TEditMask::FormatText(std::string_view value) const {
  // An empty value stays empty instead of showing the bare literals.
  if (value.empty() || places_.empty()) return std::string(value);
  const std::u32string text = utf::Decode(value);
  int beforeCaret = 0, dropped = 0;
  const std::u32string filled = Read(text, 0, beforeCaret, dropped);
  // A value the mask cannot hold is shown as it is, never in part.
  if (dropped > 0) return std::string(value);
  // Gaps are shown as spaces here, not as the blank used while editing: "12" under "00/00" gives
  // "12/" and two spaces.
  return utf::Encode(Layout(filled, U' '));
}

std::string TEditMask::EditText(std::string_view text, int* caret) const {
  if (places_.empty()) return std::string(text);
  int beforeCaret = 0, dropped = 0;
  // Characters that do not fit simply vanish while editing, so the dropped count is not looked at.
  // Without a caret, 0 stands in and the position found is not used.
  const std::u32string filled = Read(utf::Decode(text), caret ? *caret : 0, beforeCaret, dropped);
  if (caret) *caret = beforeCaret;
  return utf::Encode(Layout(filled, blank_));
}

int TEditMask::Filled(std::string_view editText) const {
  const std::u32string t = utf::Decode(editText);
  int n = 0;
  // A typed character equal to the blank cannot be told from a gap and is not counted.
  for (size_t j = 0; j < places_.size() && j < t.size(); ++j)
    if (places_[j].kind != Kind::Literal && t[j] != blank_) ++n;
  return n;
}

std::string TEditMask::Value(std::string_view editText) const {
  if (places_.empty()) return std::string(editText);
  const std::u32string t = utf::Decode(editText);
  // Up to the last place typed: the literals after it belong to no character.
  size_t end = 0;
  // With blank '_', "12/__" under "00/00" gives end 2, so the value is "12" without the slash. If
  // nothing is typed, end stays 0 and the value is empty.
  for (size_t j = 0; j < places_.size() && j < t.size(); ++j)
    if (places_[j].kind != Kind::Literal && t[j] != blank_) end = j + 1;
  std::u32string v;
  // Gaps before the last typed place become spaces when literals are saved, which keeps later
  // characters in position: "1_/34" gives "1 /34". Otherwise gaps and literals both drop out,
  // giving "134".
  for (size_t j = 0; j < end; ++j) {
    if (places_[j].kind == Kind::Literal) {
      if (saveLiterals_) v += t[j];
    } else if (t[j] != blank_) {
      v += t[j];
    } else if (saveLiterals_) {
      v += U' ';
    }
  }
  return utf::Encode(v);
}

}  // namespace ui
