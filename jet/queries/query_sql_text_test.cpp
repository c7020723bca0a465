// The SQL text rebuilt from stored definitions, for shapes the files made by Access do not
// all show: combined predicates, nested joins, names that need brackets, every kind.

#include "jet/queries/query_sql_text.h"

#include <gtest/gtest.h>

#include "jet/error.h"

namespace jet {
namespace {

QueryRow row(int attribute, uint32_t order, std::string name1 = {}, std::string name2 = {},
             std::string expression = {}, uint16_t flag = 0, int64_t extra = 0) {
  return {attribute, order, std::move(name1), std::move(name2), std::move(expression), flag, extra};
}

QueryRow kind(uint16_t flag, std::string name1 = {}, std::string name2 = {}) {
  return row(1, 1, std::move(name1), std::move(name2), {}, flag);
}
QueryRow options(uint16_t flag, std::string top = {}) {
  return row(3, 1, std::move(top), {}, {}, flag);
}
QueryRow source(uint32_t order, std::string name, std::string alias = {}) {
  return row(5, order, std::move(name), std::move(alias));
}
QueryRow column(uint32_t order, std::string expression, std::string alias = {},
                std::string target = {}, uint16_t flag = 0) {
  return row(6, order, std::move(alias), std::move(target), std::move(expression), flag);
}
QueryRow join(uint32_t order, std::string left, std::string right, std::string on,
              uint16_t type = 1) {
  return row(7, order, std::move(left), std::move(right), std::move(on), type);
}

struct Case {
  const char* what;
  std::vector<QueryRow> rows;
  std::string text;
  uint32_t catalogueFlags = 0;
};

std::string textOf(const Case& c) {
  return querySqlText(buildQueryDefinition("Q", c.catalogueFlags, c.rows));
}

TEST(QuerySqlText, PredicatesCombine) {
  const std::vector<Case> cases = {
      {"DISTINCTROW with TOP",
       {options(0x18, "10"), source(1, "T"), column(1, "T.a")},
       "SELECT DISTINCTROW TOP 10 T.a\nFROM T;"},
      {"DISTINCT with TOP PERCENT",
       {options(0x32, "25"), source(1, "T"), column(1, "T.a")},
       "SELECT DISTINCT TOP 25 PERCENT T.a\nFROM T;"},
      {"TOP alone, ordered",
       {options(0x10, "3"), source(1, "T"), column(1, "T.a"), row(11, 1, "D", "", "T.a")},
       "SELECT TOP 3 T.a\nFROM T\nORDER BY T.a DESC;"},
      {"all fields and more",
       {options(0x01), source(1, "T"), column(1, "[a]+1", "b")},
       "SELECT *, [a]+1 AS b\nFROM T;"},
      {"owner access",
       {options(0x04), source(1, "T"), column(1, "T.a")},
       "SELECT T.a\nFROM T\nWITH OWNERACCESS OPTION;"},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c), c.text) << c.what;
}

TEST(QuerySqlText, JoinsFoldInStoredOrder) {
  const std::vector<Case> cases = {
      {"a chain nests on the left",
       {source(1, "A"), source(2, "B"), source(3, "C"), column(1, "A.x"),
        join(1, "A", "B", "A.k = B.k"), join(2, "B", "C", "B.k = C.k", 2)},
       "SELECT A.x\nFROM (A INNER JOIN B ON A.k = B.k) LEFT JOIN C ON B.k = C.k;"},
      {"a joined group on the right is bracketed too",
       {source(1, "A"), source(2, "B"), source(3, "C"), column(1, "A.x"),
        join(1, "B", "C", "B.k = C.k"), join(2, "A", "B", "A.k = B.k", 3)},
       "SELECT A.x\nFROM A RIGHT JOIN (B INNER JOIN C ON B.k = C.k) ON A.k = B.k;"},
      {"a second condition between joined sources shows first, each bracketed",
       {source(1, "A"), source(2, "B"), column(1, "A.x"), join(1, "A", "B", "A.k = B.k"),
        join(2, "A", "B", "A.j = B.j"), join(3, "B", "A", "B.i = A.i")},
       "SELECT A.x\nFROM A INNER JOIN B ON (B.i = A.i) AND (A.j = B.j) AND (A.k = B.k);"},
      {"unjoined sources keep their places around a group",
       {source(1, "Z"), source(2, "A"), source(3, "Y"), source(4, "B"), column(1, "Z.x"),
        join(1, "A", "B", "A.k = B.k")},
       "SELECT Z.x\nFROM Z, A INNER JOIN B ON A.k = B.k, Y;"},
      {"joins name aliases; a source read twice",
       {source(1, "Orders"), source(2, "Orders", "Previous"), column(1, "Orders.Id"),
        join(1, "Orders", "Previous", "Orders.Prev = Previous.Id", 2)},
       "SELECT Orders.Id\nFROM Orders LEFT JOIN Orders AS Previous ON Orders.Prev = "
       "Previous.Id;"},
      {"a derived table",
       {source(1, "T"), row(5, 2, "", "D", "SELECT k FROM U"), column(1, "T.a"),
        join(1, "T", "D", "T.k = D.k")},
       "SELECT T.a\nFROM T INNER JOIN (SELECT k FROM U) AS D ON T.k = D.k;"},
      {"another database",
       {source(1, "T"), column(1, "T.a"), row(4, 1, "C:\\db\\other.mdb")},
       "SELECT T.a\nFROM T IN 'C:\\db\\other.mdb';"},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c), c.text) << c.what;
}

