// GROUP BY and ORDER BY match select items by the expression, not by its text; and a long
// chain keeps every node's text short.

#include "sql/same_expression.h"

#include <gtest/gtest.h>

#include "base/utf.h"
#include "values/value_text.h"
#include "sql/execute.h"
#include "sql/expect_statement_failure.h"
#include "sql/fake_table_source.h"
#include "sql/query_parser.h"

namespace sql {
namespace {

ExprPtr itemOf(const std::string& expression) {
  return parseQuery("select " + expression + " from T").parts[0].columns[0].expr;
}

TEST(SameExpression, ComparesStructureNotText) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"L + 1", "l+1", true},
      {"T.[Name] like 'x*'", "t.name LIKE 'x*'", true},
      {"sum( Amount )", "SUM(amount)", true},
      {"count(*)", "Count( * )", true},
      {"x between 1 and 2", "X Between 1 And 2", true},
      {"x in (1, 2)", "x in (1,2)", true},
      {"not x is null", "NOT x IS NULL", true},
      {"-x", "- x", true},
      {"iif(x > 1, 'a', 'b')", "IIf(x>1,'a','b')", true},
      {"(select max(L) from T)", "( SELECT Max( [l] ) FROM t )", true},
      {"x in (select L from T where S = 'a')", "x IN (select l from t where s='a')", true},
      // Texts equal before, expressions different:
      {"x in (1, 2)", "x in (3, 4)", false},
      {"x in (1, 2)", "x in (1, 2, 3)", false},
      {"(select max(L) from T)", "(select min(L) from T)", false},
      {"(select max(L) from T where S = 'a')", "(select max(L) from T where S = 'A')", false},
      {"x in (select L from T)", "x in (select L from U)", false},
      {"exists (select * from T)", "exists (select * from U)", false},
      {"a + (b + c)", "a + b + c", false},
      // Texts different before, and still:
      {"x in (1)", "x not in (1)", false},
      {"x is null", "x is not null", false},
      {"'Ab'", "'ab'", false},
      {"1.0", "1", false},
      {"count(*)", "count(x)", false},
      {"a - b", "b - a", false},
      {"left(x, 1)", "right(x, 1)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sameExpression(*itemOf(c.a), *itemOf(c.b)), c.same) << c.a << " / " << c.b;
  }
}

testing::FakeTableSource numbers() {
  testing::FakeTableSource source;
  std::vector<std::vector<jet::Value>> rows;
  for (int64_t l = 0; l < 6; ++l) rows.push_back({l});
  source.add({"T", {{"L", jet::DataType::Long}}, rows});
  return source;
}

std::string rowsOf(const std::string& statement) {
  const testing::FakeTableSource source = numbers();
  auto result = execute(source, statement);
  std::string text;
  while (result->next()) {
    if (!text.empty()) text += ";";
    for (size_t i = 0; i < result->columns().size(); ++i) {
      text += (i ? "|" : "") + jet::valueText(result->value(i), {});
    }
  }
  return text;
}

TEST(SameExpression, GroupByAndOrderByMatchTheSameExpressionOnly) {
  struct Case {
    const char* statement;
    const char* rows;
  };
  const Case cases[] = {
      {"select l in (1, 2), Count(*) from T group by L IN (1,2)", "1|2;0|4"},
      {"select L + 1 from T group by l+1 having l + 1 > 4", "5;6"},
      {"select L mod 2, sum(L) from T group by L mod 2 order by Sum( L ) desc", "1|9;0|6"},
      // Ordered by its own IN list, not by the output column with another one.
      {"select L in (1, 2), L from T order by L in (3, 4), L", "0|3;0|4;0|0;1|1;1|2;0|5"},
      // The select item's own subquery, not the grouped one.
      {"select (select max(L) from T) from T group by (select min(L) from T)", "5"},
      {"select (select count(*) from T as b where b.L <= T.L), count(*) from T "
       "group by (select count(*) from T as b where b.L <= t.l) having count(*) = 1 "
       "order by 1 desc",
       "6|1;5|1;4|1;3|1;2|1;1|1"},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(rowsOf(c.statement), c.rows) << c.statement;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.statement << ": " << e.what();
    }
  }
  testing::expectStatementFailure(numbers(), "select L in (1, 2) from T group by L in (3, 4)",
                                  "does not include the specified expression 'L'");
}

std::string chain(const std::string& name, int terms, int last) {
  std::string statement = "select count(*) from T where ";
  for (int i = 1; i <= terms; ++i) {
    statement += (i > 1 ? " or " : "") + name + " = " + std::to_string(i < terms ? i : last);
  }
  return statement;
}

TEST(SameExpression, LongChainsKeepShortTextsAndCompareInALoop) {
  const int terms = 9000;
  const Query query = parseQuery(chain("L", terms, terms));
  const Expr& where = *query.parts[0].where;
  EXPECT_EQ(where.text.size(), kMaxComposedText + 3);
  EXPECT_EQ(where.text.substr(0, 22), "l = 1 or l = 2 or l = ");
  EXPECT_EQ(where.text.substr(kMaxComposedText), "...");
  const Expr* innermost = &where;
  while (innermost->kind == Expr::Kind::Binary && innermost->op == "OR") {
    EXPECT_LE(innermost->text.size(), kMaxComposedText + 3);
    innermost = innermost->args[0].get();
  }
  EXPECT_EQ(innermost->text, "l = 1");

  EXPECT_TRUE(sameExpression(where, *parseQuery(chain("l", terms, terms)).parts[0].where));
  EXPECT_FALSE(sameExpression(where, *parseQuery(chain("L", terms, 0)).parts[0].where));
  // The plan walks it by recursion: within the stack on every platform.
  EXPECT_EQ(rowsOf(chain("L", terms, terms)), "5");

  // Cut between characters, never inside one: names of two-byte letters at every offset.
  for (const std::string name : {"é", "xé", "xxé", "xxxé"}) {
    const std::string text = parseQuery(chain(name, 100, 100)).parts[0].where->text;
    EXPECT_EQ(base::utf8ToUtf16(text).find(u'\uFFFD'), std::u16string::npos) << text;
  }
}

TEST(SameExpression, ChainsDeeperThanThePlanCanWalkAreRefused) {
  for (const int terms : {10000, 50000}) {
    testing::expectStatementFailure(numbers(), chain("L", terms, terms),
                                    "nested more than 10000 levels deep");
  }
  std::string sum = "select L";
  for (int i = 0; i < 10000; ++i) sum += " + L";
  testing::expectStatementFailure(numbers(), sum + " from T", "nested more than 10000 levels deep");
}

}  // namespace
}  // namespace sql
