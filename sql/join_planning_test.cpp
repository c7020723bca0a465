// How joins are planned: which fields the scans decode, which conditions of a comma join's WHERE
// become hash keys, and that the rows stay those the statement asks for whatever the plan.

#include <gtest/gtest.h>

#include <algorithm>

#include "sql/execute.h"
#include "sql/expect_statement_failure.h"
#include "sql/fake_table_source.h"
#include "values/value_text.h"

namespace sql {
namespace {

using jet::DataType;
using jet::Value;
using testing::expectStatementFailure;
using testing::FakeTableSource;

Value money(int64_t cents) { return jet::Currency{cents * 100}; }
Value text(const char* s) { return std::string(s); }

// Customers (Id, Name, City), Orders (Id, CustomerId, Amount, Note), Cities (Name, Country).
// Keys are Null or match nothing in places; city names differ from Cities' in case only.
FakeTableSource shop() {
  FakeTableSource source;
  source.add({"Customers",
              {{"Id", DataType::Long}, {"Name", DataType::Text}, {"City", DataType::Text}},
              {{int64_t{1}, text("Ada"), text("Paris")},
               {int64_t{2}, text("bob"), text("Lyon")},
               {int64_t{3}, text("Cy"), Value()},
               {int64_t{4}, text("Dee"), text("paris")}}});
  source.add({"Orders",
              {{"Id", DataType::Long},
               {"CustomerId", DataType::Long},
               {"Amount", DataType::Currency},
               {"Note", DataType::Text}},
              {{int64_t{10}, int64_t{1}, money(1050), text("first")},
               {int64_t{11}, int64_t{1}, money(200), Value()},
               {int64_t{12}, int64_t{2}, money(1050), text("gift")},
               {int64_t{13}, int64_t{9}, Value(), Value()},
               {int64_t{14}, int64_t{3}, money(5), text("late")},
               {int64_t{15}, Value(), money(7), Value()}}});
  source.add({"Cities",
              {{"Name", DataType::Text}, {"Country", DataType::Text}},
              {{text("PARIS"), text("France")},
               {text("lyon"), text("France")},
               {text("Rome"), text("Italy")}}});
  return source;
}

std::string rowsText(ResultSet& result) {
  jet::TextStyle style;
  std::string rows;
  while (result.next()) {
    if (!rows.empty()) rows += ";";
    for (size_t i = 0; i < result.columns().size(); ++i) {
      const Value& value = result.value(i);
      rows += (i ? "|" : "") + (jet::isNull(value) ? "Null" : jet::valueText(value, style));
    }
  }
  return rows;
}

TEST(JoinPlanning, ScansDecodeOnlyTheFieldsTheStatementReads) {
  struct Case {
    const char* statement;
    std::vector<std::vector<size_t>> scans;  // of every table, sorted
    const char* rows;
  };
  const Case cases[] = {
      {"select o.id, c.name from orders o inner join customers c on o.customerid = c.id "
       "order by o.id",
       {{0, 1}, {0, 1}},
       "10|Ada;11|Ada;12|bob;14|Cy"},
      // Fields read only by WHERE, ORDER BY, GROUP BY or HAVING are read all the same.
      {"select c.name from customers c, orders o where o.customerid = c.id and o.amount > 5 "
       "order by o.note",
       {{0, 1}, {1, 2, 3}},
       "Ada;bob"},
      {"select city, count(*) from customers group by city having max(id) > 3",
       {{0, 2}},
       "Paris|2"},
      {"select c.*, o.id from customers c inner join orders o on c.id = o.customerid "
       "where o.id = 14",
       {{0, 1}, {0, 1, 2}},
       "3|Cy|Null|14"},
      {"select * from cities t, customers c where t.name = c.city and c.id > 3",
       {{0, 1}, {0, 1, 2}},
       "PARIS|France|4|Dee|paris"},
      {"select name from customers where id in (select customerid from orders where amount > 5) "
       "order by name",
       {{0, 1}, {1, 2}},
       "Ada;bob"},
      // Nothing read: the rows still count.
      {"select count(*) from customers c, cities t", {{}, {}}, "12"},
  };
  for (const Case& c : cases) {
    FakeTableSource source = shop();
    auto result = execute(source, c.statement);
    EXPECT_EQ(rowsText(*result), c.rows) << c.statement;
    std::vector<std::vector<size_t>> scans = source.scans();
    std::sort(scans.begin(), scans.end());
    EXPECT_EQ(scans, c.scans) << c.statement;
  }
}

TEST(JoinPlanning, CommaJoinsGiveTheRowsOfTheirWhereWhicheverTermsBecomeKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"select o.id, c.name from orders o, customers c where o.customerid = c.id order by o.id",
       "10|Ada;11|Ada;12|bob;14|Cy"},
      // Terms beside the equality: over both tables, over one, and written before it.
      {"select o.id from orders o, customers c where o.customerid = c.id and o.amount > c.id * 10",
       "10"},
      {"select o.id from orders o, customers c where c.city = 'PARIS' and c.id = o.customerid "
       "order by o.id",
       "10;11"},
      // Expressions as keys, the second table's on the left of '='.
      {"select o.id, c.name from orders o, customers c where c.id + 10 = o.id - 1 order by o.id",
       "12|Ada;13|bob;14|Cy;15|Dee"},
      // An equality under OR is no key: every pair is tried.
      {"select count(*) from orders o, customers c where o.customerid = c.id or o.id = 15", "8"},
      // Both sides of the equality from one table: a filter, not a key.
      {"select count(*) from customers c, orders o where o.customerid = o.id - 9", "4"},
      // Text meets text without regard to case, as '=' compares it.
      {"select c.name, t.country from customers c, cities t where c.city = t.name "
       "order by c.name",
       "Ada|France;bob|France;Dee|France"},
      // Three tables: each join takes the equalities between what it joins.
      {"select o.id, t.country from orders o, customers c, cities t "
       "where o.customerid = c.id and c.city = t.name and o.amount < 10 order by o.id",
       "11|France"},
      {"select count(*) from customers c, cities t, orders o "
       "where o.customerid = c.id and t.name = c.city",
       "3"},
      // Null keys meet nothing, not even Null.
      {"select count(*) from orders a, orders b where a.customerid = b.customerid", "7"},
      // A comma join beside an explicit join.
      {"select o.id, t.name from orders o inner join customers c on o.customerid = c.id, "
       "cities t where t.name = c.city and o.note is not null order by o.id",
       "10|PARIS;12|lyon"},
  };
  for (const auto& [statement, rows] : cases) {
    FakeTableSource source = shop();
    auto result = execute(source, statement);
    EXPECT_EQ(rowsText(*result), rows) << statement;
  }
}

