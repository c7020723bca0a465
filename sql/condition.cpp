#include "sql/condition.h"

namespace sql {

Truth truthOfComparison(std::optional<int> order, std::string_view op) {
  if (!order) return Truth::Unknown;
  bool holds = false;
  if (op == "=") holds = *order == 0;
  if (op == "<>") holds = *order != 0;
  if (op == "<") holds = *order < 0;
  if (op == "<=") holds = *order <= 0;
  if (op == ">") holds = *order > 0;
  if (op == ">=") holds = *order >= 0;
  return holds ? Truth::True : Truth::False;
}

}  // namespace sql
