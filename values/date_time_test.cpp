#include "values/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace jet {
namespace {

TEST(DateTimeTest, IsoText) {
  const struct {
    double days;
    const char* text;
  } cases[] = {
      {0.0, "1899-12-30 00:00:00"},
      {1.0, "1899-12-31 00:00:00"},
      {2.0, "1900-01-01 00:00:00"},
      {36526.5, "2000-01-01 12:00:00"},
      // The fraction is a positive time of day also before day 0.
      {-1.25, "1899-12-29 06:00:00"},
      {-1.1, "1899-12-29 02:24:00"},
      {-94.430034722, "1899-09-27 10:19:15"},
      // Rounded to the nearest second; a time that rounds to midnight moves the day.
      {0.5 + 0.4 / 86400, "1899-12-30 12:00:00"},
      {0.5 + 0.6 / 86400, "1899-12-30 12:00:01"},
      {1.0 - 0.2 / 86400, "1899-12-31 00:00:00"},
      {-1.0 - (1.0 - 0.2 / 86400), "1899-12-28 00:00:00"},
      {2958465.999988426, "9999-12-31 23:59:59"},
      {-657434.0, "0100-01-01 00:00:00"},
      {60.0, "1900-02-28 00:00:00"},
      {61.0, "1900-03-01 00:00:00"},
      {36585.0, "2000-02-29 00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(calendarText(DateTime{c.days}, true), c.text) << c.days;
}

TEST(DateTimeTest, ValuesThatAreNoDate) {
  EXPECT_FALSE(toCivil(DateTime{std::numeric_limits<double>::quiet_NaN()}));
  EXPECT_FALSE(toCivil(DateTime{std::numeric_limits<double>::infinity()}));
  EXPECT_FALSE(toCivil(DateTime{1e300}));
  EXPECT_FALSE(calendarText(DateTime{1e300}, true));
  const auto civil = toCivil(DateTime{-1.25});
  ASSERT_TRUE(civil);
  EXPECT_EQ(*civil, (CivilDateTime{1899, 12, 29, 6, 0, 0}));
}

TEST(DateTimeTest, CalendarDatesBothWays) {
  const struct {
    CivilDateTime civil;
    double days;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 0, 0, 0}, 2.0},
      {{2000, 1, 1, 12, 0, 0}, 36526.5},
      {{2000, 2, 29, 0, 0, 0}, 36585.0},
      // Before day 0 the time of day is still added as a positive fraction.
      {{1899, 12, 29, 6, 0, 0}, -1.25},
      {{100, 1, 1, 0, 0, 0}, -657434.0},
      {{9999, 12, 31, 23, 59, 59}, 2958465.0 + 86399.0 / 86400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromCivil(c.civil).days, c.days) << c.days;
    EXPECT_EQ(toCivil(DateTime{c.days}), c.civil) << c.days;
  }
}

TEST(DateTimeTest, CalendarChecks) {
  const struct {
    CivilDateTime civil;
    bool valid;
  } cases[] = {
      {{2024, 2, 29, 0, 0, 0}, true},     {{2023, 2, 29, 0, 0, 0}, false},
      {{2000, 2, 29, 0, 0, 0}, true},     {{1900, 2, 29, 0, 0, 0}, false},
      {{-4, 2, 29, 0, 0, 0}, true},       {{2023, 4, 31, 0, 0, 0}, false},
      {{2023, 12, 31, 23, 59, 59}, true}, {{2023, 13, 1, 0, 0, 0}, false},
      {{2023, 0, 1, 0, 0, 0}, false},     {{2023, 1, 0, 0, 0, 0}, false},
      {{2023, 1, 1, 24, 0, 0}, false},    {{2023, 1, 1, 0, 60, 0}, false},
      {{2023, 1, 1, 0, 0, 60}, false},    {{2023, 1, 1, -1, 0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isCalendarDateTime(c.civil), c.valid)
        << c.civil.year << "-" << c.civil.month << "-" << c.civil.day << " " << c.civil.hour << ":"
        << c.civil.minute << ":" << c.civil.second;
  }
}

// The stored text of Date/Time Extended, written and read back, and refused outside its years.
TEST(DateTimeTest, ExtendedDateTimeStoredText) {
  const int64_t lastTick =
      (kLastExtendedDay + 1) * kTicksPerDay - 1;  // 9999-12-31 23:59:59.9999999
  for (int64_t ticks : {int64_t{0}, int64_t{1}, kTicksPerDay, lastTick}) {
    uint8_t stored[43];
    stored[42] = 0xAA;
    ASSERT_TRUE(storeExtendedDateTime(ExtendedDateTime{ticks}, stored)) << ticks;
    EXPECT_EQ(stored[42], 0xAA) << "wrote past the stored form";
    EXPECT_EQ(stored[41], 0) << "no closing zero";
    const auto read = parseExtendedDateTime(stored, 42);
    ASSERT_TRUE(read) << ticks;
    EXPECT_EQ(read->ticks, ticks);
  }
  uint8_t stored[42];
  ASSERT_TRUE(storeExtendedDateTime(ExtendedDateTime{kTicksPerDay + 5}, stored));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored)),
            "0000000000000000001:0000000000000000005:7");
  EXPECT_FALSE(storeExtendedDateTime(ExtendedDateTime{-1}, stored));
  EXPECT_FALSE(storeExtendedDateTime(ExtendedDateTime{lastTick + 1}, stored));
}

}  // namespace
}  // namespace jet
