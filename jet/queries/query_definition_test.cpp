// Reading saved queries from files our writer makes, and refusing definitions no query can
// have.

#include "jet/database.h"
#include "jet/queries/query_definition.h"

#include <gtest/gtest.h>

#include "jet/error.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

QueryRow row(int attribute, uint32_t order, std::string name1 = {}, std::string name2 = {},
             std::string expression = {}, uint16_t flag = 0) {
  return {attribute, order, std::move(name1), std::move(name2), std::move(expression), flag, 0};
}

std::unique_ptr<Database> reopen(Writer& writer) { return Database::openBytes(writer.bytes()); }

TEST(QueryDefinition, ReadFromTheFileInCatalogueOrderWithRowsSortedByAttributeAndOrder) {
  for (const FileFormat format : {FileFormat::Jet4, FileFormat::Ace12}) {
    SCOPED_TRACE(static_cast<int>(format));
    Writer writer(format);
    writer.addTable("Orders", {{"Id", DataType::Long}});
    // Stored out of order, as an edited query's rows are.
    const std::vector<QueryRow> big = {
        row(255, 1),
        row(6, 2, "", "", "Orders.Id"),
        row(11, 2, "D", "", "Orders.Id"),
        row(5, 1, "Orders", "O"),
        row(3, 1, "12", "", "", 0x18),
        row(6, 1, "Total", "", "Orders.Id*2"),
        row(11, 1, "", "", "Total"),
        row(8, 1, "", "", "Orders.Id > 3"),
        row(0, 1),
    };
    writer.addQuery("Big orders", 0, big);
    writer.addQuery("Hidden append", 0x40 | 0x08,
                    std::vector<QueryRow>{row(1, 1, "Orders", "", "", 3)});
    writer.addQuery("~sq_fOrders", 3, std::vector<QueryRow>{row(5, 1, "Orders")});
    const auto database = reopen(writer);

    const std::vector<QueryDefinition> queries = readQueryDefinitions(*database);
    ASSERT_EQ(queries.size(), 3u);
    const QueryDefinition& first = queries[0];
    EXPECT_EQ(first.name, "Big orders");
    EXPECT_EQ(first.kind, QueryKind::Select);  // no kind row: the catalogue's flags say select
    EXPECT_FALSE(first.hidden);
    EXPECT_FALSE(first.isFormSource());
    EXPECT_EQ(first.options, query_option::kDistinctRow | query_option::kTop);
    EXPECT_EQ(first.top, "12");
    ASSERT_EQ(first.sources.size(), 1u);
    EXPECT_EQ(first.sources[0].name, "Orders");
    EXPECT_EQ(first.sources[0].alias, "O");
    ASSERT_EQ(first.columns.size(), 2u);
    EXPECT_EQ(first.columns[0].expression, "Orders.Id*2");
    EXPECT_EQ(first.columns[0].alias, "Total");
    EXPECT_EQ(first.columns[1].expression, "Orders.Id");
    EXPECT_EQ(first.where, "Orders.Id > 3");
    ASSERT_EQ(first.orderBy.size(), 2u);
    EXPECT_EQ(first.orderBy[0].expression, "Total");
    EXPECT_FALSE(first.orderBy[0].descending);
    EXPECT_TRUE(first.orderBy[1].descending);

    EXPECT_EQ(queries[1].kind, QueryKind::Append);
    EXPECT_EQ(queries[1].target, "Orders");
    EXPECT_TRUE(queries[1].hidden);
    EXPECT_TRUE(queries[2].isFormSource());

    EXPECT_EQ(findQuery(queries, "BIG ORDERS"), &queries[0]);
    EXPECT_EQ(findQuery(queries, "Orders"), nullptr);
    // Queries are no tables: the file's user tables are unchanged.
    EXPECT_EQ(database->userTableNames(), std::vector<std::string>{"Orders"});
  }
}

