// Runs any text as a statement against in-memory tables: it may be refused, never crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "jet/error.h"
#include "sql/execute.h"
#include "sql/fake_table_source.h"

namespace {

using jet::DataType;
using jet::Value;

const sql::testing::FakeTableSource& tables() {
  static const sql::testing::FakeTableSource source = [] {
    sql::testing::FakeTableSource s;
    s.add({"人口表",
           {{"地区", DataType::Text}, {"人数", DataType::Long}},
           {{std::string("甲"), int64_t{3}},
            {std::string("乙"), int64_t{4}},
            {Value(), Value()},
            {std::string("丙"), int64_t{5}}}});
    s.add({"t",
           {{"a", DataType::Long},
            {"b", DataType::Text},
            {"c", DataType::Currency},
            {"d", DataType::Double},
            {"e", DataType::Numeric, 28, 4},
            {"f", DataType::Boolean},
            {"g", DataType::DateTime},
            {"h", DataType::Binary},
            {"i", DataType::Guid},
            {"j", DataType::Ole},
            {"k", DataType::BigInt},
            {"l", DataType::Single}},
           {{int64_t{INT32_MAX}, std::string("Apple"), jet::Currency{INT64_MAX}, 1e308,
             jet::Decimal{~static_cast<unsigned __int128>(0), 4, false}, true, jet::DateTime{1.5},
             jet::Bytes{1, 2}, jet::Guid{}, jet::Bytes{}, int64_t{INT64_MAX}, 0.1f},
            {int64_t{INT32_MIN}, std::string(""), jet::Currency{INT64_MIN}, -0.0,
             jet::Decimal{1, 4, true}, false, jet::DateTime{-1}, jet::Bytes{}, jet::Guid{}, Value(),
             int64_t{INT64_MIN}, -3.5f},
            {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
             Value(), Value(), Value()}}});
    return s;
  }();
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view statement(reinterpret_cast<const char*>(data), size);
  try {
    auto result = sql::execute(tables(), statement);
    while (result->next()) {
      for (size_t i = 0; i < result->columns().size(); ++i) result->value(i);
    }
  } catch (const sql::Error&) {
  } catch (const jet::Error&) {
  }
  return 0;
}
