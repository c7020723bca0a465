#include "sql/parser.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sql/error.h"

namespace sql {
namespace {

TEST(Parser, ReadsThePopulationStatement) {
  const SelectStatement s = parse("select sum(人数) as 人口总数 from 人口表");
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(s.items[0].kind, SelectItem::Kind::Aggregate);
  EXPECT_EQ(s.items[0].function, AggregateFunction::Sum);
  EXPECT_EQ(s.items[0].column.name, "人数");
  EXPECT_EQ(s.items[0].alias, "人口总数");
  EXPECT_EQ(s.table, "人口表");
  EXPECT_EQ(s.where, nullptr);
}

TEST(Parser, ReadsItemsAliasesAndQualifiers) {
  const SelectStatement s =
      parse("SELECT t.*, [a b] AS [x y], Count(*), u.c, count FROM [my table] AS u");
  ASSERT_EQ(s.items.size(), 5u);
  EXPECT_EQ(s.items[0].kind, SelectItem::Kind::AllColumns);
  EXPECT_EQ(s.items[0].column.qualifier, "t");
  EXPECT_EQ(s.items[1].column.name, "a b");
  EXPECT_EQ(s.items[1].alias, "x y");
  EXPECT_TRUE(s.items[2].countsRows);
  EXPECT_EQ(s.items[3].column.spelled(), "u.c");
  EXPECT_EQ(s.items[4].kind, SelectItem::Kind::Column);  // an aggregate's name without (
  EXPECT_EQ(s.items[4].column.name, "count");
  EXPECT_EQ(s.table, "my table");
  EXPECT_EQ(s.tableAlias, "u");
}

TEST(Parser, GivesNotAndOverOrItsPrecedence) {
  // NOT a = 1 OR b IS NOT NULL AND c <> 'x'  ==  (NOT (a = 1)) OR ((b IS NOT NULL) AND (c <> 'x'))
  const SelectStatement s = parse("select a from t where NOT a = 1 OR b IS NOT NULL AND c <> 'x'");
  ASSERT_NE(s.where, nullptr);
  const Condition& top = *s.where;
  ASSERT_EQ(top.kind, Condition::Kind::Or);
  ASSERT_EQ(top.operands.size(), 2u);
  EXPECT_EQ(top.operands[0]->kind, Condition::Kind::Not);
  EXPECT_EQ(top.operands[0]->operands[0]->comparison, Comparison::Equal);
  const Condition& both = *top.operands[1];
  ASSERT_EQ(both.kind, Condition::Kind::And);
  EXPECT_EQ(both.operands[0]->kind, Condition::Kind::IsNull);
  EXPECT_TRUE(both.operands[0]->negated);
  EXPECT_EQ(both.operands[1]->comparison, Comparison::NotEqual);
  EXPECT_EQ(both.operands[1]->right.literal, jet::Value(std::string("x")));
}

TEST(Parser, KeepsNumbersAsWrittenWithTheirSign) {
  const SelectStatement s = parse(
      "select a from t where a = -12.50 or a = +0.00001 or a = "
      "123456789012345678901234567890123456789012");
  const auto& terms = s.where->operands;
  ASSERT_TRUE(terms[0]->right.number && terms[1]->right.number && terms[2]->right.number);
  EXPECT_EQ(terms[0]->right.number->shown(), "-12.50");
  EXPECT_EQ(terms[1]->right.number->shown(), "0.00001");
  EXPECT_EQ(terms[2]->right.number->shown(), "12345678901234567890...3456789012 (42 digits)");
  // Past 38 digits a number stays exact: it is not the Double nearest to it.
  EXPECT_EQ(terms[2]->right.number->orderOf(1.23456789012345678901234567890123456789012e41), 0);
  EXPECT_EQ(terms[2]->right.number->orderOf(jet::Decimal{0, 0, false}), -1);
}

struct ParseCase {
  std::string statement;
  std::optional<ErrorCode> code;  // none: the statement is accepted
  std::string message;            // a fragment of the error message
};

// The test's name shows the statement, in plain ASCII so that a test list read back through
// Wine's console stays intact; without this it would show the case's raw bytes, pointers
// included. A long statement is cut and marked with a hash of the whole, since the test runner
// cuts names too and two cut names must not be the same.
void PrintTo(const ParseCase& c, std::ostream* out) {
  static const char kHex[] = "0123456789ABCDEF";
  constexpr size_t kShown = 40;
  for (size_t i = 0; i < c.statement.size() && i < kShown; ++i) {
    const unsigned char ch = static_cast<unsigned char>(c.statement[i]);
    if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
      *out << static_cast<char>(ch);
    } else {
      *out << "\\x" << kHex[ch >> 4] << kHex[ch & 0xf];
    }
  }
  if (c.statement.size() > kShown) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char ch : c.statement) hash = (hash ^ ch) * 16777619u;
    *out << "... (" << c.statement.size() << " bytes, #";
    for (int shift = 28; shift >= 0; shift -= 4) *out << kHex[(hash >> shift) & 0xf];
    *out << ")";
  }
}

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCases, AcceptOrRejectWithTheRightMessage) {
  const ParseCase& c = GetParam();
  try {
    parse(c.statement);
    EXPECT_FALSE(c.code) << "accepted: " << c.statement;
  } catch (const Error& e) {
    ASSERT_TRUE(c.code) << c.statement << " -> " << e.what();
    EXPECT_EQ(e.code(), *c.code) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
        << c.statement << " -> " << e.what();
  }
}

