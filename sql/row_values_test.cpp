// Rows as hash keys: rows GROUP BY puts together hash alike, whatever kind of value or case of
// text; rows it keeps apart are unequal.

#include "sql/row_values.h"

#include <gtest/gtest.h>

#include "values/value_text.h"

namespace sql {
namespace {

using jet::Value;

TEST(RowValues, RowsEqualForGroupingHashAlike) {
  const std::pair<RowValues, RowValues> same[] = {
      {{Value(int64_t{1})}, {Value(1.0)}},
      {{Value(int64_t{0})}, {Value(-0.0)}},
      {{Value(int64_t{3})}, {Value(jet::Currency{30000})}},
      {{Value(2.5)}, {Value(2.5f)}},
      {{Value()}, {Value()}},
      {{Value(std::string("Paris"))}, {Value(std::string("pARIS"))}},
      // Beyond ASCII, and ASCII letters among other letters.
      {{Value(std::string("Émile Zola"))}, {Value(std::string("éMILE zOLA"))}},
      {{Value(std::string("ΣΟΦΊΑ"))}, {Value(std::string("σοφία"))}},
      {{Value(std::string("a")), Value(int64_t{7})}, {Value(std::string("A")), Value(7.0)}},
  };
  for (const auto& [a, b] : same) {
    EXPECT_TRUE(RowEqual()(a, b)) << jet::valueText(a[0], {});
    EXPECT_EQ(RowHash()(a), RowHash()(b)) << jet::valueText(a[0], {});
  }
  const std::pair<RowValues, RowValues> apart[] = {
      {{Value(int64_t{1})}, {Value(int64_t{2})}},
      {{Value(int64_t{1})}, {Value()}},
      {{Value(std::string("Paris"))}, {Value(std::string("Pari"))}},
      {{Value(std::string("é"))}, {Value(std::string("e"))}},
      {{Value(std::string("a")), Value(int64_t{1})}, {Value(std::string("a")), Value(int64_t{2})}},
  };
  for (const auto& [a, b] : apart) EXPECT_FALSE(RowEqual()(a, b)) << jet::valueText(a[0], {});
}

}  // namespace
}  // namespace sql
