#pragma once
// Providers: the data sources behind a connection, found by name in a registry.
// Providers may throw any failure; the layer turns it into a dataaccess::Error.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.h"
#include "dataaccess/connection_string.h"
#include "dataaccess/types.h"
#include "sql/execute.h"

namespace dataaccess {

// What a connection hands its provider when it opens.
struct OpenRequest {
  ConnectionString connectionString;
  std::string user;
  base::SecretText password;
  ConnectMode mode = ConnectMode::Unknown;
};

// An open data source.
class Session {
 public:
  virtual ~Session() = default;
  // Runs one statement. Its results in order: each a row set, or nullptr for a result that
  // is not one (e.g. a count of changed rows). Row sets may stream from the source and must
  // be released before the session.
  virtual std::vector<std::unique_ptr<sql::ResultSet>> execute(std::string_view commandText) = 0;
  // Prepares the statement without running it and describes its parameters.
  virtual std::vector<ParameterInfo> describeParameters(std::string_view commandText) = 0;
};

class Provider {
 public:
  virtual ~Provider() = default;
  virtual std::unique_ptr<Session> open(const OpenRequest& request) = 0;
};

class ProviderRegistry {
 public:
  // Names are matched without regard to case. A later add() of the same name replaces.
  void add(std::string name, std::shared_ptr<Provider> provider);
  std::shared_ptr<Provider> find(std::string_view name) const;

  // The providers this program comes with: our own engine, as "Microsoft.Jet.OLEDB.4.0",
  // "Microsoft.ACE.OLEDB.12.0" and "Microsoft.ACE.OLEDB.16.0".
  static std::shared_ptr<ProviderRegistry> standard();

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Provider>>> providers_;
};

}  // namespace dataaccess