// The smaller input is the one kept in memory; outer joins keep their unmatched rows either
// way. Customers (4 rows) is smaller than Orders (6), Cities (3) smaller than both.
TEST(JoinPlanning, JoinsGiveTheSameRowsWhicheverInputIsKept) {
  const std::pair<const char*, const char*> cases[] = {
      // The kept input is the preserved one: its rows that match nothing come after the others.
      {"select c.name, o.id from customers c left join orders o on c.id = o.customerid "
       "order by c.name, o.id",
       "Ada|10;Ada|11;bob|12;Cy|14;Dee|Null"},
      {"select o.id, c.name from orders o right join customers c on c.id = o.customerid "
       "order by c.name, o.id",
       "10|Ada;11|Ada;12|bob;14|Cy;Null|Dee"},
      // The preserved input streams past the kept one.
      {"select o.id, c.name from orders o left join customers c on c.id = o.customerid "
       "order by o.id",
       "10|Ada;11|Ada;12|bob;13|Null;14|Cy;15|Null"},
      {"select o.id, c.name from customers c right join orders o on c.id = o.customerid "
       "order by o.id",
       "10|Ada;11|Ada;12|bob;13|Null;14|Cy;15|Null"},
      // A row matched only on its keys, not on the rest of ON, is unmatched.
      {"select c.name, o.id from customers c left join orders o on c.id = o.customerid and "
       "o.amount > 5 order by c.name",
       "Ada|10;bob|12;Cy|Null;Dee|Null"},
      // No keys at all: every pair is tried, unmatched rows are still kept.
      {"select t.name, c.name from cities t left join customers c on c.id > 3 and t.name = 'Rome' "
       "order by t.name",
       "lyon|Null;PARIS|Null;Rome|Dee"},
      // Inputs of one size: the left is kept.
      {"select a.id, b.id from customers a left join customers b on a.id = b.id + 1 "
       "order by a.id",
       "1|Null;2|1;3|2;4|3"},
      {"select a.id, b.id from customers a right join customers b on a.id = b.id + 1 "
       "order by b.id",
       "2|1;3|2;4|3;Null|4"},
      {"select t.country, c.name from cities t inner join customers c on t.name = c.city "
       "order by c.name",
       "France|Ada;France|bob;France|Dee"},
      // An outer join as an input of another join.
      {"select c.name, o.id, t.country from (customers c left join orders o on c.id = "
       "o.customerid) inner join cities t on t.name = c.city order by c.name, o.id",
       "Ada|10|France;Ada|11|France;bob|12|France;Dee|Null|France"},
  };
  for (const auto& [statement, rows] : cases) {
    FakeTableSource source = shop();
    auto result = execute(source, statement);
    EXPECT_EQ(rowsText(*result), rows) << statement;
  }
}

TEST(JoinPlanning, CommaJoinFailuresAreThoseOfTheWhereAsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      // Id is a field of both tables: its equality is no key of either.
      {"select count(*) from customers c, orders o where id = o.customerid",
       "could refer to more than one table"},
      // A number never equals text: an error, not an empty result.
      {"select count(*) from orders o, customers c where o.customerid = c.name",
       "Data type mismatch"},
  };
  for (const auto& [statement, message] : cases) {
    expectStatementFailure(shop(), statement, message);
  }
}

}  // namespace
}  // namespace sql
