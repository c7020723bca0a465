// Queries written in SQL: stored as Access stores them, they read back to the same text.

#include "jet/writer/writer_query_text.h"

#include <gtest/gtest.h>

#include "jet/database.h"
#include "jet/queries/query_sql_text.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

std::string readBack(const std::string& sql) {
  Writer writer(FileFormat::Ace12);
  writer.addTable("Table1", {{"col1", DataType::Text}});
  writer.addQuery("Q", sql);
  const auto database = Database::openBytes(writer.bytes());
  const std::vector<QueryDefinition> queries = readQueryDefinitions(*database);
  EXPECT_EQ(queries.size(), 1u);
  return querySqlText(queries.at(0));
}

TEST(WriterQueryText, WrittenQueriesReadBackToTheSameText) {
  const std::vector<std::string> texts = {
      // As Access shows the queries of its own files.
      "SELECT DISTINCT Table1.*, Table2.col1, Table2.col2, Table3.col3\n"
      "FROM (Table1 LEFT JOIN Table3 ON Table1.col1 = Table3.col1) INNER JOIN Table2 ON "
      "(Table3.col1 = Table2.col2) AND (Table3.col1 = Table2.col1)\n"
      "WHERE (((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\")))\n"
      "ORDER BY Table2.col1;",
      "PARAMETERS a DateTime, [b \"] Text ( 255 );\n"
      "SELECT [table 1].[text1], [a] Is Null AS Espr1, [b \"] Is Null AS Espr2, True AS Espr22\n"
      "FROM [table 1];",
      "SELECT Max(Table2.col1) AS MaxOfcol1, Table2.col2, Table3.col2 INTO Table4\n"
      "FROM (Table2 INNER JOIN Table1 ON Table2.col1 = Table1.col2) RIGHT JOIN Table3 ON "
      "Table1.col2 = Table3.col3\n"
      "GROUP BY Table2.col2, Table3.col2\n"
      "HAVING (((Max(Table2.col1))=\"buzz\") AND ((Table2.col2)<>\"blah\"));",
      "SELECT *\nFROM [table 1]\nWHERE [text1] Like \"a*\";",
      "Select Table1.col1, Table1.col2\nwhere Table1.col1 = \"foo\"\nUNION\n"
      "Select Table2.col1, Table2.col2\nUNION ALL Select Table3.col1, Table3.col2\n"
      "where Table3.col3 > \"blah\";",
      // Shapes beyond those files.
      "SELECT DISTINCTROW TOP 10 PERCENT A.x, B.y AS [the y]\n"
      "FROM A RIGHT JOIN (B INNER JOIN C ON B.k = C.k) ON A.k = B.k, 人口表 AS p\n"
      "ORDER BY A.x DESC, B.y\nWITH OWNERACCESS OPTION;",
      "SELECT T.a, D.n\nFROM T INNER JOIN (SELECT k, Count(*) AS n FROM U GROUP BY k) AS D ON "
      "T.k = D.k\nWHERE T.a In (SELECT a FROM V WHERE V.b = 'it''s; (not) FROM');",
      "SELECT [Forms]![Orders]![OrderID] AS Id, #1/2/2003# AS Since;",
  };
  for (const std::string& text : texts) EXPECT_EQ(readBack(text), text);
}

// Text written on one line, in any case, reads back as Access lays it out.
TEST(WriterQueryText, LayoutIsAccesss) {
  EXPECT_EQ(readBack("select top 5 a from T left outer join U on T.k=U.k where a>1 order by a asc"),
            "SELECT TOP 5 a\nFROM T LEFT JOIN U ON T.k=U.k\nWHERE a>1\nORDER BY a;");
  EXPECT_EQ(readBack("parameters [p q] long; select a from T union select b from U"),
            "PARAMETERS [p q] Long;\nselect a from T\nUNION select b from U;");
}

// A join row names the sources its condition names, as Access stores them.
// Shapes of the other kinds beyond those of the files made by Access.
TEST(WriterQueryText, OtherKindsReadBackToTheSameText) {
  const std::vector<std::string> texts = {
      "TRANSFORM Sum(S.n) AS Total\nSELECT S.region, S.city\nFROM S\nWHERE S.n > 0\nGROUP BY "
      "S.region, S.city\nPIVOT Format(S.day,\"yyyy\");",
      "TRANSFORM Count(*)\nSELECT S.region\nFROM S\nGROUP BY S.region\nORDER BY S.region "
      "DESC\nPIVOT Format(S.day,\"mmm\") In (\"Jan\",\"Feb\",\"Mar\");",
      "TRANSFORM First(S.n)\nSELECT S.region\nFROM S\nGROUP BY S.region\nPIVOT S.year In "
      "(2020, 2010, 'none');",
      "INSERT INTO [order lines] IN 'C:\\other.mdb' ([line no], Qty)\nSELECT DISTINCT T.a, "
      "T.b\nFROM T;",
      "UPDATE DISTINCTROW A INNER JOIN B ON A.k = B.k\nSET A.v = B.v, [new total] = "
      "IIf(B.v=1,\"a=b\",0)\nWHERE B.v Is Not Null;",
      "DELETE\nFROM T\nWHERE T.a<0;",
      "SELECT T.a INTO [old orders] IN 'C:\\old.mdb'\nFROM T;",
      "DELETE DISTINCTROW T.*\nFROM T INNER JOIN U ON T.k = U.k;",
  };
  for (const std::string& text : texts) EXPECT_EQ(readBack(text), text);
}

