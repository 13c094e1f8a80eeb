/*
 * Supplies the process's current time through one shared, replaceable Clock. Now and Date ask the
 * installed clock, which is chosen on first use: a fixed one if the environment variable holds a
 * valid time, otherwise the system's. SetClock swaps it, and a null pointer makes the choice
 * again, reading the variable anew.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace core {
namespace {

std::shared_ptr<Clock> StartingClock() {
  const char* fixed = std::getenv(kFixedClockVariable);
  if (fixed && *fixed)
    if (std::optional<TDateTime> t = ParseClockText(fixed)) return std::make_shared<FixedClock>(*t);
  return std::make_shared<SystemClock>();
}

std::shared_ptr<Clock>& installed() {
  // A function-local static is built at the first call, so the variable can still be set before
  // then.
  static std::shared_ptr<Clock> clock = StartingClock();
  return clock;
}

}  // namespace

TDateTime SystemClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, ms);
}

std::optional<TDateTime> ParseClockText(const std::string& text) {
  int y, mo, d, h, mi, s, used = 0;
  // %n stores how many characters were read; demanding 19 along with six fields rejects shorter or
  // trailing text.
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
      used != 19)
    return std::nullopt;
  // sscanf accepts blanks and signs inside a number, as in "2024- 3-05", so each digit position is
  // checked separately.
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  TDateTime date, time;
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, 0, time)) return std::nullopt;
  return EncodeDateTime(y, mo, d, h, mi, s);
}

void SetClock(std::shared_ptr<Clock> clock) { installed() = clock ? std::move(clock) : StartingClock(); }

const Clock& CurrentClock() { return *installed(); }

TDateTime Now() { return CurrentClock().Now(); }
TDateTime Date() { return DateOf(Now()); }

}  // namespace core
