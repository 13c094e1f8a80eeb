/*
 * Converts dates, texts and sheet names into forms a spreadsheet takes, in independent functions
 * without shared state.
 */
#include "platform/report/excel_common.h"

#include "platform/core/strings.h"

namespace report {

double ExcelSerial(double dateTime) {
  // Serial 61 is 1 March 1900 in both systems. 1 January 1900 is 2 as a TDateTime and becomes 1;
  // values below 1 pass unchanged.
  if (dateTime >= 61 || dateTime < 1) return dateTime;
  return dateTime - 1;
}

std::u16string Utf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = core::DecodeUtf8(s, i);  // a malformed byte stays as its own unit
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // U+1F600 leaves 0xF600, giving the pair D83D DE00.
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string SheetNameFor(const std::string& name) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < name.size() && chars < 31;) {
    const auto c = static_cast<unsigned char>(name[i]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (std::string("[]:*?/\\").find(name[i]) == std::string::npos) out.append(name, i, len);
    i += len;
    ++chars;
  }
  return out.empty() ? "Plan1" : out;
}

std::string LimitCellText(const std::string& s) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Index i is the first byte of the character over the limit, so no UTF-8 sequence is split.
      if (chars == kMaxCellChars) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

}  // namespace report
