#pragma once
// What the two spreadsheet formats share: the date serials, the sheet-name and text limits.
#include <string>

namespace report {

inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;
inline constexpr size_t kMaxCellChars = 32767;

// Day serials of the spreadsheet's 1900 system from a TDateTime. They agree from March 1900 on;
// before it the spreadsheet counts a 29 February 1900 that never was.
double ExcelSerial(double dateTime);

// Sheet names hold at most 31 characters and none of []:*?/\ ; an empty name becomes "Plan1".
std::string SheetNameFor(const std::string& name);

// A cell holds at most 32767 characters; longer texts are cut there.
std::string LimitCellText(const std::string& utf8);

// UTF-8 to UTF-16 code units (invalid bytes read as Latin-1, as texts from the database may be).
std::u16string Utf16(const std::string& utf8);

}  // namespace report
