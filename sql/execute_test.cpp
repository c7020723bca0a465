#include "sql/execute.h"

#include <gtest/gtest.h>

#include "jet/error.h"
#include "sql/fake_table_source.h"

namespace sql {
namespace {

using jet::DataType;
using jet::Value;
using testing::FakeTable;
using testing::FakeTableSource;

constexpr const char* kPopulationTotal = "select sum(人数) as 人口总数 from 人口表";

FakeTable populationTable(std::vector<Value> counts) {
  FakeTable table{"人口表", {{"地区", DataType::Text}, {"人数", DataType::Long}}, {}};
  int region = 0;
  for (Value& count : counts) {
    table.rows.push_back({Value(std::string("地区") + std::to_string(++region)), std::move(count)});
  }
  return table;
}

// Reads every row of a result.
std::vector<std::vector<Value>> readAll(ResultSet& result) {
  std::vector<std::vector<Value>> rows;
  while (result.next()) {
    std::vector<Value> row;
    for (size_t i = 0; i < result.columns().size(); ++i) row.push_back(result.value(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(Execute, PopulationTotalIsTheSumAsBigInt) {
  FakeTableSource source;
  source.add(populationTable({int64_t{3}, int64_t{4}, int64_t{5}}));
  auto result = execute(source, kPopulationTotal);
  ASSERT_EQ(result->columns().size(), 1u);
  EXPECT_EQ(result->columns()[0].name, "人口总数");
  EXPECT_EQ(result->columns()[0].type, DataType::BigInt);
  ASSERT_TRUE(result->next());
  EXPECT_EQ(result->value(0), Value(int64_t{12}));
  EXPECT_FALSE(result->next());
  // Only the summed column is read.
  ASSERT_EQ(source.scans().size(), 1u);
  EXPECT_EQ(source.scans()[0], std::vector<size_t>{1});
}

TEST(Execute, PopulationTotalOfAnEmptyTableIsNull) {
  FakeTableSource source;
  source.add(populationTable({}));
  auto result = execute(source, std::string(kPopulationTotal) + "\r\n");
  ASSERT_TRUE(result->next());
  EXPECT_TRUE(jet::isNull(result->value(0)));
  EXPECT_FALSE(result->next());
}

TEST(Execute, PopulationTotalSkipsNulls) {
  FakeTableSource source;
  source.add(populationTable({int64_t{3}, Value(), int64_t{5}, Value()}));
  auto result = execute(source, kPopulationTotal);
  ASSERT_TRUE(result->next());
  EXPECT_EQ(result->value(0), Value(int64_t{8}));
}

TEST(Execute, PlainSelectReturnsTheRowsMeetingTheCondition) {
  FakeTableSource source;
  source.add(populationTable({int64_t{3}, Value(), int64_t{5}, int64_t{7}}));
  auto result = execute(source, "SELECT [人数] AS n, 地区 FROM 人口表 WHERE 人数 >= 4;");
  ASSERT_EQ(result->columns().size(), 2u);
  EXPECT_EQ(result->columns()[0].name, "n");
  EXPECT_EQ(result->columns()[1].name, "地区");
  EXPECT_EQ(result->columns()[1].type, DataType::Text);
  const std::vector<std::vector<Value>> expected = {{int64_t{5}, std::string("地区3")},
                                                    {int64_t{7}, std::string("地区4")}};
  EXPECT_EQ(readAll(*result), expected);
  EXPECT_FALSE(result->next());
  EXPECT_EQ(source.scans()[0], (std::vector<size_t>{1, 0}));
}

TEST(Execute, UnknownTableFailsWithTheSourcesError) {
  FakeTableSource source;
  source.add(populationTable({}));
  try {
    execute(source, "select sum(人数) from 人口");
    FAIL() << "expected jet::Error";
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.code(), jet::ErrorCode::UnknownTable);
  }
}

TEST(Execute, UnknownColumnIsNamed) {
  FakeTableSource source;
  source.add(populationTable({int64_t{1}}));
  try {
    execute(source, "select sum(人口) as 人口总数 from 人口表");
    FAIL() << "expected sql::Error";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ErrorCode::UnknownColumn);
    EXPECT_NE(std::string(e.what()).find("'人口'"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace sql
