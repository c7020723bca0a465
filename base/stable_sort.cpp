#include "base/stable_sort.h"

#include <algorithm>
#include <numeric>

namespace base {

// A bottom-up merge sort, a few hundred bytes where std::stable_sort's adaptive one takes over
// 4 KB: runs of 1, 2, 4, ... positions merged in turn. On a tie the left run's position is
// taken first, which keeps equal ones in their order.
std::vector<size_t> stableOrder(size_t count, PositionLess less, const void* context) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::vector<size_t> merged(count);
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t left = 0; left < count; left += 2 * width) {
      const size_t middle = std::min(left + width, count);
      const size_t right = std::min(middle + width, count);
      size_t a = left, b = middle, out = left;
      while (a < middle && b < right) {
        merged[out++] = less(context, order[b], order[a]) ? order[b++] : order[a++];
      }
      while (a < middle) merged[out++] = order[a++];
      while (b < right) merged[out++] = order[b++];
    }
    order.swap(merged);
  }
  return order;
}

}  // namespace base
