#include "sql/join_terms.h"

namespace sql {

namespace {

void addConjuncts(const ExprPtr& expr, std::vector<ExprPtr>& out) {
  if (expr->kind == Expr::Kind::Binary && expr->op == "AND") {
    addConjuncts(expr->args[0], out);
    addConjuncts(expr->args[1], out);
  } else {
    out.push_back(expr);
  }
}

}  // namespace

std::vector<ExprPtr> conjunctsOf(const ExprPtr& condition) {
  std::vector<ExprPtr> terms;
  if (condition) addConjuncts(condition, terms);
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
