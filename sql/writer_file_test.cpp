// The evaluator over a genuine Jet 4 file made by our writer and read by our reader.

#include <gtest/gtest.h>

#include "jet/database.h"
#include "jet/error.h"
#include "jet/writer/writer.h"
#include "sql/execute.h"

namespace sql {
namespace {

using jet::DataType;
using jet::Value;

std::unique_ptr<jet::Database> populationDatabase() {
  jet::Writer writer;
  jet::WriterTable& people = writer.addTable("人口表", {{"地区", DataType::Text, 18, 0, 50},
                                                        {"人数", DataType::Long},
                                                        {"预算", DataType::Currency},
                                                        {"面积", DataType::Numeric, 18, 2}});
  people.addRow(
      {std::string("北京"), int64_t{3}, jet::Currency{1000}, jet::Decimal{150, 2, false}});
  people.addRow({std::string("上海"), int64_t{4}, jet::Currency{2000}, jet::Decimal{25, 2, true}});
  people.addRow({std::string("广州"), int64_t{5}, Value(), Value()});
  people.addRow({Value(), Value(), jet::Currency{3}, jet::Decimal{1, 2, false}});
  return jet::Database::openBytes(writer.bytes());
}

TEST(WriterFile, PopulationTotalIsABigIntNamedByItsAlias) {
  auto database = populationDatabase();
  auto result = execute(*database, "select sum(人数) as 人口总数 from 人口表\r\n");
  ASSERT_EQ(result->columns().size(), 1u);
  EXPECT_EQ(result->columns()[0].name, "人口总数");
  EXPECT_EQ(result->columns()[0].type, DataType::BigInt);
}

TEST(WriterFile, StatementsReadTheFileAsWritten) {
  struct Case {
    const char* statement;
    std::vector<std::vector<Value>> rows;
  };
  const Case cases[] = {
      {"select sum(人数) as 人口总数 from 人口表\r\n", {{int64_t{12}}}},
      // Exact sums of currency and decimals; NULLs neither summed nor counted.
      {"SELECT SUM([预算]), SUM(面积), COUNT(*), COUNT(人数) FROM [人口表] "
       "WHERE 地区 <> '上海' OR 地区 IS NULL;",
       {{jet::Currency{1003}, jet::Decimal{151, 2, false}, int64_t{3}, int64_t{2}}}},
      {"select count(*) as n from 人口表", {{int64_t{4}}}},  // scans no column at all
      {"select 地区 from 人口表 where 人数 > 3", {{std::string("上海")}, {std::string("广州")}}},
  };
  auto database = populationDatabase();
  for (const Case& c : cases) {
    auto result = execute(*database, c.statement);
    std::vector<std::vector<Value>> rows;
    while (result->next()) {
      std::vector<Value> row;
      for (size_t i = 0; i < result->columns().size(); ++i) row.push_back(result->value(i));
      rows.push_back(std::move(row));
    }
    EXPECT_EQ(rows, c.rows) << c.statement;
  }
}

TEST(WriterFile, MissingTableAndColumnAreNamed) {
  auto database = populationDatabase();
  EXPECT_THROW(execute(*database, "select sum(人数) from 人口"), jet::Error);
  try {
    execute(*database, "select sum(人口) as 人口总数 from 人口表");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ErrorCode::UnknownColumn);
  }
}

}  // namespace
}  // namespace sql
