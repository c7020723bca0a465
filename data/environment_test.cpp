// The environment the entry point builds: what it chooses by default, and that each
// component takes its settings from the environment it was made through, not another's.
#include "data/environment.h"

#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "dataaccess/error.h"

namespace data {
namespace {

class Root : public runtime::TComponent {
 public:
  Root() : runtime::TComponent(nullptr) {}
  std::string_view className() const override { return "TRoot"; }
};

TEST(Environment, StartsWithAPointTheStandardLayerAndTheDataClasses) {
  Environment environment;
  EXPECT_EQ(environment.decimalSeparator, ".");
  EXPECT_TRUE(environment.classes.contains("TADOConnection"));
  EXPECT_TRUE(environment.classes.contains("tadoquery"));
  EXPECT_FALSE(environment.classes.contains("TButton"));  // the entry point adds its own

  // The standard factory words failures with the lookup chosen after it was made.
  environment.systemMessages = [](uint32_t code) { return "message " + std::to_string(code); };
  const auto connection = dataaccess::createConnection(environment.connectionFactory);
  EXPECT_EQ(connection->systemMessages()(5), "message 5");

  // No handler: a failure handed over goes on to the caller.
  try {
    throw std::runtime_error("not shown");
  } catch (const std::exception& failure) {
    EXPECT_THROW(environment.handleException(failure), std::runtime_error);
  }
}

TEST(Environment, ComponentsUseTheEnvironmentTheyWereMadeThrough) {
  int madeByFirst = 0;
  int madeBySecond = 0;
  Environment first;
  Environment second;
  first.decimalSeparator = ",";
  first.connectionFactory = [&] {
    ++madeByFirst;
    return std::make_unique<dataaccess::Connection>(nullptr);
  };
  second.connectionFactory = [&] {
    ++madeBySecond;
    return std::make_unique<dataaccess::Connection>(nullptr);
  };

  Root root;
  first.classes.create("TADOConnection", &root);
  second.classes.create("TADOConnection", &root);
  second.classes.create("TADOConnection", &root);
  EXPECT_EQ(madeByFirst, 1);
  EXPECT_EQ(madeBySecond, 2);

  auto* query = dynamic_cast<TADOQuery*>(first.classes.create("TADOQuery", &root));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(&query->environment(), &first);

  second.connectionFactory = nullptr;
  EXPECT_THROW(second.classes.create("TADOConnection", &root), dataaccess::CreationError);
}

}  // namespace
}  // namespace data
