#include "sql/condition.h"

namespace sql {

std::optional<Comparison> comparisonNamed(std::string_view op) {
  if (op == "=") return Comparison::Equal;
  if (op == "<>") return Comparison::NotEqual;
  if (op == "<") return Comparison::Less;
  if (op == "<=") return Comparison::LessOrEqual;
  if (op == ">") return Comparison::Greater;
  if (op == ">=") return Comparison::GreaterOrEqual;
  return std::nullopt;
}

Truth truthOfComparison(std::optional<int> order, Comparison comparison) {
  if (!order) return Truth::Unknown;
  bool holds = false;
  switch (comparison) {
    case Comparison::Equal: holds = *order == 0; break;
    case Comparison::NotEqual: holds = *order != 0; break;
    case Comparison::Less: holds = *order < 0; break;
    case Comparison::LessOrEqual: holds = *order <= 0; break;
    case Comparison::Greater: holds = *order > 0; break;
    case Comparison::GreaterOrEqual: holds = *order >= 0; break;
  }
  return holds ? Truth::True : Truth::False;
}

}  // namespace sql
