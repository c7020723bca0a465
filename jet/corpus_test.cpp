// Reading files made by Access: tables, row counts and chosen values.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "jet/database.h"
#include "values/date_time.h"
#include "jet/error.h"
#include "jet/test_corpus.h"

namespace jet {
namespace {

using testing::corpusPath;
using testing::readAll;

std::unique_ptr<Database> openCorpus(const std::string& name, const OpenOptions& options = {}) {
  return Database::open(corpusPath(name).string(), options);
}

ErrorCode openError(const std::string& path, std::string& message) {
  try {
    Database::open(path);
  } catch (const Error& error) {
    message = error.what();
    return error.code();
  }
  ADD_FAILURE() << path << " opened";
  return ErrorCode::Corrupt;
}

const std::string& text(const Value& value) { return std::get<std::string>(value); }
int64_t whole(const Value& value) { return std::get<int64_t>(value); }

struct TableCount {
  const char* file;
  const char* table;
  size_t rows;
};

// Counts that mdbtools and mdb-reader agree on.
const TableCount kCounts[] = {
    {"testV2000.mdb", "Table1", 2},
    {"testV2000.mdb", "Table2", 0},
    {"testV1997.mdb", "Table1", 2},
    {"test2V2000.mdb", "MSP_PROJECTS", 1},
    {"test2V1997.mdb", "MSP_PROJECTS", 1},
    {"overflowTestV2000.mdb", "Table1", 7},
    {"overflowTestV1997.mdb", "Table1", 7},
    {"delColTestV2000.mdb", "Table1", 2},
    {"delColTestV1997.mdb", "Table1", 2},
    {"delTestV2000.mdb", "Table", 2},
    {"testIndexPropertiesV2000.mdb", "TableIgnoreNulls1", 10},
    {"testIndexPropertiesV2000.mdb", "TableIgnoreNulls2", 11},
    {"testIndexPropertiesV2000.mdb", "TableUnique2_temp", 11},
    {"fixedNumericTestV2000.mdb", "test", 1},
    {"compIndexTestV2000.mdb", "Table1", 512},
    {"functionsV2000.mdb", "t_funcs", 1},
    {"charsetGBK.mdb", "table1", 1},
    {"noRoman.mdb", "t_noroman", 0},
    {"V2000_no-password.mdb", "Table1", 3},
    {"db97-enc.mdb", "Table1", 2},
    {"testV2007.accdb", "Table1", 2},
    {"testV2010.accdb", "Table1", 2},
    {"overflowTestV2010.accdb", "Table1", 7},
    {"delColTestV2010.accdb", "Table1", 2},
    {"withdeletedcol.accdb", "Table1", 1},
    {"testEmoticonsV2010.accdb", "data", 80},
    {"extDateTestV2019.accdb", "Table1", 9},
    {"complexDataTestV2010.accdb", "Table1", 4},
    {"fixedNumericTestV2007.accdb", "test", 1},
};

TEST(CorpusTest, RowCountsMatchOtherReaders) {
  for (const auto& expected : kCounts) {
    SCOPED_TRACE(std::string(expected.file) + " " + expected.table);
    SKIP_WITHOUT_CORPUS(expected.file);
    auto table = openCorpus(expected.file)->openTable(expected.table);
    auto cursor = table->scan({});
    size_t rows = 0;
    while (cursor->next()) ++rows;
    EXPECT_EQ(rows, expected.rows);
  }
}

TEST(CorpusTest, UserTablesLeaveOutSystemTablesAndListLinks) {
  SKIP_WITHOUT_CORPUS("testIndexPropertiesV2000.mdb");
  EXPECT_EQ(openCorpus("testV2000.mdb")->userTableNames(),
            (std::vector<std::string>{"Table1", "Table2", "Table3", "Table4"}));
  EXPECT_EQ(openCorpus("testIndexPropertiesV2000.mdb")->userTableNames(),
            (std::vector<std::string>{"TableIgnoreNulls1", "TableIgnoreNulls1_temp",
                                      "TableIgnoreNulls2", "TableIgnoreNulls2_temp",
                                      "TableUnique1_temp", "TableUnique2_temp"}));
  EXPECT_TRUE(openCorpus("emptyJet4.mdb")->userTableNames().empty());
  // Links in catalogue order, among the local tables.
  EXPECT_EQ(openCorpus("linked.mdb")->userTableNames(),
            (std::vector<std::string>{"table2", "Table1"}));
  EXPECT_EQ(openCorpus("odbcLinkerTestV2007.accdb")->userTableNames(),
            (std::vector<std::string>{"Lokal", "Ordrar"}));
}

TEST(CorpusTest, TableNamesIgnoreCaseAndUnknownOnesAreNamed) {
  SKIP_WITHOUT_CORPUS("testV2000.mdb");
  auto database = openCorpus("testV2000.mdb");
  EXPECT_EQ(database->version(), Version::Jet4);
  EXPECT_EQ(database->openTable("tABLE1")->name(), "Table1");
  // System tables are local tables too.
  EXPECT_NO_THROW(database->openTable("MSysObjects"));
  try {
    database->openTable("人口表");
    FAIL() << "an absent table opened";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::UnknownTable);
    EXPECT_NE(std::string(error.what()).find("'人口表'"), std::string::npos) << error.what();
  }
}

// Table1 holds the same two rows in the Jet 3 and Jet 4 files, in different order.
TEST(CorpusTest, AllScalarTypesJet3AndJet4) {
  for (const char* file : {"testV2000.mdb", "testV1997.mdb"}) {
    SCOPED_TRACE(file);
    SKIP_WITHOUT_CORPUS(file);
    auto table = openCorpus(file)->openTable("Table1");
    std::vector<DataType> types;
    for (const auto& column : table->columns()) types.push_back(column.type);
    EXPECT_EQ(types,
              (std::vector<DataType>{DataType::Text, DataType::Text, DataType::Byte,
                                     DataType::Integer, DataType::Long, DataType::Double,
                                     DataType::DateTime, DataType::Currency, DataType::Boolean}));
    auto rows = readAll(*table);
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return text(a[0]) > text(b[0]); });
    const auto& full = rows[0];
    EXPECT_EQ(text(full[0]), "abcdefg");
    EXPECT_EQ(text(full[1]), "hijklmnop");
    EXPECT_EQ(whole(full[2]), 2);
    EXPECT_EQ(whole(full[3]), 222);
    EXPECT_EQ(whole(full[4]), 333333333);
    EXPECT_DOUBLE_EQ(std::get<double>(full[5]), 444.555);
    EXPECT_EQ(calendarText(std::get<DateTime>(full[6]), true), "1974-09-21 00:00:00");
    EXPECT_EQ(std::get<Currency>(full[7]).tenThousandths, 35000);
    EXPECT_EQ(std::get<bool>(full[8]), true);
    EXPECT_EQ(text(rows[1][0]), "a");
    EXPECT_EQ(std::get<bool>(rows[1][8]), false);
    EXPECT_EQ(std::get<Currency>(rows[1][7]).tenThousandths, 0);
  }
}

