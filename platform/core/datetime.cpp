/*
 * Converts between calendar or clock fields and a single double that counts days. The encoders
 * check their fields first, then add a day number from the civil calendar arithmetic to a fraction
 * of 86400000 milliseconds. The decoders go the other way through splitMs, which rounds to the
 * millisecond before the day is fixed, so date and time read from one value agree with each other.
 * Nothing is stored between calls.
 */
#include "platform/core/datetime.h"

#include <cmath>

#include "platform/core/exceptions.h"

namespace core {
namespace {

// Howard Hinnant's civil calendar algorithms, shifted so that day 0 is 1899-12-30.
constexpr int64_t kUnixEpochOffset = 25569;  // 1970-01-01 as a TDateTime

// Counts years from March, so that the leap day falls at the end and January and February belong
// to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and
// 4 * 146097 + 135080 - 719468 gives 0.
int64_t daysFromCivilUnix(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is moved down by 399 first to get the
  // floor: y = -1 gives era -1 and yoe 399, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

DateParts civilFromDaysUnix(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365, or the last days of a long cycle would spill
  // into the next year. The last day of an era, 146096, becomes 146096 - 100 + 4 - 1 = 145999, and
  // yoe stays at 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp + (mp < 10 ? 3 : -9);
  // Undoes the March start: January and February go back to the following civil year.
  return DateParts{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// A TDateTime split into whole days and milliseconds of the day, rounded to the millisecond.
// Negative values keep Delphi's convention: the integer part is the day, the fraction's magnitude the time.
void splitMs(TDateTime value, int64_t& day, int64_t& ms) {
  double whole = std::trunc(value);
  double frac = std::fabs(value - whole);
  int64_t m = static_cast<int64_t>(std::llround(frac * 86400000.0));
  // Rounding may reach a full day: 0.999999999 gives 86400000 ms, which becomes the next day at 0
  // ms. Without this DecodeTime could return hour 24.
  if (m >= 86400000) {
    m -= 86400000;
    whole += value < 0 ? -1 : 1;
  }
  day = static_cast<int64_t>(whole);
  ms = m;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 gives 0, which also keeps the table index in bounds.
int DaysInAMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t DaysFromCivil(int year, int month, int day) {
  return daysFromCivilUnix(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochOffset;
}

// On failure out is left as it was. The month is tested before DaysInAMonth is asked for the last
// day.
bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  out = static_cast<double>(DaysFromCivil(year, month, day));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  out = ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + msec) / 86400000.0;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  TDateTime d = EncodeDate(year, month, day);
  TDateTime t = EncodeTime(hour, minute, second, msec);
  // Before day 0 the time is subtracted, since splitMs reads the magnitude of the fraction: day -1
  // at 06:00 is -1.25, and adding would give -0.75, which reads as day 0 at 18:00.
  return d >= 0 ? d + t : d - t;
}

DateParts DecodeDate(TDateTime value) {
  int64_t day, ms;
  splitMs(value, day, ms);
  return civilFromDaysUnix(day - kUnixEpochOffset);
}

TimeParts DecodeTime(TDateTime value) {
  int64_t day, ms;
  splitMs(value, day, ms);
  TimeParts t;
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.msec = static_cast<int>(ms % 1000);
  return t;
}

void DecodeDateTime(TDateTime value, DateParts& date, TimeParts& time) {
  date = DecodeDate(value);
  time = DecodeTime(value);
}

// Not a plain truncation: the day comes after rounding, so 0.999999999 gives 1.
TDateTime DateOf(TDateTime value) {
  int64_t day, ms;
  splitMs(value, day, ms);
  return static_cast<double>(day);
}

TDateTime TimeOf(TDateTime value) {
  int64_t day, ms;
  splitMs(value, day, ms);
  return ms / 86400000.0;
}

int YearOf(TDateTime value) { return DecodeDate(value).year; }
int MonthOf(TDateTime value) { return DecodeDate(value).month; }
int DayOf(TDateTime value) { return DecodeDate(value).day; }

// The added 7 makes up for % keeping the sign of a negative day. Day 0 gives 13 % 7 = 6, so 7; day
// 1 gives 0, so 1; day -1 gives 12 % 7 = 5, so 6, a Friday.
int DayOfWeek(TDateTime value) {
  int64_t day, ms;
  splitMs(value, day, ms);
  // 1899-12-30 was a Saturday (7).
  int64_t r = ((day % 7) + 7 + 6) % 7;
  return static_cast<int>(r) + 1;
}

// Counts in whole months and cuts the day to the target month's length: 31 January 2024 plus 1 is
// total 24289, so year 2024, month 2, day 29. A result outside the years 1 to 9999 makes
// EncodeDate throw.
TDateTime IncMonth(TDateTime value, int months) {
  DateParts d = DecodeDate(value);
  int total = d.year * 12 + (d.month - 1) + months;
  int y = total / 12, m = total % 12 + 1;
  int day = d.day > DaysInAMonth(y, m) ? DaysInAMonth(y, m) : d.day;
  return EncodeDate(y, m, day) + TimeOf(value);
}

TDateTime IncDay(TDateTime value, int days) { return value + days; }

}  // namespace core
