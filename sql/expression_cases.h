#pragma once
// For tests: one expression worked out by a statement over a table of one row, its value as
// text, and tables of such cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "values/value_text.h"
#include "sql/error.h"
#include "sql/execute.h"
#include "sql/fake_table_source.h"

namespace sql::testing {

// As mdbtool writes values, dates at midnight without the time; Null as "Null".
inline std::string valueText(const jet::Value& value) {
  jet::TextStyle style;
  style.timeAtMidnight = false;
  return jet::isNull(value) ? "Null" : jet::valueText(value, style);
}

// One row with a column of each numeric type: Id (Long) 1, Cur (Currency) 1.2345, Sng (Single)
// 0.3, Dbl (Double) 0.1, Dec (Decimal) 0.1.
inline FakeTableSource oneRow() {
  FakeTableSource source;
  source.add({"One",
              {{"Id", jet::DataType::Long},
               {"Cur", jet::DataType::Currency},
               {"Sng", jet::DataType::Single},
               {"Dbl", jet::DataType::Double},
               {"Dec", jet::DataType::Numeric, 18, 1}},
              {{int64_t{1}, jet::Currency{12345}, 0.3f, 0.1, jet::Decimal{1, 1, false}}}});
  return source;
}

// The value of one expression over oneRow(), as text; a failure as "error: " and its message.
inline std::string evaluate(const std::string& expression, ClockPtr clock = nullptr) {
  FakeTableSource source = oneRow();
  try {
    auto result = execute(source, "select " + expression + " from One", {}, std::move(clock));
    if (!result->next()) return "no row";
    return valueText(result->value(0));
  } catch (const Error& error) {
    return std::string("error: ") + error.what();
  }
}

struct ExpressionCase {
  const char* expression;
  const char* expected;  // the value's text; for a failure, a part of its message
};

inline void expectValues(const std::vector<ExpressionCase>& cases) {
  for (const ExpressionCase& c : cases) {
    EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
  }
}

inline void expectFailures(const std::vector<ExpressionCase>& cases) {
  for (const ExpressionCase& c : cases) {
    const std::string got = evaluate(c.expression);
    EXPECT_EQ(got.rfind("error: ", 0), 0u) << c.expression << " gave " << got;
    EXPECT_NE(got.find(c.expected), std::string::npos) << c.expression << " gave " << got;
  }
}

}  // namespace sql::testing
