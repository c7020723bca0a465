#include "sql/condition.h"

#include "sql/compare.h"

namespace sql {

namespace {

const jet::Value& valueOf(const BoundOperand& operand, const jet::RowCursor& row) {
  return operand.slot ? row.value(*operand.slot) : operand.constant;
}

bool holds(Comparison comparison, int order) {
  switch (comparison) {
    case Comparison::Equal:
      return order == 0;
    case Comparison::NotEqual:
      return order != 0;
    case Comparison::Less:
      return order < 0;
    case Comparison::LessOrEqual:
      return order <= 0;
    case Comparison::Greater:
      return order > 0;
    case Comparison::GreaterOrEqual:
      return order >= 0;
  }
  return false;
}

Truth truthOf(bool value) { return value ? Truth::True : Truth::False; }

}  // namespace

Truth evaluate(const BoundCondition& condition, const jet::RowCursor& row) {
  switch (condition.kind) {
    case Condition::Kind::And: {
      Truth result = Truth::True;
      for (const BoundCondition& operand : condition.operands) {
        const Truth t = evaluate(operand, row);
        if (t == Truth::False) return Truth::False;
        if (t == Truth::Unknown) result = Truth::Unknown;
      }
      return result;
    }
    case Condition::Kind::Or: {
      Truth result = Truth::False;
      for (const BoundCondition& operand : condition.operands) {
        const Truth t = evaluate(operand, row);
        if (t == Truth::True) return Truth::True;
        if (t == Truth::Unknown) result = Truth::Unknown;
      }
      return result;
    }
    case Condition::Kind::Not: {
      const Truth t = evaluate(condition.operands.at(0), row);
      return t == Truth::Unknown ? t : truthOf(t == Truth::False);
    }
    case Condition::Kind::IsNull:
      return truthOf(jet::isNull(valueOf(condition.left, row)) != condition.negated);
    case Condition::Kind::Compare:
      break;
  }
  const auto order = compareValues(valueOf(condition.left, row), valueOf(condition.right, row));
  return order ? truthOf(holds(condition.comparison, *order)) : Truth::Unknown;
}

}  // namespace sql
