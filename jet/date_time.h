#pragma once
// Access Date/Time values as calendar dates and text, both ways.
//
// A Date/Time is a count of days since 1899-12-30. The whole part is the day; the fraction is
// always a positive time of day, also for negative values: -1.25 is 1899-12-29 06:00:00.
// Times are rounded to the nearest second, as Access shows them.

#include <cstdint>
#include <optional>
#include <string>

#include "jet/value.h"

namespace jet {

struct CivilDateTime {
  int64_t year = 0;
  int month = 1;   // 1-12
  int day = 1;     // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const CivilDateTime&) const = default;
};

// Empty for values that are no date at all (not finite, or billions of years away).
std::optional<CivilDateTime> toCivil(DateTime value);

// The inverse of toCivil for a valid date and time of day (the caller checks them): the time
// is a positive fraction also before 1899-12-30.
DateTime fromCivil(const CivilDateTime& civil);

// "YYYY-MM-DD HH:MM:SS", always with the time, also at midnight (one form for every value).
// Years outside 0-9999 keep their digits and sign. A value that is no date prints as the
// number of days it holds.
std::string toIsoText(DateTime value);

}  // namespace jet
