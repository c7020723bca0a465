#include "dataaccess/jet_provider.h"

#include "dataaccess/error_codes.h"
#include "dataaccess/error.h"
#include "jet/database.h"
#include "jet/code_page.h"

namespace dataaccess {

namespace {

class JetSession : public Session {
 public:
  explicit JetSession(std::unique_ptr<jet::Database> database) : database_(std::move(database)) {}

  std::vector<std::unique_ptr<sql::ResultSet>> execute(std::string_view commandText) override {
    std::vector<std::unique_ptr<sql::ResultSet>> results;
    results.push_back(sql::execute(*database_, commandText));
    return results;
  }

  // Our statements take no parameters: a marker is a syntax error when the statement runs.
  std::vector<ParameterInfo> describeParameters(std::string_view) override { return {}; }

 private:
  std::unique_ptr<jet::Database> database_;
};

}  // namespace

// Jet 3 text is in the system's ANSI code page (GetACP() on Windows, 1252 elsewhere).
JetProvider::JetProvider() : jet3CodePage_(jet::systemAnsiCodePage) {}

std::unique_ptr<Session> JetProvider::open(const OpenRequest& request) {
  const auto dataSource = request.connectionString.find("Data Source");
  if (!dataSource || dataSource->empty()) {
    throw ProviderFailure(codes::kInvalidArgument,
                          "The connection string names no database file (Data Source)");
  }
  jet::OpenOptions options;
  options.jet3CodePage = jet3CodePage_();
  // Always read-only, sharing read and write: this program never changes a database,
  // whatever access mode it is asked for.
  return std::make_unique<JetSession>(jet::Database::open(*dataSource, options));
}

}  // namespace dataaccess
