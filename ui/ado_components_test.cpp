// TADOConnection and TADOQuery over a scripted provider, read from the window's stored layout
// and driven by its click handlers, as the program does.
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/failures.h"
#include "data/field_text.h"
#include "dataaccess/error.h"
#include "dataaccess/testing/fake_provider.h"
#include "jet/error.h"
#include "runtime/layout.h"
#include "ui/population_total.h"
#include "ui/testing/form1.h"

namespace ui {
namespace {

using data::EDatabaseError;
using data::TADOConnection;
using data::TADOQuery;

using dataaccess::testing::FakeProvider;
using dataaccess::testing::FakeResult;
using dataaccess::testing::notARowSet;
using dataaccess::testing::rowSet;

using testing::Form1;

const std::string kStatement(kPopulationTotalStatement);

class ComponentsTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
  dataaccess::testing::FakeLog& log = *provider->log;
  std::vector<std::string> handled;  // messages that reached the handled-error routine
  data::Environment environment;
  std::unique_ptr<Form1> form;

  void SetUp() override {
    testing::registerClasses(environment);
    environment.connectionFactory = [this] {
      return std::make_unique<dataaccess::Connection>(dataaccess::testing::registryWith(provider));
    };
    environment.exceptionHandler = [this](const std::exception& failure) {
      handled.push_back(failure.what());
    };
    answerWithTotal(12.0);
  }

  void TearDown() override { form.reset(); }

  void answerWithTotal(jet::Value total) {
    provider->onExecute = [total](std::string_view) {
      std::vector<FakeResult> results;
      results.push_back(rowSet({{"人口总数", jet::DataType::Double, 0, 0}}, {{total}}));
      return results;
    };
  }

  void readLayout(const std::string& text = testing::unit1Layout()) {
    form = std::make_unique<Form1>();
    runtime::LayoutReader::read(*form, text, environment.classes);
  }

  TADOConnection& connection() { return form->connection(); }
  TADOQuery& query1() { return form->query("ADOQuery1"); }
  TADOQuery& query2() { return form->query("ADOQuery2"); }

  std::string button1Click() { return form->click("Button1"); }
  std::string button2Click() { return form->click("Button2"); }