TEST(QuerySqlText, NamesAreBracketedWhenTheyAreNoPlainWords) {
  const std::vector<Case> cases = {
      {"spaces, a leading digit, punctuation; any script is plain",
       {source(1, "table 1", "t 1"), source(2, "2020"), source(3, "人口表"),
        column(1, "[t 1].a", "the total")},
       "SELECT [t 1].a AS [the total]\nFROM [table 1] AS [t 1], [2020], 人口表;"},
      {"parameters: bracketed unless plain, and kept when stored bracketed",
       {row(2, 1, "plain_1", "", "", 4), row(2, 2, "Start date", "", "", 8),
        row(2, 3, "[already:]", "", "", 10, 255), row(2, 4, "b \"", "", "", 10),
        row(2, 5, "flag", "", "", 1), row(2, 6, "any", "", "", 0), source(1, "T"),
        column(1, "T.a")},
       "PARAMETERS plain_1 Long, [Start date] DateTime, [already:] Text ( 255 ), [b \"] Text, "
       "flag Bit, any Value;\nSELECT T.a\nFROM T;"},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c), c.text) << c.what;
}

TEST(QuerySqlText, EveryKind) {
  const std::vector<Case> cases = {
      {"make-table into another file",
       {kind(2, "Archive", "C:\\old.mdb"), source(1, "T"), column(1, "T.a"),
        row(9, 1, "", "", "T.a"), row(10, 1, "", "", "Count(*)>1")},
       "SELECT T.a INTO Archive IN 'C:\\old.mdb'\nFROM T\nGROUP BY T.a\nHAVING Count(*)>1;"},
      {"append from a select",
       {kind(3, "order lines"), source(1, "T"), column(1, "T.a", "", "line no"),
        column(2, "T.b", "Expr1", "Qty")},
       "INSERT INTO [order lines] ([line no], Qty)\nSELECT T.a, T.b AS Expr1\nFROM T;"},
      {"append of values, no column list",
       {kind(3, "T"), column(1, "1", "", "", 0x8000), column(2, "'it''s'", "", "", 0x8000)},
       "INSERT INTO T\nVALUES (1, 'it''s');"},
      {"update through a join",
       {kind(4), options(0x08), source(1, "A"), source(2, "B"), join(1, "A", "B", "A.k = B.k"),
        column(1, "B.v", "", "A.v"), column(2, "0", "", "new total"),
        row(8, 1, "", "", "B.v Is Not Null")},
       "UPDATE DISTINCTROW A INNER JOIN B ON A.k = B.k\nSET A.v = B.v, [new total] = 0\nWHERE "
       "B.v Is Not Null;"},
      {"delete",
       {kind(5), source(1, "T"), column(1, "T.*"), row(8, 1, "", "", "T.a<0")},
       "DELETE T.*\nFROM T\nWHERE T.a<0;"},
      {"crosstab: value, row headings, pivot group left out of GROUP BY",
       {kind(6), source(1, "Sales"), column(1, "Sum(Sales.n)", "Total"),
        column(2, "Sales.region", "", "", 2), column(3, "Sales.year", "", "", 1),
        row(9, 1, "", "", "Sales.region", 2), row(9, 2, "", "", "Sales.year", 1)},
       "TRANSFORM Sum(Sales.n) AS Total\nSELECT Sales.region\nFROM Sales\nGROUP BY "
       "Sales.region\nPIVOT Sales.year;"},
      {"crosstab with fixed headings: the list stays in the column heading's row",
       {kind(6), source(1, "Sales"), column(1, "Count(*)"), column(2, "Sales.region", "", "", 2),
        column(3, "Sales.year In (2010,2020)", "", "", 1), row(9, 1, "", "", "Sales.region", 2),
        row(9, 2, "", "", "Sales.year", 1)},
       "TRANSFORM Count(*)\nSELECT Sales.region\nFROM Sales\nGROUP BY Sales.region\nPIVOT "
       "Sales.year In (2010,2020);"},
      {"union of three parts, deduplicated, ordered",
       {kind(9), options(0x02),
        row(5, 1, "", "X7YZ_____1", "SELECT a FROM A\r\nUNION\r\nSELECT a FROM B\r\n"),
        row(5, 2, "", "X7YZ_____2", " SELECT a FROM C"), row(11, 1, "", "", "a")},
       "SELECT a FROM A\nUNION\nSELECT a FROM B\nUNION SELECT a FROM C\nORDER BY a;"},
      {"union, keeping duplicates",
       {kind(9), row(5, 1, "", "X7YZ_____1", "SELECT 1"), row(5, 2, "", "X7YZ_____2", "SELECT 2")},
       "SELECT 1\nUNION ALL SELECT 2;"},
      {"data definition, as stored",
       {row(1, 1, "", "", "CREATE TABLE T\r\r\n(a INT,\rb INT);\r\n", 7)},
       "CREATE TABLE T\n(a INT,\rb INT);",
       0x60},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c), c.text) << c.what;
}

TEST(QuerySqlText, DefinitionsThatCannotBeWrittenAreRefused) {
  const std::vector<Case> cases = {
      {"a join naming no source",
       {source(1, "A"), source(2, "B"), join(1, "A", "C", "A.k = C.k")},
       "saved query 'Q': a join names 'C', which is not one of its sources"},
      {"a parameter of no type",
       {row(2, 1, "p", "", "", 13)},
       "saved query 'Q': a parameter of unknown type 13"},
  };
  for (const Case& c : cases) {
    try {
      textOf(c);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), ErrorCode::Corrupt) << c.what;
      EXPECT_EQ(std::string(e.what()), c.text) << c.what;
    }
  }
}

}  // namespace
}  // namespace jet
