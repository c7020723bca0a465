#include "dataaccess/jet_provider.h"

#include "dataaccess/error_codes.h"
#include "dataaccess/error.h"
#include "jet/database.h"
// The reader's code-page helper is on its way to main; until then Windows reads Jet 3
// text as code page 1252 like every other system.
#if defined(_WIN32) && __has_include("jet/code_page.h")
#include "jet/code_page.h"
#define DATAACCESS_SYSTEM_CODE_PAGE 1
#endif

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

uint32_t defaultJet3CodePage() {
#if defined(DATAACCESS_SYSTEM_CODE_PAGE)
  return jet::systemAnsiCodePage();
#else
  return jet::OpenOptions{}.jet3CodePage;
#endif
}

}  // namespace

JetProvider::JetProvider() : jet3CodePage_(defaultJet3CodePage) {}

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
