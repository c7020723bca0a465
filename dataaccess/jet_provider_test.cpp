// Our engine behind the provider names: the database password comes from the connection
// string, is refused in Jet's words when missing or wrong, and is not kept after opening.

#include "dataaccess/jet_provider.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "dataaccess/connection.h"
#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"
#include "jet/testing/database_password.h"
#include "jet/writer.h"

namespace dataaccess {
namespace {

// A file whose one table t holds n = 42, with the database password "s3cret".
std::string protectedDatabase() {
  jet::Writer writer;
  writer.addTable("t", {{"n", jet::DataType::Long}}).addRow({jet::Value{int64_t{42}}});
  std::vector<uint8_t> bytes = writer.bytes();
  jet::testing::setJet4Password(bytes, u"s3cret");
  const std::string path = ::testing::TempDir() + "jet_provider_" + std::to_string(getpid()) + ".mdb";
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

TEST(JetProvider, OpensWithTheDatabasePasswordUnderEveryProviderName) {
  const std::string path = protectedDatabase();
  struct Case { std::string settings; bool opens; };
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=s3cret", true},
      {"Provider=microsoft.ace.oledb.12.0;jet oledb:database password='s3cret'", true},
      {"Provider=Microsoft.ACE.OLEDB.16.0;JET OLEDB:DATABASE PASSWORD=s3cret", true},
      {"Provider=Microsoft.ACE.OLEDB.16.0", false},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=S3CRET", false},
      // "Password" signs a user in; it is not the database password.
      {"Provider=Microsoft.Jet.OLEDB.4.0;Password=s3cret", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Connection connection(ProviderRegistry::standard());
    const std::string text = c.settings + ";Data Source=" + path + ";Persist Security Info=False";
    try {
      connection.open(text, "", "", ConnectOption::Unspecified);
      EXPECT_TRUE(c.opens);
      EXPECT_EQ(connection.connectionString().find("s3cret"), std::string::npos)
          << connection.connectionString();
      auto results = connection.session().execute("select n from t");
      ASSERT_TRUE(results.at(0)->next());
      EXPECT_EQ(results.at(0)->value(0), jet::Value{int64_t{42}});
    } catch (const Error& error) {
      EXPECT_FALSE(c.opens) << error.message();
      EXPECT_EQ(error.code(), codes::kAuthenticationFailed);
      const std::string message = error.message();
      EXPECT_EQ(message.rfind("Not a valid password.", 0), 0u) << message;
      EXPECT_EQ(message.find("3CRET"), std::string::npos) << message;
      EXPECT_EQ(connection.state(), ObjectState::Closed);
    }
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace dataaccess
