#include "dataaccess/connection_string.h"

#include <gtest/gtest.h>

#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"

namespace dataaccess {
namespace {

using Entries = std::vector<ConnectionString::Entry>;

TEST(ConnectionString, ParsesKeysValuesAndQuotes) {
  struct Case {
    std::string text;
    Entries expected;
  };
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db1.mdb;Persist Security Info=False",
       {{"Provider", "Microsoft.Jet.OLEDB.4.0"},
        {"Data Source", "db1.mdb"},
        {"Persist Security Info", "False"}}},
      {"  Data Source =  C:\\My Data\\db1.mdb  ;", {{"Data Source", "C:\\My Data\\db1.mdb"}}},
      {"Data Source='a;b.mdb';Password=\"x\"\"y\"",
       {{"Data Source", "a;b.mdb"}, {"Password", "x\"y"}}},
      {"Data Source='it''s.mdb' ; Mode=Read", {{"Data Source", "it's.mdb"}, {"Mode", "Read"}}},
      {"Extended Properties=a=b;;Unknown Key=kept",
       {{"Extended Properties", "a=b"}, {"Unknown Key", "kept"}}},
      {"Data Source=人口.mdb", {{"Data Source", "人口.mdb"}}},
      {"Password=", {{"Password", ""}}},
      {"", {}},
      {" ; ;", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConnectionString::parse(c.text).entries(), c.expected) << c.text;
}

TEST(ConnectionString, RejectsMalformedTextNamingWhere) {
  for (const std::string text : {"Provider", "=value", "Data Source='open", "Data Source='a' b;"}) {
    try {
      ConnectionString::parse(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), codes::kBadConnectionString);
      EXPECT_NE(std::string(error.message()).find(text), std::string::npos) << error.message();
    }
  }
}

TEST(ConnectionString, FindsWithoutRegardToCaseLastOneWinning) {
  const auto parsed = ConnectionString::parse("data source=a.mdb;DATA SOURCE=b.mdb;Provider=P");
  EXPECT_EQ(parsed.find("Data Source"), "b.mdb");
  EXPECT_EQ(parsed.find("provider"), "P");
  EXPECT_EQ(parsed.find("Password"), std::nullopt);
}

TEST(ConnectionString, EditsAndWritesBackWhatReadsTheSame) {
  auto parsed = ConnectionString::parse("Provider=P;Pwd=secret;Data Source=' a;b ';pwd=again");
  parsed.remove("PWD");
  parsed.set("provider", "Q");
  parsed.set("Mode", "Share Deny None");
  EXPECT_EQ(parsed.toString(), "Provider=Q;Data Source=\" a;b \";Mode=Share Deny None");
  EXPECT_EQ(ConnectionString::parse(parsed.toString()).entries(), parsed.entries());
}

TEST(ConnectionString, ReadsTrueSettings) {
  for (const char* yes : {"True", "true", "YES", "1", "-1"})
    EXPECT_TRUE(isTrueSetting(std::string(yes))) << yes;
  for (const char* no : {"False", "0", "", "no"})
    EXPECT_FALSE(isTrueSetting(std::string(no))) << no;
  EXPECT_FALSE(isTrueSetting(std::nullopt));
}

}  // namespace
}  // namespace dataaccess