  template <typename Failure, typename Call>
  static std::string failureOf(Call call) {
    try {
      call();
    } catch (const Failure& failure) {
      return failure.what();
    }
    ADD_FAILURE() << "no failure of the expected kind";
    return {};
  }
};

TEST_F(ComponentsTest, StartUpOpensTheConnectionOnceWithEverySettingApplied) {
  readLayout();
  EXPECT_TRUE(handled.empty());
  EXPECT_TRUE(connection().connected());
  ASSERT_EQ(log.opens, 1);
  const dataaccess::OpenRequest& request = log.requests[0];
  EXPECT_EQ(request.connectionString.find("Data Source"), "db1.mdb");
  EXPECT_EQ(request.mode, dataaccess::ConnectMode::ShareDenyNone);
  EXPECT_EQ(request.user, "");
  EXPECT_EQ(request.password.text(), "");
  EXPECT_FALSE(connection().loginPrompt());
  EXPECT_EQ(connection().dataSets().size(), 2u);

  // The stored statement is set while loading: scanned, but neither bound nor described.
  EXPECT_EQ(query1().commandText(), std::string(kStatement) + "\r\n");
  EXPECT_EQ(query1().sql().count(), 1u);
  EXPECT_TRUE(query1().parameters().empty());
  EXPECT_EQ(query1().commandObject().activeConnection(), nullptr);
  EXPECT_EQ(log.describes, 0);
  EXPECT_EQ(log.executes, 0);
  EXPECT_FALSE(query1().active());
  EXPECT_EQ(query2().commandText(), "");
  EXPECT_EQ(query1().commandTimeout(), 30);
  EXPECT_EQ(query1().cacheSize(), 1);
  EXPECT_EQ(query1().maxRecords(), 0u);
  EXPECT_EQ(query1().lockType(), dataaccess::LockType::Optimistic);
  EXPECT_EQ(query1().cursorLocation(), dataaccess::CursorLocation::Client);
  EXPECT_EQ(query1().cursorType(), dataaccess::CursorType::Static);
  EXPECT_EQ(query2().cursorType(), dataaccess::CursorType::Keyset);

  form.reset();
  EXPECT_EQ(log.liveSessions, 0);
}

TEST_F(ComponentsTest, FailedStartUpOpenIsHandledOnceAndEachClickTriesAgain) {
  bool fileThere = false;
  provider->onOpen = [&](const dataaccess::OpenRequest&) {
    if (!fileThere)
      throw jet::Error(jet::ErrorCode::FileNotFound, "Could not find file '/home/u/db1.mdb'.");
  };
  readLayout();
  EXPECT_EQ(handled, std::vector<std::string>{"Could not find file '/home/u/db1.mdb'"});
  EXPECT_FALSE(connection().connected());

  EXPECT_EQ(failureOf<dataaccess::Error>([&] { button1Click(); }),
            "Could not find file '/home/u/db1.mdb'");
  EXPECT_FALSE(query1().active());
  EXPECT_EQ(log.opens, 2);

  // Button2 tries twice: once binding the new text (ignored), once opening (shown).
  EXPECT_EQ(failureOf<dataaccess::Error>([&] { button2Click(); }),
            "Could not find file '/home/u/db1.mdb'");
  EXPECT_EQ(log.opens, 4);
  EXPECT_EQ(query2().sql().count(), 1u);
  EXPECT_FALSE(query2().active());

  fileThere = true;
  EXPECT_EQ(button1Click(), "12");
  EXPECT_EQ(handled.size(), 1u);
}

TEST_F(ComponentsTest, EachOpenRunsTheStatementOnANewRecordSet) {
  readLayout();
  EXPECT_EQ(button1Click(), "12");
  EXPECT_EQ(query1().recordsetObject()->cursorType(), dataaccess::CursorType::Static);
  EXPECT_EQ(query1().recordsetObject()->lockType(), dataaccess::LockType::Optimistic);
  EXPECT_EQ(query1().recordsetObject()->cursorLocation(), dataaccess::CursorLocation::Client);
  EXPECT_EQ(query1().recordsetObject()->cacheSize(), 1);
  answerWithTotal(int64_t{13});
  EXPECT_EQ(button1Click(), "13");
  EXPECT_EQ(log.executes, 2);
  EXPECT_EQ(log.rowSetsCreated, 2);
  EXPECT_EQ(log.liveRowSets, 1);  // the first was released on close
  EXPECT_EQ(log.opens, 1);        // closing a query keeps the connection
  EXPECT_EQ(log.statements[1], std::string(kStatement) + "\r\n");
  EXPECT_TRUE(query1().active());
}

TEST_F(ComponentsTest, FieldTextFollowsTheValueAndTheSeparator) {
  readLayout();
  answerWithTotal(std::monostate{});
  EXPECT_EQ(button1Click(), "");
  answerWithTotal(0.00001);
  EXPECT_EQ(button1Click(), "1E-5");
  environment.decimalSeparator = ",";
  answerWithTotal(0.0001);
  EXPECT_EQ(button1Click(), "0,0001");
  query1().next();
  EXPECT_TRUE(query1().eof());
  EXPECT_EQ(query1().fieldByName("人口总数").asString(), "");  // no current row
}

TEST_F(ComponentsTest, MissingFieldIsNamedWithTheQueryAndLeavesItOpen) {
  provider->onExecute = [](std::string_view) {
    std::vector<FakeResult> results;
    results.push_back(
        rowSet({{"Total", jet::DataType::Long, 0, 0}, {"TOTAL", jet::DataType::Long, 0, 0}},
               {{int64_t{1}, int64_t{2}}}));
    return results;
  };
  readLayout();
  EXPECT_EQ(failureOf<EDatabaseError>([&] { button1Click(); }),
            "ADOQuery1: Field '人口总数' not found");
  EXPECT_TRUE(query1().active());
  EXPECT_EQ(query1().fieldByName("total").asString(), "1");  // first match wins
  EXPECT_STREQ(EDatabaseError("x").kind(), "EDatabaseError");
}

TEST_F(ComponentsTest, StatementWithoutRowSetFailsAndLeavesTheQueryClosed) {
  readLayout();
  provider->onExecute = [](std::string_view) {
    std::vector<FakeResult> results;
    results.push_back(notARowSet());
    return results;
  };
  EXPECT_EQ(failureOf<EDatabaseError>([&] { button2Click(); }),
            "ADOQuery2: CommandText does not return a result set");
  EXPECT_FALSE(query2().active());
  EXPECT_EQ(log.liveRowSets, 0);

  // A later row set among the results is found.
  provider->onExecute = [](std::string_view) {
    std::vector<FakeResult> results;
    results.push_back(notARowSet());
    results.push_back(rowSet({{"人口总数", jet::DataType::BigInt, 0, 0}}, {{int64_t{7}}}));
    return results;
  };
  EXPECT_EQ(button2Click(), "7");
}

TEST_F(ComponentsTest, StatementFailureComesWithTheEngineMessageAndLeavesTheQueryClosed) {
  readLayout();
  EXPECT_EQ(button1Click(), "12");
  provider->onExecute = [](std::string_view) -> std::vector<FakeResult> {
    throw jet::Error(jet::ErrorCode::UnknownColumn, "Column '人数' not found in table '人口表'.");
  };
  EXPECT_EQ(failureOf<dataaccess::Error>([&] { button1Click(); }),
            "Column '人数' not found in table '人口表'");
  EXPECT_FALSE(query1().active());
  EXPECT_EQ(log.liveRowSets, 0);
  EXPECT_TRUE(query1().fields().empty());
}

TEST_F(ComponentsTest, RebuiltStatementIsBoundDescribedAndKeepsExactlyOneLine) {
  readLayout();
  for (int click = 0; click < 3; ++click) EXPECT_EQ(button2Click(), "12");
  EXPECT_EQ(query2().sql().lines(), std::vector<std::string>{kStatement});
  EXPECT_EQ(query2().commandText(), std::string(kStatement) + "\r\n");
  EXPECT_EQ(log.describes, 3);
  EXPECT_EQ(query2().commandObject().activeConnection(), &connection().connectionObject());
  EXPECT_EQ(query2().recordsetObject()->cursorType(), dataaccess::CursorType::Keyset);
  EXPECT_EQ(button1Click(), button2Click());
}

TEST_F(ComponentsTest, ChangingTheLinesClosesTheQueryAndRescansMarkers) {
  readLayout();
  EXPECT_EQ(button2Click(), "12");
  provider->onDescribe = [](std::string_view) -> std::vector<dataaccess::ParameterInfo> {
    throw std::runtime_error("cannot describe");
  };
  query2().sql().add("where a = :A and b = ':no' and c = :人");
  EXPECT_FALSE(query2().active());
  EXPECT_EQ(query2().commandText(),
            std::string(kStatement) + "\r\nwhere a = ? and b = ':no' and c = ?\r\n");
  ASSERT_EQ(query2().parameters().size(), 2u);
  EXPECT_EQ(query2().parameters()[0].name, "A");
  EXPECT_EQ(query2().parameters()[1].name, "人");

  provider->onDescribe = [](std::string_view) {
    return std::vector<dataaccess::ParameterInfo>{{"", jet::DataType::Long},
                                                  {"", jet::DataType::Double}};
  };
  query2().sql().setLines({"select * from t where a = :A and c = :人"});
  EXPECT_EQ(query2().parameters()[1].dataType, jet::DataType::Double);

  query2().sql().clear();
  EXPECT_EQ(query2().commandText(), "");
  EXPECT_TRUE(query2().parameters().empty());

  query2().setParamCheck(false);
  query2().sql().add("select :x");
  EXPECT_EQ(query2().commandText(), "select :x\r\n");
}

TEST_F(ComponentsTest, QueryWithoutConnectionFailsClearly) {
  readLayout();
  query2().setConnection(nullptr);
  query2().sql().add(kStatement);  // binding fails, ignored
  EXPECT_EQ(failureOf<EDatabaseError>([&] { query2().open(); }),
            "ADOQuery2: Missing Connection or ConnectionString");
  EXPECT_EQ(connection().dataSets().size(), 1u);
}

TEST_F(ComponentsTest, ConnectionTellsItsQueriesAndClosesThemWithItself) {
  class CountingQuery : public TADOQuery {
   public:
    using TADOQuery::TADOQuery;
    int opened = 0;
    void connectionOpened() override { ++opened; }
  };
  readLayout();
  auto* counting = new CountingQuery(form.get(), environment);
  counting->setConnection(&connection());
  counting->sql().add(kStatement);
  EXPECT_EQ(counting->opened, 0);  // the connection was already open
  counting->open();
  connection().close();
  EXPECT_FALSE(counting->active());
  EXPECT_EQ(log.liveRowSets, 0);
  EXPECT_EQ(counting->commandObject().activeConnection(), nullptr);
  connection().open();
  EXPECT_EQ(counting->opened, 1);
  EXPECT_EQ(button1Click(), "12");
}

TEST_F(ComponentsTest, WithoutKeepConnectionTheLastCloseClosesTheConnection) {
  readLayout();
  connection().setKeepConnection(false);
  EXPECT_EQ(button1Click(), "12");
  EXPECT_EQ(button2Click(), "12");
  query1().close();
  EXPECT_TRUE(connection().connected());
  query2().close();
  EXPECT_FALSE(connection().connected());
  EXPECT_EQ(button1Click(), "12");  // reopens on demand
  EXPECT_EQ(log.opens, 2);
}

TEST_F(ComponentsTest, ProtectedDatabaseReopensThoughTheShownStringHidesThePassword) {
  provider->onOpen = [](const dataaccess::OpenRequest& request) {
    if (request.connectionString.find("Jet OLEDB:Database Password") != "S3cretPW")
      throw jet::Error(jet::ErrorCode::PasswordProtected, "Not a valid password.");
  };
  std::string layout = testing::unit1Layout();
  const std::string persist = "Persist Security Info=False";
  layout.insert(layout.find(persist), "Jet OLEDB:Database Password=S3cretPW;");
  readLayout(layout);
  ASSERT_TRUE(handled.empty()) << handled[0];
  EXPECT_EQ(connection().connectionString().find("S3cretPW"), std::string::npos);

  // Connected false, then true.
  connection().setConnected(false);
  connection().setConnected(true);
  EXPECT_TRUE(connection().connected());

  // Closed by the last query's close, then opened again by a click.
  connection().setKeepConnection(false);
  EXPECT_EQ(button1Click(), "12");
  query1().close();
  EXPECT_FALSE(connection().connected());
  EXPECT_EQ(button1Click(), "12");
  EXPECT_EQ(log.opens, 3);
  EXPECT_EQ(connection().connectionString().find("S3cretPW"), std::string::npos);
}

TEST_F(ComponentsTest, ComponentsSurviveEitherOrderOfDestruction) {
  readLayout();
  EXPECT_EQ(button1Click(), "12");
  delete &connection();  // before the queries that use it
  EXPECT_EQ(query1().connection(), nullptr);
  EXPECT_FALSE(query1().active());
  EXPECT_EQ(log.liveSessions, 0);
  form.reset();
}

TEST_F(ComponentsTest, LayerThatCannotBeCreatedStopsTheLayoutWithTheInstallationMessage) {
  environment.connectionFactory = []() -> std::unique_ptr<dataaccess::Connection> {
    throw std::bad_alloc();
  };
  const std::string message = failureOf<dataaccess::CreationError>([&] { readLayout(); });
  EXPECT_EQ(message,
            "Error creating object.  Please verify that the Microsoft Data Access Components 2.1 "
            "(or later) "
            "have been properly installed");
}

TEST_F(ComponentsTest, BadSettingsAreLayoutErrors) {
  const std::string layout = testing::unit1Layout();
  const std::string badCursor =
      std::string(layout).replace(layout.find("ctStatic"), 8, "ctSideways");
  EXPECT_NE(failureOf<runtime::LayoutError>([&] { readLayout(badCursor); }).find("ctSideways"),
            std::string::npos);
  const std::string badReference = std::string(layout).replace(
      layout.find("Connection = ADOConnection1"), 27, "Connection = ADOQuery2");
  EXPECT_NE(failureOf<runtime::LayoutError>([&] {
              readLayout(badReference);
            }).find("not a TADOConnection"),
            std::string::npos);
}

}  // namespace
}  // namespace ui
