#include "jet/date_time.h"

#include <gtest/gtest.h>

#include <limits>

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
  for (const auto& c : cases) EXPECT_EQ(toIsoText(DateTime{c.days}), c.text) << c.days;
}

TEST(DateTimeTest, ValuesThatAreNoDate) {
  EXPECT_FALSE(toCivil(DateTime{std::numeric_limits<double>::quiet_NaN()}));
  EXPECT_FALSE(toCivil(DateTime{std::numeric_limits<double>::infinity()}));
  EXPECT_FALSE(toCivil(DateTime{1e300}));
  EXPECT_EQ(toIsoText(DateTime{1e300}), "1e+300");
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

}  // namespace
}  // namespace jet