TEST(QueryDefinition, TheWriterKeepsTablesAndQueriesInOneNameSpace) {
  Writer writer;
  writer.addTable("Orders", {{"Id", DataType::Long}});
  writer.addQuery("Recent", 0, std::vector<QueryRow>{row(5, 1, "Orders")});
  EXPECT_THROW(writer.addQuery("ORDERS", 0, {}), WriteError);
  EXPECT_THROW(writer.addQuery("recent", 0, {}), WriteError);
  EXPECT_THROW(writer.addTable("Recent", {{"a", DataType::Long}}), WriteError);
  EXPECT_THROW(writer.addTable("MSysQueries", {{"a", DataType::Long}}), WriteError);
  EXPECT_EQ(readQueryDefinitions(*reopen(writer)).size(), 1u);
}

TEST(QueryDefinition, AFileWithoutQueriesHasNone) {
  Writer writer;
  writer.addTable("T", {{"a", DataType::Long}});
  EXPECT_TRUE(readQueryDefinitions(*reopen(writer)).empty());
}

// The kind row, when present, decides; a statement stored whole loses its closing NUL and
// line break; a pass-through query's first name is its connection string.
TEST(QueryDefinition, KindRowAndStatements) {
  struct Case {
    uint32_t catalogueFlags;
    std::vector<QueryRow> rows;
    QueryKind kind;
    std::string statement;
    std::string connect;
  };
  const std::vector<Case> cases = {
      {0x00, {row(1, 1, "", "", "", 6)}, QueryKind::Crosstab, "", ""},
      {0x80, {}, QueryKind::Union, "", ""},
      {0x10, {}, QueryKind::Crosstab, "", ""},
      {0x60,
       {row(1, 1, "", "", std::string("DROP TABLE T;\r\n\0", 16), 7)},
       QueryKind::DataDefinition,
       "DROP TABLE T;",
       ""},
      {0x70,
       {row(1, 1, "ODBC;DSN=x", "", "SELECT 1", 8)},
       QueryKind::PassThrough,
       "SELECT 1",
       "ODBC;DSN=x"},
  };
  for (const Case& c : cases) {
    const QueryDefinition query = buildQueryDefinition("Q", c.catalogueFlags, c.rows);
    EXPECT_EQ(query.kind, c.kind);
    EXPECT_EQ(query.statement, c.statement);
    EXPECT_EQ(query.connect, c.connect);
    EXPECT_TRUE(query.target.empty());
  }
}

TEST(QueryDefinition, RowsNoQueryCanHaveAreRefusedWithTheQuerysName) {
  struct Case {
    const char* what;
    uint32_t catalogueFlags;
    std::vector<QueryRow> rows;
    const char* message;
  };
  std::vector<QueryRow> tooManySources;
  for (uint32_t i = 0; i <= kMaxQuerySources; ++i) tooManySources.push_back(row(5, i, "T"));
  const std::vector<Case> cases = {
      {"kind row of no kind", 0, {row(1, 1, "", "", "", 10)}, "unknown kind 10"},
      {"catalogue flags of no kind", 0x90, {}, "unknown kind 144"},
      {"two kind rows",
       0,
       {row(1, 1, "", "", "", 1), row(1, 2, "", "", "", 1)},
       "more than one kind row"},
      {"two WHERE rows",
       0,
       {row(8, 1, "", "", "a"), row(8, 2, "", "", "b")},
       "more than one WHERE condition"},
      {"two HAVING rows",
       0,
       {row(10, 1, "", "", "a"), row(10, 1, "", "", "b")},
       "more than one HAVING condition"},
      {"two option rows", 0, {row(3, 1), row(3, 2)}, "more than one options row"},
      {"an attribute Access never writes", 0, {row(12, 1)}, "a row of unknown attribute 12"},
      {"a join of no type",
       0,
       {row(5, 1, "A"), row(5, 2, "B"), row(7, 1, "A", "B", "x", 4)},
       "a join of unknown type 4"},
      {"more sources than any query", 0, tooManySources, "more than 1000 sources or joins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      buildQueryDefinition("Odd one", c.catalogueFlags, c.rows);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), ErrorCode::Corrupt);
      EXPECT_EQ(std::string(e.what()), std::string("saved query 'Odd one': ") + c.message);
    }
  }
}

}  // namespace
}  // namespace jet
