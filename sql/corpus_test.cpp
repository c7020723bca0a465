// The evaluator over files made by Access itself: sums, counts and WHERE on real columns.

#include <gtest/gtest.h>

#include "jet/database.h"
#include "values/decimal.h"
#include "jet/test_corpus.h"
#include "sql/execute.h"

namespace sql {
namespace {

using jet::DataType;
using jet::Value;

std::vector<Value> firstRow(const jet::Database& database, const std::string& statement) {
  auto result = execute(database, statement);
  std::vector<Value> row;
  if (!result->next()) return row;
  for (size_t i = 0; i < result->columns().size(); ++i) row.push_back(result->value(i));
  return row;
}

TEST(Corpus, AggregatesOverTheAllTypesTableOfJet3AndJet4) {
  for (const char* file : {"testV2000.mdb", "testV1997.mdb"}) {
    SKIP_WITHOUT_CORPUS(file);
    auto database = jet::Database::open(jet::testing::corpusPath(file).string());
    // Table1 holds ("abcdefg", "hijklmnop", 2, 222, 333333333, 444.555, 1974-09-21, 3.5, true)
    // and ("a", "b", 0, 0, 0, 0, 1981-12-12, 0, false).
    auto result = execute(*database,
                          "select sum(C), sum(D), sum(E), sum(F), sum(H), count(*), max(A), avg(H) "
                          "from Table1");
    EXPECT_EQ(result->columns()[0].type, DataType::BigInt);
    EXPECT_EQ(result->columns()[3].type, DataType::Double);
    EXPECT_EQ(result->columns()[4].type, DataType::Currency);
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->value(0), Value(int64_t{2})) << file;
    EXPECT_EQ(result->value(1), Value(int64_t{222})) << file;
    EXPECT_EQ(result->value(2), Value(int64_t{333333333})) << file;
    EXPECT_EQ(result->value(3), Value(444.555)) << file;
    EXPECT_EQ(result->value(4), Value(jet::Currency{35000})) << file;
    EXPECT_EQ(result->value(5), Value(int64_t{2})) << file;
    EXPECT_EQ(result->value(6), Value(std::string("abcdefg"))) << file;
    EXPECT_EQ(result->value(7), Value(jet::Currency{17500})) << file;

    EXPECT_EQ(firstRow(*database, "select B from Table1 where H > 1 and a = 'ABCDEFG'"),
              std::vector<Value>{std::string("hijklmnop")})
        << file;
    EXPECT_EQ(firstRow(*database, "select count(*) from Table1 where F = 444.555 or I = false"),
              std::vector<Value>{int64_t{2}})
        << file;
  }
}

TEST(Corpus, DecimalSumsStayExact) {
  SKIP_WITHOUT_CORPUS("functionsV2000.mdb");
  auto functions = jet::Database::open(jet::testing::corpusPath("functionsV2000.mdb").string());
  auto result =
      execute(*functions, "select sum(num) as total, avg(num) from t_funcs where num < 0");
  EXPECT_EQ(result->columns()[0].type, DataType::Numeric);
  EXPECT_EQ(result->columns()[0].scale, 3);
  ASSERT_TRUE(result->next());
  EXPECT_EQ(result->value(0), Value(jet::Decimal{1110554, 3, true}));
  EXPECT_EQ(result->value(1), Value(-1110.554));

  SKIP_WITHOUT_CORPUS("fixedNumericTestV2000.mdb");
  auto fixed = jet::Database::open(jet::testing::corpusPath("fixedNumericTestV2000.mdb").string());
  EXPECT_EQ(firstRow(*fixed, "select sum(col2), sum(col6), min(col5) from test"),
            (std::vector<Value>{jet::Decimal{1, 0, false}, jet::Decimal{1, 0, true},
                                jet::Decimal{4, 0, false}}));
}

// Calculated Decimal columns: each value has its own scale; the column declares none.
TEST(Corpus, SumsAndAveragesOfCalculatedDecimals) {
  SKIP_WITHOUT_CORPUS("calcFieldTestV2010.accdb");
  auto database =
      jet::Database::open(jet::testing::corpusPath("calcFieldTestV2010.accdb").string());
  struct Case {
    const char* column;
    const char* sum;
    double average;
  };
  const Case cases[] = {
      {"DecimalTest", "102030405074.769421", 25507601268.69235525},
      {"BigNumTest", "56505085819.34631812535614786", 14126271454.836579531},
      {"WeeklySalary", "19232.6730769230461508", 4808.1682692307615377},
  };
  for (const Case& c : cases) {
    const std::string column = c.column;
    const auto row =
        firstRow(*database, "select sum(" + column + "), avg(" + column + ") from Table1");
    ASSERT_EQ(row.size(), 2u) << column;
    ASSERT_TRUE(std::holds_alternative<jet::Decimal>(row[0])) << column;
    EXPECT_EQ(jet::decimalText(std::get<jet::Decimal>(row[0])), c.sum);
    ASSERT_TRUE(std::holds_alternative<double>(row[1])) << column;
    EXPECT_DOUBLE_EQ(std::get<double>(row[1]), c.average) << column;
  }
}

}  // namespace
}  // namespace sql
