#include "base/stable_sort.h"

#include <algorithm>
#include <numeric>

namespace base {

std::vector<size_t> stableOrder(size_t count, PositionLess less, const void* context) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return less(context, a, b); });
  return order;
}

}  // namespace base