const ErrorCode kSyntax = ErrorCode::Syntax;
const ErrorCode kWrite = ErrorCode::WriteStatement;
const ErrorCode kUnsupported = ErrorCode::Unsupported;
const ErrorCode kOverflow = ErrorCode::Overflow;

INSTANTIATE_TEST_SUITE_P(
    Statements, ParseCases,
    ::testing::Values(
        ParseCase{"SELECT SUM(人数) AS 人口总数 FROM 人口表;", {}, ""},
        ParseCase{"Select Sum([人数]) As [人口总数] From [人口表] ;  \r\n", {}, ""},
        ParseCase{"select sum(人数) as 人口总数 from 人口表\r\n", {}, ""},
        ParseCase{"select * from t", {}, ""},
        ParseCase{"select a, b as c, count(*), min(x), max(x), avg(x) from t where a = 1", {}, ""},
        ParseCase{"select x from t where not (a = 1 or b <> 'it''s') and c is not null", {}, ""},
        ParseCase{"select x from t where a != -1.5 and b <= .5 and c >= 12. and d > +3", {}, ""},
        ParseCase{"select x from t u where u.a = null or u.b = true or c = False", {}, ""},
        ParseCase{"select [select] from [from] where (((a = 1)))", {}, ""},
        ParseCase{"sElEcT all x FrOm t WhErE x Is NuLl", {}, ""},
        // Numbers a Double cannot hold are named, on both sides of each edge.
        ParseCase{"select x from t where a < 17976931348623158" + std::string(292, '0'), {}, ""},
        ParseCase{"select x from t where a < 1" + std::string(309, '0'), kOverflow,
                  "The number 10000000000000000000...0000000000 (310 digits) at line 1, column 27 "
                  "is too large"},
        ParseCase{"select x from t where a < 17976931348623159" + std::string(292, '0'), kOverflow,
                  "(309 digits) at line 1, column 27 is too large"},
        ParseCase{"select x from t where a > -17976931348623159" + std::string(292, '0'), kOverflow,
                  "The number -1797693134862315900...0000000000 (309 digits) at line 1, column 27"},
        ParseCase{"select x from t where 0." + std::string(323, '0') + "248 < a", {}, ""},
        ParseCase{
            "select x from t where 0." + std::string(323, '0') + "247 < a", kOverflow,
            "The number 0.000000000000000000...0000000247 (327 digits) at line 1, column 23 is "
            "too close to 0"},
        ParseCase{"select x from t where a = 0." + std::string(400, '0'), {}, ""},
        // Syntax errors say where and what was found.
        ParseCase{"", kSyntax, "line 1, column 1: expected SELECT, found the end of the statement"},
        ParseCase{"select", kSyntax, "expected a column, '*' or an aggregate"},
        ParseCase{
            "select from t", kSyntax,
            "column 8: expected a column, '*' or an aggregate such as SUM(column), found 'from'"},
        ParseCase{"select x", kSyntax, "expected ',' or FROM, found the end of the statement"},
        ParseCase{"select x y from t", kSyntax, "column 10: expected ',' or FROM, found 'y'"},
        ParseCase{"select x from", kSyntax, "expected a table name"},
        ParseCase{"select x from t where", kSyntax, "expected a column or a constant"},
        ParseCase{"select x from t;;", kSyntax,
                  "column 17: expected the end of the statement, found ';'"},
        ParseCase{"select x from t; drop table t", kSyntax, "found 'drop'"},
        ParseCase{"select x\r\nfrom t wher a = 1", kSyntax,
                  "line 2, column 13: expected the end of the statement, found 'a'"},
        ParseCase{"select x from t where a == 1", kSyntax,
                  "expected a column or a constant, found '='"},
        ParseCase{"select x from t where a", kSyntax,
                  "expected a comparison (=, <>, <, <=, >, >=) or IS NULL"},
        ParseCase{"select x from t where a is 1", kSyntax, "expected NULL, found number 1"},
        ParseCase{"select x from t where (a = 1", kSyntax, "expected ')'"},
        ParseCase{"select sum(*) from t", kSyntax, "only COUNT(*) counts rows"},
        ParseCase{"select sum() from t", kSyntax, "expected a column name or '*', found ')'"},
        ParseCase{"select sum(x from t", kSyntax, "expected ')', found 'from'"},
        ParseCase{"select * as a from t", kSyntax, "'*' cannot have a name"},
        ParseCase{"select x as from t", kSyntax, "expected a name after AS, found 'from'"},
        ParseCase{"select x from t where sum(a) > 1", kSyntax,
                  "aggregate functions such as SUM cannot be used in WHERE"},
        ParseCase{"select x from t where a = 'b", kSyntax, "column 27: the string is not closed"},
        // Statements that would change the file.
        ParseCase{"insert into t values (1)", kWrite, "INSERT statements change the database"},
        ParseCase{"UPDATE t SET a = 1", kWrite, "UPDATE statements change the database"},
        ParseCase{"delete from 人口表", kWrite, "DELETE"},
        ParseCase{"Create Table x (a int)", kWrite, "CREATE"},
        ParseCase{"drop table 人口表", kWrite, "DROP"},
        ParseCase{"alter table t add column c int", kWrite, "ALTER"},
        ParseCase{"select * into t2 from t", kWrite,
                  "SELECT ... INTO statements change the database"},
        // Read-only constructs beyond this evaluator name themselves.
        ParseCase{"select distinct x from t", kUnsupported, "SELECT DISTINCT is not supported"},
        ParseCase{"select top 5 x from t", kUnsupported, "SELECT TOP is not supported"},
        ParseCase{"select x from a, b", kUnsupported, "Joins"},
        ParseCase{"select x from a inner join b on a.k = b.k", kUnsupported, "Joins (INNER)"},
        ParseCase{"select x from a left join b on a.k = b.k", kUnsupported, "Joins (LEFT)"},
        ParseCase{"select x from a in 'other.mdb'", kUnsupported, "other databases"},
        ParseCase{"select x from (select x from t)", kUnsupported, "Subqueries are not supported"},
        ParseCase{"select (select 1 from t) from t", kUnsupported, "Subqueries"},
        ParseCase{"select x from t where a = (select max(y) from u)", kUnsupported, "Subqueries"},
        ParseCase{"select x from t where (select 1 from u) = 1", kUnsupported, "Subqueries"},
        ParseCase{"select x from t where exists (select * from u)", kUnsupported, "EXISTS"},
        ParseCase{"select x from t where a in (1, 2)", kUnsupported,
                  "The IN operator is not supported"},
        ParseCase{"select x from t where a not like 'b%'", kUnsupported, "LIKE"},
        ParseCase{"select x from t where a between 1 and 2", kUnsupported, "BETWEEN"},
        ParseCase{"select x, count(*) from t group by x", kUnsupported,
                  "GROUP BY is not supported"},
        ParseCase{"select x from t where a = 1 order by x", kUnsupported, "ORDER BY"},
        ParseCase{"select sum(x) from t having sum(x) > 1", kUnsupported, "HAVING"},
        ParseCase{"select x from t union select y from u", kUnsupported, "UNION"},
        ParseCase{"select x + 1 from t", kUnsupported, "Arithmetic ('+') is not supported"},
        ParseCase{"select sum(x * 2) from t", kUnsupported, "Arithmetic ('*')"},
        ParseCase{"select x from t where a - 1 > 2", kUnsupported, "Arithmetic ('-')"},
        ParseCase{"select count(distinct x) from t", kUnsupported, "COUNT(DISTINCT ...)"},
        ParseCase{"select len(x) from t", kUnsupported, "The function 'len' is not supported"},
        ParseCase{"select 1 from t", kUnsupported, "Constants and expressions in the select list"},
        ParseCase{"select sum(1) from t", kUnsupported, "Constants inside SUM"},
        ParseCase{"select x from t where d > #2020-01-01#", kUnsupported, "Date constants"},
        ParseCase{"select x from t where a = ?", kUnsupported, "Parameters"},
        ParseCase{"TRANSFORM sum(x) select y from t pivot z", kUnsupported, "TRANSFORM statements"},
        ParseCase{"parameters p long; select x from t", kUnsupported, "PARAMETERS statements"}));

TEST(Parser, LimitsNestingInsteadOfExhaustingTheStack) {
  const std::string deepParentheses =
      "select x from t where " + std::string(5000, '(') + "a = 1" + std::string(5000, ')');
  EXPECT_THROW(parse(deepParentheses), Error);
  std::string deepNots = "select x from t where ";
  for (int i = 0; i < 5000; ++i) deepNots += "not ";
  EXPECT_THROW(parse(deepNots + "a = 1"), Error);
  // Long chains are not nesting: they parse into one node.
  std::string longChain = "select x from t where a = 0";
  for (int i = 1; i < 5000; ++i)
    longChain += (i % 2 ? " and a = " : " or a = ") + std::to_string(i);
  EXPECT_NO_THROW(parse(longChain));
}

}  // namespace
}  // namespace sql
