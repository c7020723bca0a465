#include "sql/same_expression.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/utf.h"

namespace sql {

namespace {

// Leaves are compared by the text the parser keeps for them, which is never cut: a column's
// name case-folded, a number or a constant as written.
bool isLeaf(const Expr& expr) {
  return expr.kind == Expr::Kind::Constant || expr.kind == Expr::Kind::Number ||
         expr.kind == Expr::Kind::Column;
}

// Subqueries written with the same tokens: names and keywords without regard to case, the
// rest as written; spacing aside.
bool sameSubquery(const Expr& a, const Expr& b) {
  if (a.subquery == b.subquery) return true;
  if (!a.subquery || !b.subquery) return false;
  const WrittenTokens& x = a.written;
  const WrittenTokens& y = b.written;
  if (!x.tokens || !y.tokens || x.end - x.begin != y.end - y.begin) return false;
  for (size_t i = 0; i < x.end - x.begin; ++i) {
    const Token& s = (*x.tokens)[x.begin + i];
    const Token& t = (*y.tokens)[y.begin + i];
    if (s.kind != t.kind) return false;
    if (s.kind == TokenKind::Identifier ? !base::equalsIgnoringCase(s.text, t.text)
                                        : s.text != t.text) {
      return false;
    }
  }
  return true;
}

bool sameNode(const Expr& a, const Expr& b) {
  if (a.digest != b.digest || a.kind != b.kind) return false;
  if (isLeaf(a)) return a.text == b.text;
  return a.negated == b.negated && a.star == b.star && a.args.size() == b.args.size() &&
         base::equalsIgnoringCase(a.op, b.op) && sameSubquery(a, b);
}

uint64_t mix(uint64_t digest, uint64_t value) {
  // splitmix64's finaliser over the running digest and the next part.
  uint64_t x = digest ^ (value + 0x9e3779b97f4a7c15ULL + (digest << 6) + (digest >> 2));
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

uint64_t textDigest(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

bool sameExpression(const Expr& a, const Expr& b) {
  std::vector<std::pair<const Expr*, const Expr*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x == y) continue;
    if (!sameNode(*x, *y)) return false;
    for (size_t i = 0; i < x->args.size(); ++i) {
      pending.emplace_back(x->args[i].get(), y->args[i].get());
    }
  }
  return true;
}

uint64_t digestOf(const Expr& expr) {
  uint64_t digest = mix(0, static_cast<uint64_t>(expr.kind));
  if (isLeaf(expr)) return mix(digest, textDigest(expr.text));
  digest = mix(digest, textDigest(base::foldedText(expr.op)));
  digest = mix(digest, (expr.negated ? 1 : 0) | (expr.star ? 2 : 0));
  digest = mix(digest, expr.written.end - expr.written.begin);
  for (const ExprPtr& arg : expr.args) digest = mix(digest, arg->digest);
  return digest;
}

}  // namespace sql
