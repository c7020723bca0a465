#include "sql/query_syntax.h"

#include <utility>
#include <vector>

namespace sql {

Expr::~Expr() {
  // Nodes owned only through this one are emptied before they go, so no destructor below
  // has arguments left to free: the stack stays flat for a chain of any length.
  std::vector<ExprPtr> pending;
  for (ExprPtr& arg : args) pending.push_back(std::move(arg));
  while (!pending.empty()) {
    ExprPtr node = std::move(pending.back());
    pending.pop_back();
    if (node.use_count() != 1) continue;
    // Every Expr is made mutable and shared as const; this is its last owner.
    for (ExprPtr& arg : const_cast<Expr&>(*node).args) pending.push_back(std::move(arg));
  }
}

}  // namespace sql
