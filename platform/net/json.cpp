/*
 * Turns text from outside services into JSON values, whole numbers and times, and raises
 * core::EConvertError when the text does not fit. The readers build on each other: ParseJsonObject
 * on ParseJson, Member on FindMember, while WholeNumber quotes a bad value through Text and Dump.
 * Times are TDateTime day counts. ParseIso8601 and FormatIso8601Utc deal in UTC, so local times go
 * through UtcToLocal and LocalToUtc, which follow the process time zone.
 */
#include "platform/net/json.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>

namespace net {

Json ParseJson(std::string_view text, std::string_view what) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The parser counts bytes from 1 and the end of input as one more, so a position past the size
    // means the text stopped early: the 5 bytes {"a": fail at 6 and are reported as cut after 5.
    const std::string where = e.byte > text.size() ? "cortado após o caractere " + std::to_string(text.size())
                                                    : "erro no caractere " + std::to_string(e.byte);
    throw core::EConvertError(std::string(what) + " não é um JSON válido (" + where + ")");
  } catch (const Json::exception&) {
    throw core::EConvertError(std::string(what) + " não é um JSON válido");
  }
}

Json ParseJsonObject(std::string_view text, std::string_view what) {
  Json value = ParseJson(text, what);
  if (!value.is_object()) throw core::EConvertError(std::string(what) + " não é um objeto JSON");
  return value;
}

const Json* FindMember(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(name));
  // The pointer leads into object, so it lasts only while object lives and gains or loses no
  // members. A member holding null still gives a pointer.
  return it == object.end() ? nullptr : &*it;
}

const Json& Member(const Json& object, std::string_view name) {
  const Json* value = FindMember(object, name);
  if (!value) throw core::EConvertError("Campo '" + std::string(name) + "' não encontrado");
  return *value;
}

int64_t WholeNumber(const Json& value, std::string_view name) {
  auto bad = [&] {
    return core::EConvertError("'" + Text(value).substr(0, 40) + "' não é um número inteiro válido para '" +
                               std::string(name) + "'");
  };
  if (value.is_number_integer()) {
    // An unsigned value above 9223372036854775807 would not fit the int64_t read below.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
      throw bad();
    return value.get<int64_t>();
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    // Up to 9e15, just under 2^53, a double holds each whole number exactly. 1e3 passes as 1000
    // and 2.5 fails; NaN fails the floor test, infinity the size test.
    if (std::floor(d) != d || std::fabs(d) > 9e15) throw bad();
    return static_cast<int64_t>(d);
  }
  if (!value.is_string()) throw bad();
  const std::string& s = value.get_ref<const std::string&>();
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  // Eighteen digits cannot overflow int64_t, so the loop needs no check; leading zeros count too.
  // An empty text or a lone sign stops here, which keeps s[0] valid at the end.
  if (i == s.size() || s.size() - i > 18) throw bad();
  int64_t n = 0;
  for (size_t k = i; k < s.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) throw bad();
    n = n * 10 + (s[k] - '0');
  }
  return s[0] == '-' ? -n : n;
}

std::string Text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return Dump(value);
}

// The library's default handler throws on bytes that are not UTF-8, which would break the error
// messages built from this text.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {

const double kSecondsPerDay = 86400.0;
// 1970-01-01 as a TDateTime.
const double kUnixEpoch = 25569.0;

// Reads `count` digits at `pos`; false when they are not there.
bool Digits(std::string_view s, size_t& pos, int count, int& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (int i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

core::TDateTime ParseIso8601(std::string_view s, std::string_view name) {
  auto bad = [&] {
    return core::EConvertError("'" + std::string(s.substr(0, 40)) + "' não é uma data ISO 8601 válida para '" +
                               std::string(name) + "'");
  };
  size_t p = 0;
  int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
  if (!Digits(s, p, 4, y) || !Expect(s, p, '-') || !Digits(s, p, 2, mo) || !Expect(s, p, '-') || !Digits(s, p, 2, d))
    throw bad();
  if (p < s.size() && (s[p] == 'T' || s[p] == 't' || s[p] == ' ')) {
    ++p;
    if (!Digits(s, p, 2, h) || !Expect(s, p, ':') || !Digits(s, p, 2, mi)) throw bad();
    // The comma steps over ':' before the digits are read, so "10:30:" fails while "10:30" leaves
    // the seconds at 0.
    if (p < s.size() && s[p] == ':' && (++p, !Digits(s, p, 2, sec))) throw bad();
    if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
      ++p;
      size_t start = p;
      double frac = 0, scale = 0.1;
      while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
        frac += (s[p] - '0') * scale;
        scale /= 10;
        ++p;
      }
      if (p == start) throw bad();
      ms = static_cast<int>(std::lround(frac * 1000));
      // A fraction such as .9996 rounds to 1000; holding it at 999 keeps the time within its
      // second.
      if (ms == 1000) ms = 999;
    }
  }
  int offsetMinutes = 0;
  if (p < s.size()) {
    if (s[p] == 'Z' || s[p] == 'z') {
      ++p;
    } else if (s[p] == '+' || s[p] == '-') {
      int sign = s[p] == '-' ? -1 : 1;
      ++p;
      int oh, om = 0;
      if (!Digits(s, p, 2, oh)) throw bad();
      if (p < s.size() && s[p] == ':') ++p;
      if (p < s.size() && !Digits(s, p, 2, om)) throw bad();
      offsetMinutes = sign * (oh * 60 + om);
    }
  }
  if (p != s.size()) throw bad();
  core::TDateTime date, time;
  if (!core::TryEncodeDate(y, mo, d, date) || !core::TryEncodeTime(h, mi, sec, ms, time)) throw bad();
  // The offset is taken away to reach UTC: 10:30 at -03:00 has offsetMinutes -180 and becomes
  // 13:30.
  return date + time - offsetMinutes / 1440.0;
}

std::string FormatIso8601Utc(core::TDateTime utc) {
  core::DateParts d;
  core::TimeParts t;
  core::DecodeDateTime(utc, d, t);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year, d.month, d.day, t.hour, t.minute,
                t.second, t.msec);
  return buf;
}

core::TDateTime UtcToLocal(core::TDateTime utc) {
  // Rounding to the nearest second keeps a tiny floating-point shortfall from picking the second
  // before. The result only looks up the offset; utc itself keeps its milliseconds.
  double seconds = std::floor((utc - kUnixEpoch) * kSecondsPerDay + 0.5);
  std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&whole, &local);
  return utc + local.tm_gmtoff / kSecondsPerDay;
}

core::TDateTime LocalToUtc(core::TDateTime local) {
  core::DateParts d;
  core::TimeParts t;
  core::DecodeDateTime(local, d, t);
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // With -1 mktime works out whether daylight saving holds on that date; 0 would read summer times
  // as standard time.
  tm.tm_isdst = -1;
  std::time_t whole = std::mktime(&tm);
  std::tm back{};
  localtime_r(&whole, &back);
  // Subtracting from local, not converting whole back, keeps the milliseconds that tm cannot
  // carry.
  return local - back.tm_gmtoff / kSecondsPerDay;
}

}  // namespace net
