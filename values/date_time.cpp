#include "values/date_time.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace jet {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Day 0 (1899-12-30) counted from 1970-01-01.
constexpr int64_t kEpochOffsetDays = -25569;
// Beyond this the calendar arithmetic would lose precision; Access itself stops at year 9999.
constexpr double kLimitDays = 1e11;

// Calendar date of a day counted from 1970-01-01 (proleptic Gregorian).
void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Days from 1970-01-01 of a calendar date (proleptic Gregorian); the inverse of civilFromDays.
int64_t daysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void appendPadded(std::string& out, int64_t value, int width) {
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  for (int pad = width - static_cast<int>(result.ptr - digits); pad > 0; --pad) out.push_back('0');
  out.append(digits, result.ptr);
}

// "YYYY-MM-DD", then " HH:MM:SS" when withTime.
std::string civilText(const CivilDateTime& civil, bool withTime) {
  std::string out;
  appendPadded(out, civil.year, 4);
  out.push_back('-');
  appendPadded(out, civil.month, 2);
  out.push_back('-');
  appendPadded(out, civil.day, 2);
  if (!withTime) return out;
  out.push_back(' ');
  appendPadded(out, civil.hour, 2);
  out.push_back(':');
  appendPadded(out, civil.minute, 2);
  out.push_back(':');
  appendPadded(out, civil.second, 2);
  return out;
}

// Day 0 of Date/Time Extended (0001-01-01) counted from 1970-01-01.
constexpr int64_t kExtendedEpochOffsetDays = -719162;

// The value of count ASCII digits; false if one is not a digit.
bool readDigits(const uint8_t* bytes, size_t count, int64_t& out) {
  out = 0;
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    out = out * 10 + (bytes[i] - '0');
  }
  return true;
}

}  // namespace

bool storeExtendedDateTime(const ExtendedDateTime& value, uint8_t* at) {
  if (value.ticks < 0 || value.ticks / kTicksPerDay > kLastExtendedDay) return false;
  std::string text;
  appendPadded(text, value.ticks / kTicksPerDay, 19);
  text += ':';
  appendPadded(text, value.ticks % kTicksPerDay, 19);
  text += ":7";
  text.push_back('\0');
  std::memcpy(at, text.data(), kExtendedDateTimeTextLength);
  return true;
}

std::optional<ExtendedDateTime> parseExtendedDateTime(const uint8_t* bytes, size_t size) {
  constexpr size_t kDigits = 19;
  if (size != kExtendedDateTimeTextLength || bytes[kDigits] != ':' ||
      bytes[2 * kDigits + 1] != ':') {
    return std::nullopt;
  }
  int64_t days = 0;
  int64_t ticks = 0;
  if (!readDigits(bytes, kDigits, days) || !readDigits(bytes + kDigits + 1, kDigits, ticks)) {
    return std::nullopt;
  }
  if (days > kLastExtendedDay || ticks >= kTicksPerDay) return std::nullopt;
  return ExtendedDateTime{days * kTicksPerDay + ticks};
}

double toDays(ExtendedDateTime value) {
  // 1899-12-30 counted from 0001-01-01.
  constexpr int64_t kDateTimeEpochDay = kEpochOffsetDays - kExtendedEpochOffsetDays;
  const int64_t days = value.ticks / kTicksPerDay - kDateTimeEpochDay;
  const double fraction = static_cast<double>(value.ticks % kTicksPerDay) / kTicksPerDay;
  // Before 1899-12-30 the whole part counts back while the fraction stays a time of day.
  return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

std::string calendarText(ExtendedDateTime value, bool timeAtMidnight) {
  const int64_t days = value.ticks / kTicksPerDay;
  const int64_t ticksOfDay = value.ticks % kTicksPerDay;
  CivilDateTime civil;
  civilFromDays(days + kExtendedEpochOffsetDays, civil.year, civil.month, civil.day);
  const int64_t seconds = ticksOfDay / kTicksPerSecond;
  civil.hour = static_cast<int>(seconds / 3600);
  civil.minute = static_cast<int>(seconds / 60 % 60);
  civil.second = static_cast<int>(seconds % 60);
  std::string out = civilText(civil, timeAtMidnight || ticksOfDay != 0);
  if (const int64_t fraction = ticksOfDay % kTicksPerSecond; fraction != 0) {
    out.push_back('.');
    appendPadded(out, fraction, 7);
    while (out.back() == '0') out.pop_back();
  }
  return out;
}

std::optional<CivilDateTime> toCivil(DateTime value) {
  const double days = value.days;
  if (!std::isfinite(days) || std::fabs(days) >= kLimitDays) return std::nullopt;
  const double whole = std::trunc(days);
  auto day = static_cast<int64_t>(whole);
  auto seconds = static_cast<int64_t>(std::llround(std::fabs(days - whole) * kSecondsPerDay));
  if (seconds >= kSecondsPerDay) {  // rounded up to the next midnight, away from day 0
    seconds -= kSecondsPerDay;
    day += days < 0 ? -1 : 1;
  }
  CivilDateTime civil;
  civilFromDays(day + kEpochOffsetDays, civil.year, civil.month, civil.day);
  civil.hour = static_cast<int>(seconds / 3600);
  civil.minute = static_cast<int>(seconds / 60 % 60);
  civil.second = static_cast<int>(seconds % 60);
  return civil;
}

bool isCalendarDateTime(const CivilDateTime& civil) {
  static const int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (civil.month < 1 || civil.month > 12 || civil.day < 1 ||
      civil.day > kMonthDays[civil.month - 1] || civil.hour < 0 || civil.hour > 23 ||
      civil.minute < 0 || civil.minute > 59 || civil.second < 0 || civil.second > 59) {
    return false;
  }
  const int64_t year = civil.year;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return civil.month != 2 || civil.day != 29 || leap;
}

DateTime fromCivil(const CivilDateTime& civil) {
  const auto whole =
      static_cast<double>(daysFromCivil(civil.year, civil.month, civil.day) - kEpochOffsetDays);
  const double time =
      (civil.hour * 3600 + civil.minute * 60 + civil.second) / static_cast<double>(kSecondsPerDay);
  return DateTime{whole >= 0 ? whole + time : whole - time};
}

std::optional<std::string> calendarText(DateTime value, bool timeAtMidnight) {
  if (!(std::fabs(value.days) <= kShownDays)) return std::nullopt;
  const auto civil = toCivil(value);
  if (!civil) return std::nullopt;
  const bool midnight = civil->hour == 0 && civil->minute == 0 && civil->second == 0;
  return civilText(*civil, timeAtMidnight || !midnight);
}

}  // namespace jet
