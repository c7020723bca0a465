// Joins, grouping, sorting, unions and subqueries where Access's SQL and SQLite's agree: the
// same statements over the same rows (a file from our writer; sqlite3 in memory) give the same
// rows. sqlite3 is a second opinion in tests only; the test skips where it is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "jet/database.h"
#include "jet/testing/mdb_export.h"
#include "values/value_text.h"
#include "jet/writer/writer.h"
#include "sql/execute.h"

namespace sql {
namespace {

using jet::DataType;
using jet::Value;

// Deterministic rows with Nulls, duplicates and keys that match nothing. Text is lower case
// only, so that Jet's comparison without regard to case and SQLite's binary one agree.
struct Data {
  std::vector<std::vector<Value>> facts;   // k Long, g Text, v Long
  std::vector<std::vector<Value>> labels;  // k Long, name Text
};

Data makeData() {
  Data data;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  const char* groups[] = {"red", "green", "blue", "grey"};
  for (int i = 0; i < 300; ++i) {
    const uint32_t k = next(25);
    Value g = next(10) == 0 ? Value() : Value(std::string(groups[next(4)]));
    Value v = next(12) == 0 ? Value() : Value(static_cast<int64_t>(next(1000)) - 300);
    data.facts.push_back({static_cast<int64_t>(k), g, v});
  }
  for (int k = 0; k < 30; k += 2) {
    data.labels.push_back({int64_t{k}, std::string("label") + std::to_string(k % 7)});
  }
  return data;
}

std::string sqliteLiteral(const Value& value) {
  if (jet::isNull(value)) return "NULL";
  if (const auto* text = std::get_if<std::string>(&value)) return "'" + *text + "'";
  return std::to_string(std::get<int64_t>(value));
}

std::string sqliteScript(const Data& data) {
  std::string script =
      "CREATE TABLE facts (k INTEGER, g TEXT, v INTEGER);\n"
      "CREATE TABLE labels (k INTEGER, name TEXT);\n";
  for (const auto& row : data.facts) {
    script += "INSERT INTO facts VALUES (" + sqliteLiteral(row[0]) + "," + sqliteLiteral(row[1]) +
              "," + sqliteLiteral(row[2]) + ");\n";
  }
  for (const auto& row : data.labels) {
    script += "INSERT INTO labels VALUES (" + sqliteLiteral(row[0]) + "," + sqliteLiteral(row[1]) +
              ");\n";
  }
  return script;
}

std::unique_ptr<jet::Database> jetFile(const Data& data) {
  jet::Writer writer;
  auto& facts = writer.addTable(
      "facts", {{"k", DataType::Long}, {"g", DataType::Text, 0, 0, 20}, {"v", DataType::Long}});
  for (const auto& row : data.facts) facts.addRow(row);
  auto& labels =
      writer.addTable("labels", {{"k", DataType::Long}, {"name", DataType::Text, 0, 0, 20}});
  for (const auto& row : data.labels) labels.addRow(row);
  return jet::Database::openBytes(writer.bytes());
}

std::vector<std::string> ourRows(const jet::Database& file, const std::string& statement) {
  auto result = execute(file, statement);
  std::vector<std::string> rows;
  jet::TextStyle style;
  while (result->next()) {
    std::string row;
    for (size_t i = 0; i < result->columns().size(); ++i) {
      const Value& value = result->value(i);
      row += (i ? "|" : "") +
             (jet::isNull(value) ? std::string("Null") : jet::valueText(value, style));
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(SqliteAgreement, SameRowsForStatementsBothLanguagesRead) {
  if (jet::testing::runCommand("sqlite3 -version").status != 0) {
    GTEST_SKIP() << "sqlite3 is not installed: nothing to compare with";
  }
  struct Case {
    const char* statement;
    bool ordered;  // ORDER BY fixes every row's place
  };
  const Case cases[] = {
      {"select g, count(*), sum(v), min(v), max(v) from facts group by g order by g", true},
      {"select k, count(v) from facts where v between -100 and 400 group by k having count(*) > 9 "
       "order by k",
       true},
      {"select f.k, f.v, l.name from facts f inner join labels l on f.k = l.k where f.v > 600",
       false},
      {"select f.k, l.name from facts f left join labels l on f.k = l.k where f.g = 'red'", false},
      {"select l.name, count(f.k) from labels l left join facts f on l.k = f.k group by l.name "
       "order by l.name",
       true},
      {"select distinct g, k from facts where k < 5", false},
      {"select k from facts where g = 'blue' union select k from labels", false},
      {"select k from facts where v > 650 union all select k from labels where name = 'label3'",
       false},
      {"select name from labels where k in (select k from facts where v < -290) order by name, k",
       true},
      {"select k, v from facts where v = (select max(v) from facts)", false},
      {"select count(*) from facts where not exists (select * from labels where k > 100)", false},
      {"select t.g, t.n from (select g, count(*) as n from facts group by g) as t where t.n > 60",
       false},
      {"select k, v from facts where g is null and v is not null order by v desc, k", true},
      {"select f.k, l.name from facts f, labels l where f.k = l.k and f.v < -200", false},
      // Correlated subqueries: EXISTS, NOT EXISTS, IN, NOT IN, a comparison, the select list,
      // over groups, and two levels deep.
      {"select k, name from labels l where exists (select * from facts f where f.k = l.k and "
       "f.g = 'red' and f.v > 500)",
       false},
      {"select k from labels l where not exists (select * from facts f where f.k = l.k)", false},
      {"select k, v from facts f where v in (select v from facts f2 where f2.k = f.k + 1)", false},
      {"select k, v from facts f where v not in (select v from facts f2 where f2.k = f.k and "
       "f2.g = 'red')",
       false},
      {"select k, g, v from facts f where v > (select avg(v) from facts f2 where f2.g = f.g) + 300",
       false},
      {"select name, (select count(*) from facts f where f.k = l.k), (select max(v) from facts f "
       "where f.k = l.k and f.g = 'blue') from labels l",
       false},
      {"select g, count(*) from facts f group by g having count(*) > (select count(*) from facts "
       "f2 where f2.g = f.g and f2.v > 0) + 20",
       false},
      {"select k from labels l where exists (select * from facts f where f.k = l.k and exists "
       "(select * from labels m where m.k = f.k + 2 and m.name <> l.name))",
       false},
      {"select f.k, f.v, l.name from facts f, labels l where f.k = l.k and f.v > l.k * 20", false},
      // Outer joins whose preserved input is the smaller, and whose is the larger.
      {"select l.name, f.v from labels l left join facts f on l.k = f.k and f.v > 500", false},
      {"select f.v, l.name from facts f right join labels l on l.k = f.k and f.g = 'red'", false},
      {"select f.k, l.name from labels l right join facts f on l.k = f.k where f.v < -250", false},
      {"select l.name, count(*), sum(f.v) from labels l, facts f, labels m "
       "where l.k = f.k and m.k = f.k + 2 and f.g <> 'red' group by l.name order by l.name",
       true},
  };
  const Data data = makeData();
  const auto file = jetFile(data);
  const std::string script = sqliteScript(data);
  for (const Case& c : cases) {
    const std::string command =
        "printf '%s' " +
        jet::testing::shellQuote(script + ".nullvalue Null\n" + c.statement + ";\n") +
        " | sqlite3 -batch :memory:";
    const jet::testing::ToolRun run = jet::testing::runCommand(command);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> theirs = lines(run.out);
    std::vector<std::string> ours = ourRows(*file, c.statement);
    if (!c.ordered) {
      std::sort(theirs.begin(), theirs.end());
      std::sort(ours.begin(), ours.end());
    }
    EXPECT_FALSE(theirs.empty()) << c.statement;
    EXPECT_EQ(ours, theirs) << c.statement;
  }
}

}  // namespace
}  // namespace sql
