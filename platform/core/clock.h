#pragma once
// The local computer's clock, replaceable in tests. The database server's clock is the session's.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/datetime.h"

namespace core {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TDateTime Now() const = 0;
};

class SystemClock : public Clock {
 public:
  TDateTime Now() const override;  // local time of the machine
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(TDateTime now) : now_(now) {}
  TDateTime Now() const override { return now_; }
  void Set(TDateTime now) { now_ = now; }

 private:
  TDateTime now_;
};

// "YYYY-MM-DD HH:MM:SS" as a date-time; nothing when the text is not a valid time of that form.
std::optional<TDateTime> ParseClockText(const std::string& text);

// The variable that fixes the process clock at that time ("YYYY-MM-DD HH:MM:SS"), read when the
// clock is first used: a host makes a library it loads see the machine's time it chose.
inline constexpr const char* kFixedClockVariable = "ERP_FIXED_CLOCK";

// Installs a clock for the process (nullptr goes back to the system clock, or the fixed one).
void SetClock(std::shared_ptr<Clock> clock);
const Clock& CurrentClock();

TDateTime Now();
TDateTime Date();

}  // namespace core
