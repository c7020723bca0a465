// Connection, command and record set over a scripted provider.
#include "dataaccess/connection.h"

#include <gtest/gtest.h>

#include "dataaccess/command.h"
#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"
#include "dataaccess/jet_provider.h"
#include "dataaccess/recordset.h"
#include "dataaccess/testing/fake_provider.h"
#include "jet/error.h"

namespace dataaccess {
namespace {

using testing::FakeProvider;
using testing::notARowSet;
using testing::rowSet;

// The string openConnection passes. It carries no password.
constexpr const char* kConnectionString =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db1.mdb;Persist Security Info=False";

// Each test gets a fresh FakeProvider, a Connection built over a registry holding it, and the
// provider's log, whose counters and recorded requests the tests check.
class LayerTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
  // Members initialize in declaration order, so provider exists before connection receives it, and
  // log binds to the provider's log afterwards.
  Connection connection{testing::registryWith(provider)};
  testing::FakeLog& log = *provider->log;

  void openConnection() { connection.open(kConnectionString, "", "", ConnectOption::Unspecified); }

  template <typename Call>
  static Error failureOf(Call call) {
    try {
      call();
    } catch (const Error& error) {
      return error;
    }
    ADD_FAILURE() << "no failure";
    return Error("none", 0);
  }
};

TEST_F(LayerTest, OpensThroughTheNamedProviderAndKeepsNoPassword) {
  // The mode is set before open and is expected to reach the provider's request.
  connection.setMode(ConnectMode::ShareDenyNone);
  connection.open(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db1.mdb;Password=secret;"
      "Persist Security Info=False",
      "", "", ConnectOption::Unspecified);
  ASSERT_EQ(connection.state(), ObjectState::Open);
  ASSERT_EQ(log.opens, 1);
  const OpenRequest& request = log.requests[0];
  // The provider receives the parsed string. The user and password given to open were empty, and
  // so are the request's.
  EXPECT_EQ(request.connectionString.find("Data Source"), "db1.mdb");
  EXPECT_EQ(request.user, "");
  EXPECT_EQ(request.password.text(), "");
  EXPECT_EQ(request.mode, ConnectMode::ShareDenyNone);
  // With Persist Security Info=False the kept string is expected to lack the Password entry, with
  // the other entries left in order.
  EXPECT_EQ(connection.connectionString(),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db1.mdb;Persist Security Info=False");
  // 15 is the expected timeout when none has been set.
  EXPECT_EQ(connection.connectionTimeoutSeconds(), 15);

  connection.close();
  EXPECT_EQ(connection.state(), ObjectState::Closed);
  // Closing is expected to end the provider's only session.
  EXPECT_EQ(log.liveSessions, 0);
}

TEST_F(LayerTest, KeepsThePasswordOnlyWhenAskedTo) {
  connection.open(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db1.mdb;Pwd=secret;Persist Security Info=True",
      "", "", ConnectOption::Unspecified);
  // With Persist Security Info=True the returned string keeps the password.
  EXPECT_NE(connection.connectionString().find("Pwd=secret"), std::string::npos);
}

TEST_F(LayerTest, TakesTheProviderSettingWhenTheStringNamesNone) {
  // The string names no Provider, so the provider comes from setProvider, given here in lower
  // case.
  connection.setProvider("microsoft.jet.oledb.4.0");
  connection.setConnectionString("Data Source=db1.mdb");
  connection.open("", "", "", ConnectOption::Unspecified);
  EXPECT_EQ(log.opens, 1);
  EXPECT_EQ(log.requests[0].connectionString.find("Data Source"), "db1.mdb");
}

TEST_F(LayerTest, OpenFailuresLeaveTheConnectionClosedWithAClearMessage) {
  // An unknown provider name is expected to fail with kProviderNotFound and a message quoting the
  // name.
  const Error unknown = failureOf([&] {
    connection.open("Provider=Nope.1;Data Source=x", "", "", ConnectOption::Unspecified);
  });
  EXPECT_EQ(unknown.code(), codes::kProviderNotFound);
  EXPECT_NE(std::string(unknown.message()).find("'Nope.1'"), std::string::npos)
      << unknown.message();

  // No provider in the string and none set is also expected to give kProviderNotFound.
  const Error none =
      failureOf([&] { connection.open("Data Source=x", "", "", ConnectOption::Unspecified); });
  EXPECT_EQ(none.code(), codes::kProviderNotFound);

  // The fake open throws a jet::Error with FileNotFound, which codeOf in the error mapping pairs
  // with kFileNotFound.
  provider->onOpen = [](const OpenRequest&) {
    throw jet::Error(jet::ErrorCode::FileNotFound, "Could not find file '/home/u/db1.mdb'.");
  };
  const Error missing = failureOf([&] { openConnection(); });
  EXPECT_EQ(missing.code(), codes::kFileNotFound);
  // The expected message lacks the provider's final period.
  EXPECT_STREQ(missing.message(), "Could not find file '/home/u/db1.mdb'");
  // A failed open must leave the connection closed with no live session.
  EXPECT_EQ(connection.state(), ObjectState::Closed);
  EXPECT_EQ(log.liveSessions, 0);
}

TEST_F(LayerTest, RefusesToReopenOrChangeSettingsWhileOpen) {
  openConnection();
  // A second open and a change of connection string while open both fail with kObjectOpen, and the
  // provider sees just one open.
  EXPECT_EQ(failureOf([&] { openConnection(); }).code(), codes::kObjectOpen);
  EXPECT_EQ(failureOf([&] { connection.setConnectionString("x"); }).code(), codes::kObjectOpen);
  EXPECT_EQ(log.opens, 1);
}

TEST_F(LayerTest, CommandsBindOnlyToAnOpenConnectionAndAreUnboundWhenItCloses) {
  Command command;
  EXPECT_EQ(command.commandTimeoutSeconds(), 30);
  EXPECT_EQ(command.commandType(), CommandType::Text);
  // Binding to a closed connection fails with kObjectClosed. So does describing parameters with no
  // connection.
  EXPECT_EQ(failureOf([&] { command.setActiveConnection(&connection); }).code(),
            codes::kObjectClosed);
  EXPECT_EQ(failureOf([&] { command.describeParameters(); }).code(), codes::kObjectClosed);

  openConnection();
  command.setActiveConnection(&connection);
  command.setCommandText("select x from t\r\n");
  // The describe hook reports one parameter, which describeParameters returns and the log counts
  // once.
  provider->onDescribe = [](std::string_view) {
    return std::vector<ParameterInfo>{{"p", jet::DataType::Long}};
  };
  EXPECT_EQ(command.describeParameters().size(), 1u);
  EXPECT_EQ(log.describes, 1);

  connection.close();
  // Closing the connection is expected to unbind the command.
  EXPECT_EQ(command.activeConnection(), nullptr);
}

TEST_F(LayerTest, RecordSetStandsOnTheFirstRowWithColumnsAndNullMarks) {
  provider->onExecute = [](std::string_view) {
    std::vector<testing::FakeResult> results;
    // In the second column, the first row holds std::monostate, which the record set reports as
    // null, and the second row holds a Decimal.
    results.push_back(
        rowSet({{"人口总数", jet::DataType::Double, 0, 0}, {"n", jet::DataType::Numeric, 18, 4}},
               {{12.0, std::monostate{}}, {13.0, jet::Decimal{5, 4, false}}}));
    return results;
  };
  openConnection();
  Command command;
  command.setActiveConnection(&connection);
  command.setCommandText("select sum(人数) as 人口总数 from 人口表\r\n");
  Recordset records;
  records.setCursorLocation(CursorLocation::Client);
  records.open(command, CursorType::Static, LockType::Optimistic, CommandType::Text);

  // The command text reaches the provider byte for byte, line ending included.
  EXPECT_EQ(log.statements,
            std::vector<std::string>{"select sum(人数) as 人口总数 from 人口表\r\n"});
  ASSERT_TRUE(records.isRowSet());
  ASSERT_EQ(records.columns().size(), 2u);
  EXPECT_EQ(records.columns()[0].name, "人口总数");
  EXPECT_EQ(records.columns()[1].precision, 18);
  EXPECT_EQ(records.columns()[1].scale, 4);
  // After open the record set stands on the first row.
  ASSERT_FALSE(records.eof());
  EXPECT_EQ(records.value(0), jet::Value(12.0));
  EXPECT_TRUE(records.isNull(1));
  records.moveNext();
  EXPECT_FALSE(records.isNull(1));
  records.moveNext();
  EXPECT_TRUE(records.eof());
  // Past the last row, value fails with kNoCurrentRecord.
  EXPECT_EQ(failureOf([&] { records.value(0); }).code(), codes::kNoCurrentRecord);

  records.close();
  // Closing the record set releases the provider's row set.
  EXPECT_EQ(log.liveRowSets, 0);
}

TEST_F(LayerTest, NextResultSkipsToTheNextRowSetOrReportsNone) {
  // resultCount decides whether the scripted execute yields a row set after the result that is not
  // one.
  int resultCount = 2;
  provider->onExecute = [&](std::string_view) {
    std::vector<testing::FakeResult> results;
    results.push_back(notARowSet());
    if (resultCount == 2)
      results.push_back(rowSet({{"a", jet::DataType::Long, 0, 0}}, {{int64_t{7}}}));
    return results;
  };
  openConnection();
  Command command;
  command.setActiveConnection(&connection);
  command.setCommandText("x");
  Recordset records;
  records.open(command, CursorType::Keyset, LockType::Optimistic, CommandType::Text);
  EXPECT_FALSE(records.isRowSet());
  // nextResult moves from the first result, which is not a row set, to the row set. After that
  // there is none, and the record set is expected to be closed.
  ASSERT_TRUE(records.nextResult());
  ASSERT_TRUE(records.isRowSet());
  EXPECT_EQ(records.value(0), jet::Value(int64_t{7}));
  EXPECT_FALSE(records.nextResult());
  EXPECT_EQ(records.state(), ObjectState::Closed);

  // With only the result that is not a row set, nextResult reports none at once.
  resultCount = 1;
  Recordset other;
  other.open(command, CursorType::Keyset, LockType::Optimistic, CommandType::Text);
  EXPECT_FALSE(other.isRowSet());
  EXPECT_FALSE(other.nextResult());
}

TEST_F(LayerTest, RecordLimitEndsTheRowsEarly) {
  provider->onExecute = [](std::string_view) {
    std::vector<testing::FakeResult> results;
    results.push_back(
        rowSet({{"a", jet::DataType::Long, 0, 0}}, {{int64_t{1}}, {int64_t{2}}, {int64_t{3}}}));
    return results;
  };
  openConnection();
  Command command;
  command.setActiveConnection(&connection);
  command.setCommandText("x");
  Recordset records;
  // With a limit of 2 over 3 rows, the second moveNext reaches eof.
  records.setMaxRecords(2);
  records.open(command, CursorType::Static, LockType::Optimistic, CommandType::Text);
  records.moveNext();
  EXPECT_FALSE(records.eof());
  records.moveNext();
  EXPECT_TRUE(records.eof());
}

TEST_F(LayerTest, RecordSetFailuresComeAsLayerFailuresAndLeaveItClosed) {
  openConnection();
  Command command;
  Recordset records;
  command.setCommandText("x");
  // A command with text but no active connection is expected to fail with kObjectClosed.
  EXPECT_EQ(failureOf([&] {
              records.open(command, CursorType::Static, LockType::Optimistic, CommandType::Text);
            }).code(),
            codes::kObjectClosed);

  command.setActiveConnection(&connection);
  command.setCommandText("");
  // An empty command text is expected to fail with kNoCommandText.
  EXPECT_EQ(failureOf([&] {
              records.open(command, CursorType::Static, LockType::Optimistic, CommandType::Text);
            }).code(),
            codes::kNoCommandText);

  command.setCommandText("select 人数 from 人口表");
  // An sql::Error from execute is expected to become kNoSuchColumn, the code codeOf gives
  // UnknownColumn, with the final period gone and the record set left closed.
  provider->onExecute = [](std::string_view) -> std::vector<testing::FakeResult> {
    throw sql::Error(sql::ErrorCode::UnknownColumn, "Unknown column '人数' in table '人口表'.");
  };
  const Error failure = failureOf(
      [&] { records.open(command, CursorType::Static, LockType::Optimistic, CommandType::Text); });
  EXPECT_EQ(failure.code(), codes::kNoSuchColumn);
  EXPECT_STREQ(failure.message(), "Unknown column '人数' in table '人口表'");
  EXPECT_EQ(records.state(), ObjectState::Closed);
}

TEST_F(LayerTest, ClosingTheConnectionClosesItsRecordSetsBeforeTheSession) {
  openConnection();
  Command command;
  command.setActiveConnection(&connection);
  command.setCommandText("x");
  Recordset records;
  records.open(command, CursorType::Static, LockType::Optimistic, CommandType::Text);
  // One row set is live before close. Closing the connection is expected to close the record set
  // and free both the row set and the session.
  EXPECT_EQ(log.liveRowSets, 1);
  connection.close();
  EXPECT_EQ(records.state(), ObjectState::Closed);
  EXPECT_EQ(log.liveRowSets, 0);
  EXPECT_EQ(log.liveSessions, 0);
}

TEST(ConnectionFactory, FailureToCreateGivesTheInstallationMessage) {
  // A factory that throws, one that returns null and an empty one must each make createConnection
  // throw CreationError. A working factory must give a non-null connection.
  const ConnectionFactory failures[] = {
      []() -> std::unique_ptr<Connection> { throw std::runtime_error("no registry"); },
      [] { return std::unique_ptr<Connection>(); },
      nullptr,
  };
  for (const ConnectionFactory& factory : failures)
    EXPECT_THROW(createConnection(factory), CreationError);
  EXPECT_NE(createConnection([] { return std::make_unique<Connection>(nullptr); }), nullptr);
}

TEST(JetProvider, NeedsADataSource) {
  // Uses the standard registry instead of the fake. Opening without Data Source must fail with a
  // message naming that key.
  Connection connection(ProviderRegistry::standard());
  try {
    connection.open("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False", "", "",
                    ConnectOption::Unspecified);
    ADD_FAILURE() << "opened without a file";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.message()).find("Data Source"), std::string::npos)
        << error.message();
  }
}

}  // namespace
}  // namespace dataaccess
