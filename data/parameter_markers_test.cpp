/*
 * Checks that scanParameterMarkers replaces each :name outside quoted text with ? and lists the
 * names in order.
 */
#include "data/parameter_markers.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(ParameterMarkers, FindsNamesOutsideQuotedText) {
  struct Case {
    std::string statement;
    std::string text;
    std::vector<std::string> names;
  };
  // A doubled quote closes the literal and opens a new one, so ':no' inside 'it''s :no' stays
  // text. "::" and a colon with no name byte after it stay as written, and an unterminated quote
  // copies to the end.
  const Case cases[] = {
      {"select sum(人数) as 人口总数 from 人口表\r\n",
       "select sum(人数) as 人口总数 from 人口表\r\n",
       {}},
      {"select * from t where a = :A and b=:b_2",
       "select * from t where a = ? and b=?",
       {"A", "b_2"}},
      {"where n = :人数;", "where n = ?;", {"人数"}},
      {"where s = ':no' and t = \":no\" and [x:y] = 1",
       "where s = ':no' and t = \":no\" and [x:y] = 1",
       {}},
      {"where d = #1/2/2000 12:30:00# and e = :e",
       "where d = #1/2/2000 12:30:00# and e = ?",
       {"e"}},
      {"where s = 'it''s :no' and a = :a", "where s = 'it''s :no' and a = ?", {"a"}},
      {"a :: b : c :", "a :: b : c :", {}},
      {"unterminated ':x", "unterminated ':x", {}},
  };
  for (const auto& c : cases) {
    const ScannedStatement scanned = scanParameterMarkers(c.statement);
    EXPECT_EQ(scanned.text, c.text) << c.statement;
    EXPECT_EQ(scanned.names, c.names) << c.statement;
  }
}

}  // namespace
}  // namespace data
