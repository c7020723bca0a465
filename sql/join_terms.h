#pragma once
// Which parts of a join's condition a hash join matches on. The condition is taken apart at
// its ANDs; an equality between an expression over one input and one over the other becomes a
// pair of keys, so that the rows that meet it are found by hashing, not by trying every pair.
// A comma join's WHERE is taken apart the same way.

#include <functional>
#include <vector>

#include "sql/query_syntax.h"

namespace sql {

// The terms of a condition joined by AND, in the order written.
std::vector<ExprPtr> conjunctsOf(const ExprPtr& condition);

enum class JoinInput { Left, Right };

// Whether the expression names a column and every column it names is one of that input's.
using ReadsOnly = std::function<bool(const Expr&, JoinInput)>;

struct JoinKeyTerm {
  ExprPtr left, right;  // the equality's expression over each input
  ExprPtr term;         // the equality as written
};

struct JoinTerms {
  std::vector<JoinKeyTerm> keys;
  std::vector<ExprPtr> rest;  // the other terms, in the order written
};

JoinTerms splitJoinTerms(const std::vector<ExprPtr>& terms, const ReadsOnly& readsOnly);

}  // namespace sql
