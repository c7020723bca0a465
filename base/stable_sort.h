#pragma once
// Stable sorting of a vector through one sort of positions that is compiled once for the whole
// program. std::stable_sort is instantiated for every element type and comparison, 2 to 3 KB
// each; the lists sorted here are short or sorted once, so one indirect call per comparison
// costs nothing that shows.

#include <cstddef>
#include <utility>
#include <vector>

namespace base {

using PositionLess = bool (*)(const void* context, size_t a, size_t b);

// The positions 0 .. count-1 ordered by less(context, a, b); equal ones keep their order.
std::vector<size_t> stableOrder(size_t count, PositionLess less, const void* context);

// As std::stable_sort(items.begin(), items.end(), less).
template <class T, class Less>
void stableSort(std::vector<T>& items, const Less& less) {
  const auto compare = [&](size_t a, size_t b) { return less(items[a], items[b]); };
  using Compare = decltype(compare);
  const std::vector<size_t> order = stableOrder(
      items.size(),
      [](const void* context, size_t a, size_t b) {
        return (*static_cast<const Compare*>(context))(a, b);
      },
      &compare);
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const size_t at : order) sorted.push_back(std::move(items[at]));
  items = std::move(sorted);
}

}  // namespace base
