#pragma once
// The moment a statement runs at, as Date(), Time() and Now() see it. The clock is read once,
// at the first call, so that every row of a statement, and every saved query it reads, agrees
// even when the statement runs across midnight.

#include <functional>
#include <memory>
#include <optional>

#include "values/value.h"

namespace sql {

class StatementClock {
 public:
  // Local date and time; the system's clock, to the second, unless a test gives its own.
  using Reading = std::function<jet::DateTime()>;

  explicit StatementClock(Reading read = {});
  jet::DateTime now() const;

 private:
  Reading read_;
  mutable std::optional<jet::DateTime> now_;
};

using ClockPtr = std::shared_ptr<const StatementClock>;

// The system's local date and time, whole seconds, as Now() gives it.
jet::DateTime localNow();

}  // namespace sql
