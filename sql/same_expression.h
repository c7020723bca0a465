#pragma once
// Whether two parsed expressions are the same expression, as GROUP BY and ORDER BY match a
// select item: by structure, not by the text kept for messages (which is cut when long and
// writes every IN list and subquery alike).

#include <cstdint>

#include "sql/query_syntax.h"

namespace sql {

// Same kind, operator and flags, and the same arguments in order. Names compare without
// regard to case, numbers and constants as written; subqueries are the same when written
// with the same tokens (names and keywords without regard to case). Walks both trees in a loop, so chains of any length are
// compared without deep recursion.
bool sameExpression(const Expr& a, const Expr& b);

// A digest of what sameExpression compares, made from the node and its arguments' digests,
// which must already be set: expressions with different digests are different, so most
// comparisons end at once.
uint64_t digestOf(const Expr& expr);

}  // namespace sql
