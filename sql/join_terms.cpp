#include "sql/join_terms.h"

namespace sql {

std::vector<ExprPtr> conjunctsOf(const ExprPtr& condition) {
  // Walked with a list of its own rather than by recursion: a chain of ANDs is as deep as it
  // is long, and a long one would exhaust the stack.
  std::vector<ExprPtr> terms;
  std::vector<ExprPtr> pending;
  if (condition) pending.push_back(condition);
  while (!pending.empty()) {
    ExprPtr expr = std::move(pending.back());
    pending.pop_back();
    if (expr->kind == Expr::Kind::Binary && expr->op == "AND") {
      pending.push_back(expr->args[1]);  // taken after the left side: terms stay in order
      pending.push_back(expr->args[0]);
    } else {
      terms.push_back(std::move(expr));
    }
  }
  return terms;
}

JoinTerms splitJoinTerms(const std::vector<ExprPtr>& terms, const ReadsOnly& readsOnly) {
  JoinTerms split;
  for (const ExprPtr& term : terms) {
    if (term->kind == Expr::Kind::Binary && term->op == "=") {
      const ExprPtr& a = term->args[0];
      const ExprPtr& b = term->args[1];
      if (readsOnly(*a, JoinInput::Left) && readsOnly(*b, JoinInput::Right)) {
        split.keys.push_back({a, b, term});
        continue;
      }
      if (readsOnly(*b, JoinInput::Left) && readsOnly(*a, JoinInput::Right)) {
        split.keys.push_back({b, a, term});
        continue;
      }
    }
    split.rest.push_back(term);
  }
  return split;
}

}  // namespace sql
