#pragma once
// The Brazilian text forms of numbers and dates, as the original platform's run-time library
// wrote and read them. Nothing here depends on the machine's locale.
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/strings.h"

namespace core {

struct FormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
};

// The process-wide settings (the library sets the short date format at start-up).
FormatSettings& DefaultFormatSettings();

// Up to 15 significant digits, no trailing zeros, no grouping; "1E15", "1,5E-5" at the extremes.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const FormatSettings& fs);
// Delphi's pattern language: 0 # . , E+ E- 'literal' "literal" and up to three sections pos;neg;zero.
std::string FormatFloat(const std::string& pattern, double value);
std::string FormatFloat(const std::string& pattern, double value, const FormatSettings& fs);
std::string IntToStr(int64_t value);

double StrToFloat(const std::string& text);  // raises EConvertError
bool TryStrToFloat(const std::string& text, double& out);
bool TryStrToFloat(const std::string& text, double& out, const FormatSettings& fs);
double StrToFloatDef(const std::string& text, double def);
int StrToInt(const std::string& text);  // raises EConvertError
bool TryStrToInt(const std::string& text, int& out);
bool TryStrToInt64(const std::string& text, int64_t& out);
int StrToIntDef(const std::string& text, int def);

std::string FormatDateTime(const std::string& format, TDateTime value);
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
// The date, plus " hh:nn:ss" when the time is not midnight.
std::string DateTimeToStr(TDateTime value);
TDateTime StrToDate(const std::string& text);  // raises EConvertError
bool TryStrToDate(const std::string& text, TDateTime& out);
TDateTime StrToDateTime(const std::string& text);
bool TryStrToDateTime(const std::string& text, TDateTime& out);

// Decimal rounding on the 15-digit decimal form of the value, never on the binary double:
// 12.3456 truncated to 4 decimals is 12.3456, 2.675 rounded to 2 is 2.68.
double RoundHalfAwayFromZero(double value, int decimals);
double RoundHalfEven(double value, int decimals);
double TruncDecimals(double value, int decimals);

}  // namespace core
