#include "values/shortest_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace jet {
namespace {

template <typename Floating>
std::string ours(Floating value) {
  std::string text;
  appendShortestNumber(text, value);
  return text;
}

// The standard library's shortest text is the reference: ours must match it character for
// character.
template <typename Floating>
std::string reference(Floating value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <typename Floating, typename Bits>
Floating fromBits(Bits bits) {
  Floating value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(ShortestNumber, KnownForms) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e300, "1e+300"},
      {1e-5, "1e-05"},   // shorter than 0.00001
      {0.001, "0.001"},  // as long as 1e-03: the plain form
      {123456, "123456"},
      {1e15, "1e+15"},
      {std::ldexp(1.0, 60), "1152921504606846976"},  // the whole number's exact digits
      {5e-324, "5e-324"},
      {-2.5, "-2.5"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.value), c.text) << c.text;
  EXPECT_EQ(ours(0.1f), "0.1");
  EXPECT_EQ(ours(16777216.0f), "16777216");
}

// Values where the forms and the digit counts change: powers of two and ten and their
// neighbours (where the values that read back reach further above than below), whole numbers
// past 2^53, the smallest normal and subnormal values.
template <typename Floating>
std::vector<Floating> edgeValues() {
  using Limits = std::numeric_limits<Floating>;
  std::vector<Floating> values;
  for (int power = Limits::min_exponent - Limits::digits; power <= Limits::max_exponent; ++power) {
    values.push_back(std::ldexp(Floating(1), power - 1));
  }
  for (int power = Limits::min_exponent10 - 10; power <= Limits::max_exponent10; ++power) {
    values.push_back(std::pow(Floating(10), Floating(power)));
  }
  values.push_back(Limits::min());
  values.push_back(Limits::denorm_min());
  values.push_back(Limits::max());
  values.push_back(Limits::epsilon());
  const size_t count = values.size();
  for (size_t i = 0; i < count; ++i) {
    values.push_back(std::nextafter(values[i], Floating(0)));
    values.push_back(std::nextafter(values[i], Limits::infinity()));
  }
  for (Floating whole = 1; whole < Floating(1e30); whole = whole * 3 + 1) values.push_back(whole);
  return values;
}

TEST(ShortestNumber, MatchesTheStandardLibraryAtEdges) {
  for (double value : edgeValues<double>()) ASSERT_EQ(ours(value), reference(value)) << value;
  for (float value : edgeValues<float>()) ASSERT_EQ(ours(value), reference(value)) << value;
}

TEST(ShortestNumber, MatchesTheStandardLibraryOnRandomValues) {
  std::mt19937_64 random(14);
  for (int i = 0; i < 100000; ++i) {
    const double value = fromBits<double>(random());
    ASSERT_EQ(ours(value), reference(value)) << value;
    const float single = fromBits<float>(static_cast<uint32_t>(random()));
    ASSERT_EQ(ours(single), reference(single)) << single;
    // Numbers as people type them: a few digits, a point somewhere.
    const double typed = static_cast<double>(random() % 100000) / std::pow(10.0, random() % 8);
    ASSERT_EQ(ours(typed), reference(typed)) << typed;
    ASSERT_EQ(ours(static_cast<float>(typed)), reference(static_cast<float>(typed))) << typed;
  }
}

}  // namespace
}  // namespace jet
