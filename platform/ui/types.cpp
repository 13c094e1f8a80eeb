/*
 * Converts the form model's packed values: system colours to plain ones, and shortcuts between
 * text and a 16-bit number. A shortcut holds the key code in its low byte and the modifiers in the
 * top three bits. Both text directions share one table of key names, so a name added there is
 * parsed and printed alike.
 */
#include "platform/ui/types.h"

#include <utility>

#include "platform/core/strings.h"

namespace ui {

// Only a high byte of 0xFF marks a system colour, so clNone and clDefault come back unchanged.
// clHighlight has low byte 13 and gives 0xD77800, which is blue 0xD7, green 0x78, red 0.
TColor ColorToRGB(TColor c) {
  if ((c & clSystemColor) != clSystemColor) return c;
  switch (c & 0xFF) {
    case 4: return 0xF0F0F0;   // menu
    case 5: return 0xFFFFFF;   // window
    case 6: return 0x646464;   // window frame
    case 7: return 0x000000;   // menu text
    case 8: return 0x000000;   // window text
    case 13: return 0xD77800;  // highlight
    case 14: return 0xFFFFFF;  // highlight text
    case 15: return 0xF0F0F0;  // button face
    case 16: return 0xA0A0A0;  // button shadow
    case 17: return 0x6D6D6D;  // gray text
    case 18: return 0x000000;  // button text
    case 23: return 0x000000;  // info text
    case 24: return 0xE1FFFF;  // info background
    default: return 0xC0C0C0;
  }
}

// The ss and sc bits differ, so each modifier is mapped by hand: VK_DELETE with ssCtrl gives 0x2E
// | 0x4000 = 0x402E. Mouse bits such as ssLeft are dropped.
TShortCut ShortCut(Word key, TShiftState shift) {
  TShortCut sc = key & 0xFF;
  if (shift & ssShift) sc |= scShift;
  if (shift & ssCtrl) sc |= scCtrl;
  if (shift & ssAlt) sc |= scAlt;
  return sc;
}

namespace {
const std::pair<const char*, Word> kKeyNames[] = {
    {"BkSp", VK_BACK}, {"Tab", VK_TAB},     {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE}, {"Space", VK_SPACE},
    {"PgUp", VK_PRIOR}, {"PgDn", VK_NEXT},  {"End", VK_END},      {"Home", VK_HOME},  {"Left", VK_LEFT},
    {"Up", VK_UP},      {"Right", VK_RIGHT}, {"Down", VK_DOWN},   {"Ins", VK_INSERT}, {"Del", VK_DELETE},
};
}  // namespace

// Strips modifier prefixes in any order, then matches the rest as a named key, a function key or a
// single letter or digit. "Ctrl+Shift+F3" collects 0x6000, then adds 112 + 3 - 1 = 0x72, giving
// 0x6072.
TShortCut TextToShortCut(std::string_view text) {
  TShortCut mods = 0;
  std::string rest(text);
  for (;;) {
    if (core::StartsText("Ctrl+", rest)) { mods |= scCtrl; rest = rest.substr(5); }
    else if (core::StartsText("Shift+", rest)) { mods |= scShift; rest = rest.substr(6); }
    else if (core::StartsText("Alt+", rest)) { mods |= scAlt; rest = rest.substr(4); }
    else break;
  }
  // Modifiers without a key are no shortcut.
  if (rest.empty()) return scNone;
  for (auto& [name, key] : kKeyNames)
    if (core::SameText(rest, name)) return mods | key;
  if ((rest[0] == 'F' || rest[0] == 'f') && rest.size() > 1) {
    int n = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') return scNone;
      n = n * 10 + (rest[i] - '0');
    }
    if (n >= 1 && n <= 12) return mods | static_cast<Word>(VK_F1 + n - 1);
    return scNone;
  }
  if (rest.size() == 1) {
    char c = rest[0];
    // Letter key codes equal the upper-case ASCII codes.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return mods | static_cast<Word>(c);
  }
  return scNone;
}

std::string ShortCutToText(TShortCut sc) {
  if (sc == scNone) return "";
  std::string out;
  if (sc & scShift) out += "Shift+";
  if (sc & scCtrl) out += "Ctrl+";
  if (sc & scAlt) out += "Alt+";
  Word key = sc & 0xFF;
  for (auto& [name, k] : kKeyNames)
    if (k == key) return out + name;
  if (key >= VK_F1 && key <= VK_F12) return out + "F" + std::to_string(key - VK_F1 + 1);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return out + static_cast<char>(key);
  // A key without a name prints as its number, a form TextToShortCut answers with scNone.
  return out + "#" + std::to_string(key);
}

}  // namespace ui
