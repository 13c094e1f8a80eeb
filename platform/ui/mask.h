#pragma once
// Edit masks of the original platform: "<mask>;<save literals: 0 or 1>;<blank character>", as in
// "99.999.999/9999-99;0;_". In the mask, 0 and 9 take a digit, # a digit or sign, L and l a letter,
// A and a a letter or digit, C and c any character (the upper-case ones are required on the
// original platform; here a field takes what was typed); > and < turn what follows upper or lower
// case and <> ends that; \ makes the next character literal; _ is a literal blank; every other
// character is a literal. "!" (blanks kept at the start) is accepted and ignored.
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(std::string_view editMask);

  bool Empty() const { return places_.empty(); }
  // The field keeps the literals with the characters typed (";1"), or only the characters (";0").
  bool SaveLiterals() const { return saveLiterals_; }
  char32_t Blank() const { return blank_; }

  // A field's text as a label shows it: the literals put in between its characters, blanks for
  // the places it leaves empty, anything beyond the mask kept at the end. "" stays "".
  std::string FormatText(std::string_view value) const;

  // What an edit shows for a text typed or pasted into it, or set from a field: each character
  // goes into the next place it fits; the mask's own literals and characters that fit no place are
  // passed over. `caret` (in characters) comes in on the text and goes out on the result.
  std::string EditText(std::string_view text, int* caret = nullptr) const;
  // The characters in the places of an edit's text (the mask's own blanks left out).
  int Filled(std::string_view editText) const;
  // What the field stores for an edit's text: "" when nothing was typed.
  std::string Value(std::string_view editText) const;

 private:
  enum class Kind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
  enum class Case { Keep, Upper, Lower };
  struct Place {
    Kind kind;
    char32_t literal;  // for Kind::Literal
    Case letterCase;
  };
  static bool Fits(const Place& p, char32_t c);
  static char32_t Cased(const Place& p, char32_t c);
  // The characters of `text` in the places they go to (0 for an empty place); `dropped` counts
  // those that went nowhere, `beforeCaret` the places filled from characters before `caret`.
  std::u32string Read(const std::u32string& text, int caret, int& beforeCaret, int& dropped) const;
  std::u32string Layout(const std::u32string& filled, char32_t blank) const;

  std::vector<Place> places_;
  bool saveLiterals_ = true;
  char32_t blank_ = U'_';
};

}  // namespace ui
