#pragma once
// Fixed-width fields of the bank files: the pictures a remittance field is written with, the
// decoding of a return field, and the checks that keep a value from being cut into another one.
#include <cstdint>
#include <string>
#include <string_view>

#include "bank_slips/currency.h"
#include "platform/core/datetime.h"

namespace cobranca::cnab {

// How a remittance field is written.
enum class Pic : uint8_t {
  X,      // text, left-aligned, blank fill
  N,      // "9": text, right-aligned, zero fill (the rightmost characters kept)
  X0,     // text, left-aligned, zero fill
  Nb,     // text, right-aligned, blank fill
  V,      // amount in cents, zero-filled
  D6,     // ddmmyy
  D8,     // ddmmyyyy
  D6Z,    // ddmmyy, zeros for no date (0)
  D8Z,    // ddmmyyyy, zeros for no date (0)
  H6,     // hhmmss
  Lit,    // the text unchanged (a constant of the layout)
  Code,   // a code the source picks from a table, written unchanged
  Blank,  // blanks
  Zero,   // zeros
};

// Extra care for fields whose cut would name another title, account or person.
enum FieldCheck : uint8_t {
  kAsIs = 0,
  kSignificant = 1,  // a "9" field: refuse to cut characters other than leading zeros
  kRegistry = 2,     // a taxpayer number: punctuation dropped first, then kSignificant
};

// Appends `text` fitted to `width` by the text rules of the bank files (upper case, accents
// folded, signs outside the allowed set blanked, cut or filled per side).
void AppendFitted(std::string& out, std::string_view text, int width, bool left, char fill);

// Appends the amount in cents with `width` digits. False, and nothing appended, when the amount is
// negative or needs more digits than the field has.
bool AppendCents(std::string& out, Currency amount, int width);

void AppendDate6(std::string& out, core::TDateTime date);
void AppendDate8(std::string& out, core::TDateTime date);
void AppendTime6(std::string& out, core::TDateTime date);

// The characters of a "9" field that the cut drops; empty when it drops nothing but zeros.
std::string SignificantCut(std::string_view text, int width);
// Raises core::Exception unless the record has exactly `length` characters.
void CheckRecordLength(const std::string& record, int length);

// A taxpayer number without its punctuation (dots, slashes, hyphens, blanks).
std::string RegistryDigits(std::string_view text);
// The same into `out`, which has room for text.size() characters; returns the count written.
size_t RegistryDigits(std::string_view text, char* out);

// One line of a return file, read by 1-based positions (a field past the end of the line is
// shorter or empty). Conversions raise core::EConvertError naming the line and positions.
class ReturnLine {
 public:
  ReturnLine(std::string_view line, int lineNumber) : line_(line), number_(lineNumber) {}

  std::string_view Raw(int pos, int width) const;
  // The field as UTF-8 text; `trimmed` drops blanks at both ends.
  std::string Text(int pos, int width, bool trimmed = false) const;
  // An amount field: the digits are cents. `trimmed` allows blanks around the digits.
  Currency Amount(int pos, int width, bool trimmed = false) const;
  int Integer(int pos, int width, bool trimmed = false) const;
  // "ddmmyy" (years above 69 are 19yy, the others 20yy) and "ddmmyyyy". All zeros or all blanks
  // are no date (0); anything else that is not a valid date raises.
  core::TDateTime Date6(int pos, int width = 6) const;
  core::TDateTime Date8(int pos, int width = 8) const;

  size_t Length() const { return line_.size(); }
  int Number() const { return number_; }

 private:
  [[noreturn]] void Invalid(const char* what, int pos, int width) const;
  core::TDateTime Date(int pos, int width, bool fourDigitYear) const;

  std::string_view line_;
  int number_;
};

}  // namespace cobranca::cnab
