#include "sql/statement_clock.h"

#include <ctime>

#include "values/date_time.h"

namespace sql {

StatementClock::StatementClock(Reading read) : read_(std::move(read)) {}

jet::DateTime StatementClock::now() const {
  if (!now_) now_ = read_ ? read_() : localNow();
  return *now_;
}

jet::DateTime localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  return jet::fromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec});
}

}  // namespace sql
