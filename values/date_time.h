#pragma once
// Access Date/Time values as calendar dates and text, both ways.
//
// A Date/Time is a count of days since 1899-12-30. The whole part is the day; the fraction is
// always a positive time of day, also for negative values: -1.25 is 1899-12-29 06:00:00.
// Times are rounded to the nearest second, as Access shows them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "values/value.h"

namespace jet {

struct CivilDateTime {
  int64_t year = 0;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const CivilDateTime&) const = default;
};

// Empty for values that are no date at all (not finite, or billions of years away).
std::optional<CivilDateTime> toCivil(DateTime value);

// Whether civil is a day of the (proleptic Gregorian) calendar, 29 February only in leap
// years, and a time of day from 00:00:00 to 23:59:59.
bool isCalendarDateTime(const CivilDateTime& civil);

// The inverse of toCivil for a valid date and time of day (the caller checks them with
// isCalendarDateTime): the time is a positive fraction also before 1899-12-30.
DateTime fromCivil(const CivilDateTime& civil);

// "YYYY-MM-DD HH:MM:SS"; at midnight without the time unless timeAtMidnight. Years outside
// 0-9999 keep their digits and sign. Empty for a value that is no date, or that lies more than
// kShownDays from 1899-12-30, far outside any calendar Access shows: such a value is shown as
// the number of days it holds (values/value_text.h).
std::optional<std::string> calendarText(DateTime value, bool timeAtMidnight);
constexpr double kShownDays = 3e6;

// Date/Time Extended (Access 2019) is stored as 42 bytes of ASCII text: 19 digits of days since
// 0001-01-01, ':', 19 digits of 100-nanosecond ticks of the day, ':', '7', NUL.
constexpr size_t kExtendedDateTimeTextLength = 42;
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
// 9999-12-31, the last day the type holds, counted from 0001-01-01.
constexpr int64_t kLastExtendedDay = 3'652'058;

// Empty when the bytes are not such a text or name a time outside 0001-01-01 to 9999-12-31.
std::optional<ExtendedDateTime> parseExtendedDateTime(const uint8_t* bytes, size_t size);

// The stored text of value (kExtendedDateTimeTextLength bytes, with the closing zero),
// which parseExtendedDateTime reads back; false, with nothing written, outside 0001-01-01 to
// 9999-12-31.
bool storeExtendedDateTime(const ExtendedDateTime& value, uint8_t* at);

// The same moment as days since 1899-12-30, the count a Date/Time holds (to about a
// microsecond: a double has no room for more).
double toDays(ExtendedDateTime value);

// "YYYY-MM-DD HH:MM:SS", then a point and the fraction of the second (at most seven digits,
// trailing zeros left out) when there is one; at midnight without the time unless
// timeAtMidnight.
std::string calendarText(ExtendedDateTime value, bool timeAtMidnight);

}  // namespace jet
