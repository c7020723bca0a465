#include "dataaccess/error_text.h"

#include <gtest/gtest.h>

#include "dataaccess/connection.h"
#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"
#include "jet/error.h"
#include "dataaccess/testing/fake_provider.h"
#include "sql/error.h"

namespace dataaccess {
namespace {

TEST(ErrorTextTest, TrimsTheDescriptionThenFallsBackToTheSystemThenToTheCode) {
  const SystemMessageLookup systemMessages = [](uint32_t code) -> std::string {
    if (code == 0x80004005) return "Unspecified error\r\n";
    if (code == 0x80070002) return " . \r\n";  // nothing left once trimmed
    return {};
  };
  struct Case {
    std::string description;
    uint32_t code;
    std::string expected;
  };
  const Case cases[] = {
      {"Could not find file 'C:\\data\\db1.mdb'.", codes::kFileNotFound,
       "Could not find file 'C:\\data\\db1.mdb'"},
      {"Stops, blanks and controls. . \r\n\t..", 0x80004005, "Stops, blanks and controls"},
      {"Keeps inner full stops. And the rest!", 0x80004005,
       "Keeps inner full stops. And the rest!"},
      {"Ends in a quote '.'", 0x80004005, "Ends in a quote '.'"},
      {"Ends in a quote 'db1.mdb'.", 0x80004005, "Ends in a quote 'db1.mdb'"},
      {"人口表 not found。.", 0x80004005, "人口表 not found。"},
      {"", 0x80004005, "Unspecified error"},
      {" ...\r\n", 0x80004005, "Unspecified error"},
      {"", 0x80070002, "OLE error 80070002"},
      {"", 0x800A0E7A, "OLE error 800a0e7a"},
      {"", 0x00000001, "OLE error 00000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorText(c.description, c.code, systemMessages), c.expected) << c.description;
  }
}

TEST(ErrorTextTest, EveryLayerFailureCarriesTheRuleAndItsCode) {
  const Error error("Table '人口表' is missing.", codes::kNoSuchTable);
  EXPECT_STREQ(error.message(), "Table '人口表' is missing");
  EXPECT_EQ(error.code(), codes::kNoSuchTable);
  EXPECT_STREQ(error.kind(), "EOleException");
}

TEST(ErrorTextTest, EngineFailuresBecomeLayerFailuresWithDistinctCodes) {
  struct Case {
    std::function<void()> raise;
    uint32_t code;
    std::string message;
  };
  const Case cases[] = {
      {[] { throw jet::Error(jet::ErrorCode::FileNotFound, "Could not find file '/x/db1.mdb'."); },
       codes::kFileNotFound, "Could not find file '/x/db1.mdb'"},
      {[] { throw jet::Error(jet::ErrorCode::UnknownTable, "Table '人口表' not found"); },
       codes::kNoSuchTable, "Table '人口表' not found"},
      {[] { throw sql::Error(sql::ErrorCode::UnknownColumn, "Unknown column '人数'"); },
       codes::kNoSuchColumn, "Unknown column '人数'"},
      {[] {
         throw sql::Error(sql::ErrorCode::WriteStatement, "Only SELECT statements can be run");
       },
       codes::kReadOnlyStatement, "Only SELECT statements can be run"},
      {[] { throw ProviderFailure(0x80040E4D, ""); }, 0x80040E4D, "OLE error 80040e4d"},
      {[] { throw std::bad_alloc(); }, codes::kOutOfMemory,
       "Not enough memory resources are available to complete this operation"},
      {[] { throw 42; }, codes::kUnspecified, "Unspecified error"},
  };
  for (const auto& c : cases) {
    try {
      translateFailures({}, c.raise);  // the built-in table
      ADD_FAILURE() << "no failure for " << c.message;
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), c.code) << c.message;
      EXPECT_EQ(std::string(error.message()), c.message);
    }
  }
}

TEST(ErrorTextTest, AConnectionsFailuresTakeTheSystemMessagesItWasGiven) {
  auto provider = std::make_shared<testing::FakeProvider>();
  provider->onOpen = [](const OpenRequest&) { throw std::bad_alloc(); };
  Connection connection(testing::registryWith(provider),
                        [](uint32_t code) { return "system text " + std::to_string(code); });
  try {
    connection.open("Provider=Microsoft.Jet.OLEDB.4.0", "", "", ConnectOption::Unspecified);
    ADD_FAILURE() << "opened";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.message()), "system text " + std::to_string(codes::kOutOfMemory));
  }
}

TEST(CreationError, CarriesTheInstallationMessage) {
  const CreationError error;
  EXPECT_STREQ(
      error.message(),
      "Error creating object.  Please verify that the Microsoft Data Access Components 2.1 "
      "(or later) have been properly installed");
}

}  // namespace
}  // namespace dataaccess