TEST(WriterQueryText, JoinRowsNameTheSourcesOfTheirCondition) {
  const QueryDefinition query = splitQueryText(
      "SELECT a FROM (Table2 INNER JOIN Table1 ON Table2.col1 = Table1.col2) RIGHT JOIN Table3 "
      "AS t3 ON Table1.col2 = [t3].col3");
  ASSERT_EQ(query.joins.size(), 2u);
  EXPECT_EQ(query.joins[0].left, "Table2");
  EXPECT_EQ(query.joins[0].right, "Table1");
  EXPECT_EQ(query.joins[1].left, "Table1");
  EXPECT_EQ(query.joins[1].right, "t3");
  EXPECT_EQ(query.joins[1].type, JoinType::Right);
  EXPECT_EQ(catalogueFlags(query.kind), 0u);
  const std::vector<QueryRow> rows = storedQueryRows(query);
  EXPECT_EQ(rows.front().attribute, 0);
  EXPECT_EQ(rows.back().attribute, 255);
}

TEST(WriterQueryText, WhatCannotBeWrittenIsRefusedByName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"EXECUTE Proc1", "a statement this program cannot write: EXECUTE Proc1"},
      {"TRANSFORM Sum(a) SELECT b FROM T GROUP BY b PIVOT c In (1, 2) + 1", "PIVOT ... In needs"},
      {"TRANSFORM Sum(a) SELECT b FROM T GROUP BY b PIVOT c In 1", "PIVOT ... In needs"},
      {"TRANSFORM Sum(a) SELECT b FROM T GROUP BY b PIVOT c In (1, , 2)", "an empty item"},
      {"TRANSFORM Sum(a) SELECT b FROM T GROUP BY b PIVOT In (1)", "heading before In"},
      {"SELECT a FROM T ORDER BY a, DESC", "ORDER BY DESC without its expression"},
      {"TRANSFORM Sum(a) SELECT b FROM T GROUP BY b", "TRANSFORM needs a SELECT and then a PIVOT"},
      {"INSERT T (a) VALUES (1)", "INSERT needs INTO"},
      {"INSERT INTO T (a, b) VALUES (1)", "2 columns to write and 1 values"},
      {"INSERT INTO T (a) VALUES 1", "VALUES needs its list in brackets"},
      {"INSERT INTO T (a) SELECT b INTO U FROM V", "INTO in this place cannot be written"},
      {"UPDATE T WHERE a = 1", "UPDATE needs SET"},
      {"UPDATE T SET a WHERE b = 1", "SET needs column = value"},
      {"PARAMETERS p Long; CREATE TABLE T (a INT)", "takes no PARAMETERS"},
      {"SELECT a FROM T WHERE b = 'open", "a ' that is never closed"},
      {"SELECT a FROM T WHERE (b = 1", "a '(' that is never closed"},
      {"SELECT a) FROM T", "a ')' without its '('"},
      {"SELECT a FROM T IN 'other.mdb'", "FROM ... IN"},
      {"SELECT a FROM (SELECT a FROM U)", "a derived table needs an alias"},
      {"SELECT a FROM T INNER JOIN U", "ON expected in FROM"},
      {"SELECT a WHERE a = 1 FROM T", "FROM in the wrong place or twice"},
      {"SELECT a FROM T; SELECT b FROM U", "text after the statement's ';'"},
      {"PARAMETERS p Long SELECT p", "PARAMETERS needs a ';'"},
      {"PARAMETERS p Widget; SELECT p", "a parameter type this program does not know: WIDGET"},
      {"SELECT TOP x a FROM T", "TOP needs a whole number"},
      {"SELECT FROM T", "SELECT without columns"},
      {"SELECT a, , b FROM T", "an empty item in a list"},
      {"SELECT a FROM T WHERE", "WHERE without its text"},
      {"", "no statement"},
      {"INSERT INTO T ([a [b], c) VALUES (1, 2)", "not a name Access allows: a [b"},
      {"SELECT a AS [x\ty] FROM T", "not a name Access allows"},
      {"UPDATE T SET a] = 1", "not a name Access allows: a]"},
      {"INSERT INTO T ([a.b]) VALUES (1)", "a column to write is a name, not: a.b"},
      {"SELECT a FROM (T INNER JOIN U ON T.k = U.k WHERE 1)", "WHERE inside a join's ON condition"},
      {"SELECT a FROM (T INNER JOIN U ON T.k = U.k; 1)", "a ';' inside a join's ON condition"},
  };
  for (const auto& [sql, message] : cases) {
    Writer writer;
    try {
      writer.addQuery("Bad one", sql);
      ADD_FAILURE() << sql << ": accepted";
    } catch (const WriteError& e) {
      const std::string what = e.what();
      EXPECT_TRUE(what.starts_with("query \"Bad one\": ")) << what;
      EXPECT_NE(what.find(message), std::string::npos) << sql << " gave: " << what;
    }
  }
}

}  // namespace
}  // namespace jet
