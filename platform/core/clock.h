#pragma once
// The local computer's clock, replaceable in tests. The database server's clock is the session's.
#include <memory>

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

// Installs a clock for the process (nullptr goes back to the system clock).
void SetClock(std::shared_ptr<Clock> clock);
const Clock& CurrentClock();

TDateTime Now();
TDateTime Date();

}  // namespace core
