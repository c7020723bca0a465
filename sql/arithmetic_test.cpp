// Jet's arithmetic on numbers of different types: the type of each result (the order of
// precision differs between + and -, and *), Decimal exact to 28 digits, Currency exact with
// halves rounded to even, a Single kept a Single; each value checked by hand.

#include <gtest/gtest.h>

#include "sql/expression_cases.h"
#include "sql/jet_values.h"

namespace sql {
namespace {

using jet::DataType;
using testing::expectFailures;
using testing::expectValues;

TEST(Arithmetic, ResultTypesFollowJetsOrderOfPrecision) {
  struct Case {
    const char* expression;
    DataType type;
  };
  const Case cases[] = {
      {"cur * sng", DataType::Currency},  // * : Single below Currency
      {"cur * dbl", DataType::Double},    // * : Currency below Double
      {"cur + dbl", DataType::Currency},  // + : Double below Currency
      {"cur - sng", DataType::Currency},
      {"cur / id", DataType::Double},  // / gives a Double
      {"id / id", DataType::Double},
      {"dec * dbl", DataType::Numeric},  // Decimal above everything
      {"dbl - dec", DataType::Numeric},
      {"dec / id", DataType::Numeric},
      {"sng + sng", DataType::Single},
      {"sng * id", DataType::Double},  // a Single with a Long
      {"id + id", DataType::BigInt},
      {"#1/2/2020# + dec", DataType::DateTime},
      {"#1/2/2020# - #1/1/2020#", DataType::Double},
  };
  for (const Case& c : cases) {
    testing::FakeTableSource source = testing::oneRow();
    auto result = execute(source, std::string("select ") + c.expression + " from One");
    ASSERT_TRUE(result->next()) << c.expression;
    EXPECT_EQ(result->columns()[0].type, c.type) << c.expression;
    EXPECT_EQ(typeOfValue(result->value(0)), c.type) << c.expression << ": the value's type";
  }
}

TEST(Arithmetic, ValuesAreExactWhereTheirTypeIs) {
  expectValues({
      // Currency: a Single's product rounded to four places, halves of products to even.
      {"cur * sng", "0.3704"},  // 1.2345 * 0.300000012 = 0.37035000147
      {"ccur(0.0001) * ccur(0.5)", "0"},
      {"ccur(0.0003) * ccur(0.5)", "0.0002"},
      {"ccur(0.1) + 0.2", "0.3"},
      {"ccur(0.1) + 0.2 = 0.3", "1"},
      {"cur + dbl", "1.3345"},
      // Decimal: exact where Double is not (0.1 * 0.1 is 0.010000000000000002 in Doubles).
      {"dec * dbl", "0.01"},
      {"dec * dec = 0.01", "1"},
      {"dec + 0.2 = 0.3", "1"},
      {"dec / 3", "0.0333333333333333333333333333"},
      {"1 - dec * 3", "0.7"},
      {"-dec", "-0.1"},
      // A Single with a Single stays one: 0.3 + 0.3 is the Single 0.6.
      {"sng + sng", "0.6"},
      {"sng + id", "1.300000011920929"},
      // CCur rounds a Decimal's half to even, exactly.
      {"ccur(dec / 2000)", "0"},           // 0.00005
      {"ccur(dec * 3 / 2000)", "0.0002"},  // 0.00015
      {"clng(2.5) + clng(3.5)", "6"},
  });
  expectFailures({
      {"dec / 0", "Division by zero"},
      {"ccur(900000000000000) * 100", "Currency result is too large"},
      {"dec * 100000000000000 * 100000000000000 * 100", "28 digits"},
  });
}

}  // namespace
}  // namespace sql
