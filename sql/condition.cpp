#include "sql/condition.h"

#include "sql/compare.h"

namespace sql {

namespace {

const jet::Value& valueOf(const BoundOperand& operand, const jet::RowCursor& row) {
  return operand.slot ? row.value(*operand.slot) : operand.constant;
}

// Numbers written in the statement compare by their own rule (see NumberLiteral).
std::optional<int> compareOperands(const BoundOperand& left, const BoundOperand& right,
                                   const jet::RowCursor& row) {
  if (left.number && right.number) return left.number->compare(*right.number);
  if (right.number) return right.number->orderOf(valueOf(left, row));
  if (left.number) {
    const auto order = left.number->orderOf(valueOf(right, row));
    if (order) return -*order;
    return std::nullopt;
  }
  return compareValues(valueOf(left, row), valueOf(right, row));
}

bool holds(Comparison comparison, int order) {
  switch (comparison) {
    case Comparison::Equal: return order == 0;
    case Comparison::NotEqual: return order != 0;
    case Comparison::Less: return order < 0;
    case Comparison::LessOrEqual: return order <= 0;
    case Comparison::Greater: return order > 0;
    case Comparison::GreaterOrEqual: return order >= 0;
  }
  return false;
}

Truth truthOf(bool value) { return value ? Truth::True : Truth::False; }

// AND and OR, which are each other's mirror: the first operand that is `decisive` (False for
// AND, True for OR) decides; otherwise an Unknown operand makes the whole Unknown.
Truth evaluateOperands(const BoundCondition& condition, const jet::RowCursor& row, Truth decisive) {
  Truth result = decisive == Truth::False ? Truth::True : Truth::False;
  for (const BoundCondition& operand : condition.operands) {
    const Truth t = evaluate(operand, row);
    if (t == decisive) return decisive;
    if (t == Truth::Unknown) result = Truth::Unknown;
  }
  return result;
}

}  // namespace

Truth evaluate(const BoundCondition& condition, const jet::RowCursor& row) {
  switch (condition.kind) {
    case Condition::Kind::And: return evaluateOperands(condition, row, Truth::False);
    case Condition::Kind::Or: return evaluateOperands(condition, row, Truth::True);
    case Condition::Kind::Not: {
      const Truth t = evaluate(condition.operands.at(0), row);
      return t == Truth::Unknown ? t : truthOf(t == Truth::False);
    }
    case Condition::Kind::IsNull:
      return truthOf((!condition.left.number && jet::isNull(valueOf(condition.left, row))) !=
                     condition.negated);
    case Condition::Kind::Compare: break;
  }
  const auto order = compareOperands(condition.left, condition.right, row);
  return order ? truthOf(holds(condition.comparison, *order)) : Truth::Unknown;
}

}  // namespace sql
