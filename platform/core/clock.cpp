#include "platform/core/clock.h"

#include <chrono>
#include <ctime>

namespace core {
namespace {

std::shared_ptr<Clock>& installed() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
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

void SetClock(std::shared_ptr<Clock> clock) {
  installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

const Clock& CurrentClock() { return *installed(); }

TDateTime Now() { return CurrentClock().Now(); }
TDateTime Date() { return DateOf(Now()); }

}  // namespace core
