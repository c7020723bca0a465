// Parses any text as a query; what parses is planned and run against a small database made
// by our writer, whose names are those of the Access-made test files (Table1 to Table3,
// [table 1]), with saved select, union, crosstab, parameter and action queries and two
// queries that reach each other. It may be refused, never crash, hang or grow without bound.
// The seeds are the SQL texts of the corpus's saved queries (fuzz/run writes them).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "jet/database.h"
#include "jet/error.h"
#include "jet/writer/writer.h"
#include "sql/execute.h"
#include "sql/query_parser.h"

namespace {

using jet::DataType;
using jet::Value;

std::vector<uint8_t> databaseBytes() {
  jet::Writer writer;
  jet::WriterTable& t1 = writer.addTable("Table1", {{"col1", DataType::Text},
                                                    {"col2", DataType::Long},
                                                    {"col3", DataType::Currency}});
  t1.addRow({std::string("foo"), int64_t{1}, jet::Currency{12345}});
  t1.addRow({std::string("blah"), int64_t{-7}, Value()});
  t1.addRow({Value(), int64_t{1}, jet::Currency{-1}});
  jet::WriterTable& t2 = writer.addTable("Table2", {{"col1", DataType::Text},
                                                    {"col2", DataType::Double},
                                                    {"col3", DataType::Text}});
  t2.addRow({std::string("foo"), 0.5, std::string("blah")});
  t2.addRow({std::string("11"), -1e300, Value()});
  jet::WriterTable& t3 = writer.addTable("Table3", {{"col1", DataType::Text},
                                                    {"col2", DataType::DateTime},
                                                    {"col3", DataType::Boolean}});
  t3.addRow({std::string("foo"), jet::DateTime{36526.5}, true});
  t3.addRow({std::string("中文"), Value(), false});
  jet::WriterTable& spaced = writer.addTable("table 1", {{"ID", DataType::Long},
                                                         {"text1", DataType::Text},
                                                         {"text2", DataType::Memo},
                                                         {"date 1", DataType::DateTime},
                                                         {"n", DataType::Numeric, 18, 4}});
  spaced.addRow({int64_t{1}, std::string("hi"), std::string("I'm"), jet::DateTime{37174},
                 jet::Decimal{123456, 4, true}});
  spaced.addRow({int64_t{2}, Value(), Value(), Value(), Value()});

  writer.addQuery("SelectQuery",
                  "SELECT DISTINCT Table1.*, Table2.col1, Table3.col3 FROM (Table1 LEFT JOIN "
                  "Table3 ON Table1.col1 = Table3.col1) INNER JOIN Table2 ON Table1.col1 = "
                  "Table2.col1 ORDER BY Table1.col2 DESC");
  writer.addQuery("UnionQuery",
                  "SELECT col1, col2 FROM Table1 UNION SELECT col1, col2 FROM Table2 UNION ALL "
                  "SELECT col1, col3 FROM Table3");
  writer.addQuery("Grouped",
                  "SELECT col1, Sum(col2) AS total, Count(*) FROM UnionQuery GROUP BY col1 "
                  "HAVING Count(*) > 0");
  writer.addQuery("Crosstab",
                  "TRANSFORM Count(*) SELECT col1, Sum(col2) AS total FROM Table1 GROUP BY col1 "
                  "PIVOT col2");
  writer.addQuery("Asks", "PARAMETERS [which] Long; SELECT * FROM Table1 WHERE col2 = [which]");
  writer.addQuery("Deletes", "DELETE FROM Table1 WHERE col2 = 1");
  writer.addQuery("Loop1", "SELECT * FROM Loop2");
  writer.addQuery("Loop2", "SELECT * FROM Loop1");
  return writer.bytes();
}

const jet::Database& database() {
  static const std::unique_ptr<jet::Database> opened = jet::Database::openBytes(databaseBytes());
  return *opened;
}

// Enough to reach every operator; a result as large as the fuzzer can make stays cheap.
constexpr int kRowLimit = 1000;

// A product of many tables takes as long here as in Access (3^12 rows of twelve copies of
// Table1 take half a minute under the sanitizers) without being a fault: statements that
// open more tables than this are refused as they are planned.
constexpr int kMostTables = 8;

class FewTables : public jet::TableSource {
 public:
  std::unique_ptr<jet::Table> openTable(std::string_view name) const override {
    if (++opened_ > kMostTables) throw jet::Error(jet::ErrorCode::Unsupported, "too many tables");
    return database().openTable(name);
  }

 private:
  mutable int opened_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    sql::parseQuery(text);
  } catch (const sql::Error&) {
    return 0;
  }
  // One parameter with a value, so that both a given and a missing one are reached.
  const sql::ParameterValues parameters{{"which", Value(int64_t{1})}};
  try {
    const FewTables tables;
    auto result = sql::execute(tables, text, parameters);
    for (int rows = 0; rows < kRowLimit && result->next(); ++rows) {
      for (size_t i = 0; i < result->columns().size(); ++i) result->value(i);
    }
  } catch (const sql::Error&) {
  } catch (const jet::Error&) {
  }
  return 0;
}
