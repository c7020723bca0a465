#pragma once
// A WHERE condition whose columns are bound to the slots of a scan, and its evaluation in
// SQL's three-valued logic: a comparison with NULL is unknown, and a row is kept only when
// the condition is true.

#include <cstddef>
#include <optional>
#include <vector>

#include "jet/table.h"
#include "values/value.h"
#include "sql/number_literal.h"
#include "sql/statement.h"

namespace sql {

enum class Truth { False, True, Unknown };

struct BoundOperand {
  std::optional<size_t> slot;           // index into the scan's values; else a constant:
  std::optional<NumberLiteral> number;  // a number,
  jet::Value constant;                  // or else NULL, bool or text
};

struct BoundCondition {
  Condition::Kind kind = Condition::Kind::Compare;
  std::vector<BoundCondition> operands;  // And, Or, Not
  Comparison comparison = Comparison::Equal;
  BoundOperand left, right;
  bool negated = false;
};

Truth evaluate(const BoundCondition& condition, const jet::RowCursor& row);

}  // namespace sql
