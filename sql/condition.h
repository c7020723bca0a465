#pragma once
// SQL's three-valued logic: a comparison with NULL is unknown, and a row is kept only when its
// condition is true.

#include <optional>
#include <string_view>

namespace sql {

enum class Truth { False, True, Unknown };

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// The comparison an operator names (=, <>, <, <=, >, >=); none for any other operator. Looked
// up once per statement, so that a row's comparison is not a search among texts.
std::optional<Comparison> comparisonNamed(std::string_view op);

// The truth of a comparison whose sides compare in the given order (-1, 0 or 1); Unknown when
// they do not (a NULL).
Truth truthOfComparison(std::optional<int> order, Comparison comparison);

}  // namespace sql
