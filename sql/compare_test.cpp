#include "sql/compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "values/decimal.h"
#include "sql/error.h"

namespace sql {
namespace {

using jet::Value;

Value decimal(unsigned __int128 magnitude, uint8_t scale, bool negative = false) {
  return jet::Decimal{magnitude, scale, negative};
}

TEST(Compare, OrdersValuesOfEveryKind) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  struct Case {
    Value a, b;
    int order;
  };
  const Case cases[] = {
      {int64_t{3}, decimal(30, 1), 0},
      {int64_t{3}, decimal(301, 2), -1},
      {decimal(5, 1, true), int64_t{0}, -1},
      {decimal(0, 3, true), decimal(0, 0), 0},  // -0 is 0
      // Exact where doubles would call these equal.
      {max, decimal(static_cast<unsigned __int128>(max) + 1, 0), -1},
      {jet::Currency{max}, decimal(static_cast<unsigned __int128>(max) * 10 + 1, 5), -1},
      // Scales far apart, and past what 128 bits can scale to.
      {decimal(1, 1), decimal(jet::kMaxDecimalMagnitude / 10 + 1, 38), 0},
      {decimal(1, 1), decimal(jet::kMaxDecimalMagnitude, 38), -1},
      {decimal(1, 40), decimal(0, 0), 1},
      {decimal(1, 40), decimal(1, 39), -1},
      {jet::Currency{12500}, decimal(125, 2), 0},
      {jet::Currency{-1}, int64_t{0}, -1},
      {true, int64_t{-1}, 0},  // True is -1
      {false, int64_t{0}, 0},
      // Floating values compare as doubles: a Double holding 0.1 equals the constant 0.1.
      {0.1, decimal(1, 1), 0},
      {0.00001, decimal(1, 5), 0},
      {2.5f, decimal(25, 1), 0},
      {0.1f, decimal(1, 1), 1},  // a Single's 0.1 is a little more than 0.1
      {jet::DateTime{45000.5}, int64_t{45000}, 1},
      {std::string("abc"), std::string("ABC"), 0},
      {std::string("a"), std::string("B"), -1},
      {std::string("Äpfel"), std::string("äPFEL"), 0},
      {std::string("人口"), std::string("人口表"), -1},
      // Ÿ folds to ÿ and final ς to σ, so MIN and MAX see them as the same letters.
      {std::string("ÿz"), std::string("Ÿa"), 1},
      {std::string("ŸVES"), std::string("ÿves"), 0},
      {std::string("ΟΔΥΣΣΕΥΣ"), std::string("οδυσσευς"), 0},
      {std::string("ας"), std::string("Ασα"), -1},
      {std::string(""), std::string(""), 0},
      {jet::Bytes{1, 2}, jet::Bytes{1, 3}, -1},
  };
  for (const Case& c : cases) {
    const auto order = compareValues(c.a, c.b);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(*order, c.order) << "case " << (&c - cases);
    EXPECT_EQ(*compareValues(c.b, c.a), -c.order) << "case " << (&c - cases) << " reversed";
  }
}

TEST(Compare, NullAndNotANumberAreUnknown) {
  EXPECT_FALSE(compareValues(Value(), Value()));
  EXPECT_FALSE(compareValues(int64_t{1}, Value()));
  EXPECT_FALSE(compareValues(Value(), std::string("x")));
  EXPECT_FALSE(compareValues(std::nan(""), 1.0));
}

TEST(Compare, DifferentFamiliesAreATypeMismatch) {
  try {
    compareValues(std::string("3"), int64_t{3});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ErrorCode::TypeMismatch);
  }
  EXPECT_THROW(compareValues(jet::Bytes{1}, std::string("x")), Error);
}

}  // namespace
}  // namespace sql