TEST(CorpusTest, ScanDecodesOnlyTheColumnsAskedForInThatOrder) {
  SKIP_WITHOUT_CORPUS("V2000_no-password.mdb");
  auto table = openCorpus("V2000_no-password.mdb")->openTable("Table1");
  auto cursor = table->scan({1, 0, 1});
  std::vector<std::string> seen;
  while (cursor->next()) {
    seen.push_back(text(cursor->value(0)) + "=" + std::to_string(whole(cursor->value(1))) + "/" +
                   text(cursor->value(2)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"One=1/One", "Two=2/Two", "Three=3/Three"}));
  try {
    table->scan({2});
    FAIL() << "a scan of a column that does not exist started";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::UnknownColumn);
  }
}

TEST(CorpusTest, Jet3TextUsesTheCallersCodePage) {
  SKIP_WITHOUT_CORPUS("charsetGBK.mdb");
  OpenOptions gbk;
  gbk.jet3CodePage = 936;
  auto rows = readAll(*openCorpus("charsetGBK.mdb", gbk)->openTable("table1"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(text(rows[0][1]), "GBK编码");
  // The header claims 1252; read that way the same bytes are Latin letters.
  rows = readAll(*openCorpus("charsetGBK.mdb")->openTable("table1"));
  EXPECT_EQ(text(rows[0][1]), "GBK±àÂë");
}

TEST(CorpusTest, Jet4NamesInUcs2) {
  SKIP_WITHOUT_CORPUS("noRoman.mdb");
  auto table = openCorpus("noRoman.mdb")->openTable("t_noroman");
  ASSERT_EQ(table->columns().size(), 3u);
  EXPECT_EQ(table->columns()[2].name, "q3¹²³¼½¾ß€Ð×ÝÞðýþäüöß");
}

TEST(CorpusTest, DeletedRowsAreSkipped) {
  SKIP_WITHOUT_CORPUS("delTestV2000.mdb");
  auto rows = readAll(*openCorpus("delTestV2000.mdb")->openTable("Table"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(text(rows[0][0]) + text(rows[0][1]), "zy");
  EXPECT_EQ(text(rows[1][0]) + text(rows[1][1]), "vu");
}

TEST(CorpusTest, OverflowRowsAreFollowed) {
  for (const char* file : {"overflowTestV2000.mdb", "overflowTestV1997.mdb"}) {
    SCOPED_TRACE(file);
    SKIP_WITHOUT_CORPUS(file);
    auto rows = readAll(*openCorpus(file)->openTable("Table1"));
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> firstValues;
    for (const auto& row : rows) {
      for (const auto& value : row) {
        if (!isNull(value)) {
          firstValues.push_back(text(value));
          break;
        }
      }
    }
    std::sort(firstValues.begin(), firstValues.end());
    EXPECT_EQ(firstValues, (std::vector<std::string>{"row1col1", "row2col1", "row3col3", "row4col1",
                                                     "row5col2", "row6col2", "row7col1"}));
  }
}

TEST(CorpusTest, DeletedColumnsLeaveGaps) {
  for (const char* file : {"delColTestV2000.mdb", "delColTestV1997.mdb"}) {
    SCOPED_TRACE(file);
    SKIP_WITHOUT_CORPUS(file);
    auto table = openCorpus(file)->openTable("Table1");
    std::vector<std::string> names;
    for (const auto& column : table->columns()) names.push_back(column.name);
    EXPECT_EQ(names, (std::vector<std::string>{"id", "id2", "data", "data2"}));
    auto rows = readAll(*table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(whole(rows[0][0]), 0);
    EXPECT_EQ(whole(rows[0][1]), 2);
    EXPECT_EQ(text(rows[0][2]), "foo");
    EXPECT_EQ(text(rows[0][3]), "foo2");
    EXPECT_EQ(whole(rows[1][1]), 5);
    EXPECT_EQ(text(rows[1][3]), "bar2");
  }
}

TEST(CorpusTest, DecimalsFixedAndVariable) {
  SKIP_WITHOUT_CORPUS("functionsV2000.mdb");
  // Stored variable-length, on a reference usage map.
  auto table = openCorpus("functionsV2000.mdb")->openTable("t_funcs");
  const Column& num = table->columns()[2];
  EXPECT_EQ(num.type, DataType::Numeric);
  EXPECT_EQ(num.precision, 12);
  EXPECT_EQ(num.scale, 3);
  auto rows = readAll(*table);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(whole(rows[0][0]), 1234);
  EXPECT_EQ(text(rows[0][1]), "Show must go off");
  EXPECT_EQ(std::get<Decimal>(rows[0][2]), (Decimal{1110554, 3, true}));
  EXPECT_EQ(calendarText(std::get<DateTime>(rows[0][3]), true), "2003-11-22 22:42:58");

  auto fixed = readAll(*openCorpus("fixedNumericTestV2000.mdb")->openTable("test"));
  ASSERT_EQ(fixed.size(), 1u);
  EXPECT_EQ(text(fixed[0][0]), "some data");  // a compressed memo
  const Decimal expected[] = {{1, 0, false}, {0, 0, false}, {0, 0, false},
                              {4, 0, false}, {1, 0, true},  {1, 0, false}};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(std::get<Decimal>(fixed[0][i + 1]), expected[i]) << i;
}

// MSP_PROJECTS holds the same row in both files: memos inline and in one LVAL row, an OLE
// value chained over LVAL pages, and (Jet 3) a row longer than 256 bytes with a jump table.
TEST(CorpusTest, LongValuesAndWideRowsAgreeBetweenJet3AndJet4) {
  SKIP_WITHOUT_CORPUS("test2V2000.mdb");
  auto jet4 = readAll(*openCorpus("test2V2000.mdb")->openTable("MSP_PROJECTS"));
  auto jet3 = readAll(*openCorpus("test2V1997.mdb")->openTable("MSP_PROJECTS"));
  ASSERT_EQ(jet4.size(), 1u);
  ASSERT_EQ(jet3.size(), 1u);
  EXPECT_EQ(jet3[0], jet4[0]);
  const auto& row = jet4[0];
  ASSERT_EQ(row.size(), 74u);
  const std::string& author = text(row[2]);
  EXPECT_EQ(author.size(), 348u);
  EXPECT_EQ(author.substr(0, 20), "Jon Iles this is a a");
  EXPECT_EQ(text(row[9]), "£");
  EXPECT_EQ(text(row[63]), "Z:\\temp\\Project1.mpd");
  EXPECT_EQ(std::get<Bytes>(row[73]).size(), 22970u);
  EXPECT_EQ(calendarText(std::get<DateTime>(row[11]), true), "2006-02-03 08:00:00");
}

TEST(CorpusTest, EncodedJet3PagesAreDecoded) {
  SKIP_WITHOUT_CORPUS("db97-enc.mdb");
  auto database = openCorpus("db97-enc.mdb");
  EXPECT_EQ(database->version(), Version::Jet3);
  auto rows = readAll(*database->openTable("Table1"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(whole(rows[0][0]), 1);
  EXPECT_EQ(text(rows[0][1]), "hello");
  EXPECT_EQ(whole(rows[0][2]), 0);
  EXPECT_EQ(text(rows[1][1]), "world");
  EXPECT_EQ(whole(rows[1][2]), 42);
}

TEST(CorpusTest, RefusesPasswordsAndEncryptionWithoutOne) {
  SKIP_WITHOUT_CORPUS("V2000_with-password.mdb");
  std::string message;
  EXPECT_EQ(openError(corpusPath("V2000_with-password.mdb").string(), message),
            ErrorCode::PasswordProtected);
  EXPECT_EQ(message.rfind("Not a valid password.", 0), 0u) << message;
  for (const char* file : {"db2007-oldenc.accdb", "db2013-enc.accdb", "office-agile-4.2.accdb"}) {
    EXPECT_EQ(openError(corpusPath(file).string(), message), ErrorCode::PasswordProtected);
    EXPECT_NE(message.find("is encrypted with a database password"), std::string::npos) << message;
  }
  // The same database without a password reads.
  EXPECT_EQ(openCorpus("V2000_no-password.mdb")->userTableNames(),
            std::vector<std::string>{"Table1"});
}

TEST(CorpusTest, FileErrorsSayWhatIsWrong) {
  SKIP_WITHOUT_CORPUS("emptyJet4.mdb");
  std::string message;
  EXPECT_EQ(openError(corpusPath("no such file.mdb").string(), message), ErrorCode::FileNotFound);
  EXPECT_NE(message.find("no such file.mdb"), std::string::npos) << message;
  EXPECT_EQ(openError(corpusPath("").string(), message), ErrorCode::CannotOpen);
  EXPECT_NE(message.find("folder"), std::string::npos) << message;
  EXPECT_EQ(openError(corpusPath("README.md").string(), message), ErrorCode::NotADatabase);
}

TEST(CorpusTest, BareFileNameResolvesAgainstTheCurrentFolder) {
  SKIP_WITHOUT_CORPUS("emptyJet4.mdb");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(corpusPath(""));
  std::unique_ptr<Database> database;
  EXPECT_NO_THROW(database = Database::open("emptyJet4.mdb"));
  std::filesystem::current_path(previous);
  EXPECT_NE(database, nullptr);
}

}  // namespace
}  // namespace jet
