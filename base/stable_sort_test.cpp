#include "base/stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace base {
namespace {

struct Keyed {
  int key;
  std::string tag;
};

std::string tagsOf(const std::vector<Keyed>& items) {
  std::string tags;
  for (const Keyed& item : items) tags += item.tag;
  return tags;
}

TEST(StableSort, EqualKeysKeepTheirOrder) {
  const struct {
    std::vector<Keyed> items;
    std::string ascending;
  } cases[] = {
      {{}, ""},
      {{{1, "a"}}, "a"},
      {{{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {0, "e"}}, "ebdac"},
      {{{1, "a"}, {1, "b"}, {1, "c"}}, "abc"},
      {{{3, "a"}, {2, "b"}, {1, "c"}}, "cba"},
  };
  for (const auto& test : cases) {
    std::vector<Keyed> items = test.items;
    stableSort(items, [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    EXPECT_EQ(tagsOf(items), test.ascending);
  }
}

// Lengths around every power of two the merging passes split at, against std::stable_sort.
TEST(StableSort, AgreesWithTheStandardOneAtEveryLength) {
  for (int count = 0; count <= 70; ++count) {
    std::vector<Keyed> items;
    for (int i = 0; i < count; ++i) items.push_back({(i * 37 + 11) % 9, std::to_string(i) + ","});
    std::vector<Keyed> expected = items;
    const auto byKey = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    std::stable_sort(expected.begin(), expected.end(), byKey);
    stableSort(items, byKey);
    EXPECT_EQ(tagsOf(items), tagsOf(expected)) << count << " items";
  }
}

TEST(StableSort, MovesElementsThatCannotBeCopied) {
  std::vector<std::unique_ptr<int>> items;
  for (int value : {3, 1, 2}) items.push_back(std::make_unique<int>(value));
  const int* one = items[1].get();
  stableSort(items, [](const auto& a, const auto& b) { return *a > *b; });
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(*items[0], 3);
  EXPECT_EQ(*items[1], 2);
  EXPECT_EQ(items[2].get(), one);
}

}  // namespace
}  // namespace base
