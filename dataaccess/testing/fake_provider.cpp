#include "dataaccess/testing/fake_provider.h"

#include "dataaccess/jet_provider.h"

namespace dataaccess::testing {

namespace {

class FakeRowSet : public sql::ResultSet {
 public:
  FakeRowSet(FakeResult result, std::shared_ptr<FakeLog> log)
      : result_(std::move(result)), log_(std::move(log)) {
    ++log_->rowSetsCreated;
    ++log_->liveRowSets;
  }
  ~FakeRowSet() override { --log_->liveRowSets; }

  const std::vector<sql::ResultColumn>& columns() const override { return result_.columns; }
  bool next() override {
    if (next_ >= result_.rows.size()) return false;
    current_ = next_++;
    return true;
  }
  const jet::Value& value(size_t column) const override {
    return result_.rows.at(current_).at(column);
  }

 private:
  FakeResult result_;
  std::shared_ptr<FakeLog> log_;
  size_t next_ = 0;
  size_t current_ = 0;
};

class FakeSession : public Session {
 public:
  // The provider outlives its sessions (the registry holds it); its scripts are read at
  // each call so a test may change them while a session is open.
  FakeSession(FakeProvider& provider, std::shared_ptr<FakeLog> log)
      : provider_(provider), log_(std::move(log)) {
    ++log_->liveSessions;
  }
  ~FakeSession() override { --log_->liveSessions; }

  std::vector<std::unique_ptr<sql::ResultSet>> execute(std::string_view statement) override {
    ++log_->executes;
    log_->statements.emplace_back(statement);
    std::vector<std::unique_ptr<sql::ResultSet>> results;
    for (auto& result : provider_.onExecute(statement)) {
      if (result.isRowSet) {
        results.push_back(std::make_unique<FakeRowSet>(std::move(result), log_));
      } else {
        results.push_back(nullptr);
      }
    }
    return results;
  }

  std::vector<ParameterInfo> describeParameters(std::string_view statement) override {
    ++log_->describes;
    return provider_.onDescribe ? provider_.onDescribe(statement) : std::vector<ParameterInfo>{};
  }

 private:
  FakeProvider& provider_;
  std::shared_ptr<FakeLog> log_;
};

}  // namespace

FakeResult rowSet(std::vector<sql::ResultColumn> columns,
                  std::vector<std::vector<jet::Value>> rows) {
  return FakeResult{true, std::move(columns), std::move(rows)};
}

FakeResult notARowSet() { return FakeResult{false, {}, {}}; }

FakeProvider::FakeProvider()
    : onExecute([](std::string_view) { return std::vector<FakeResult>{rowSet({}, {})}; }) {}

std::unique_ptr<Session> FakeProvider::open(const OpenRequest& request) {
  ++log->opens;
  log->requests.push_back(request);
  if (onOpen) onOpen(request);
  return std::make_unique<FakeSession>(*this, log);
}

std::shared_ptr<ProviderRegistry> registryWith(std::shared_ptr<FakeProvider> provider) {
  auto registry = std::make_shared<ProviderRegistry>();
  registry->add(kJetProviderName, std::move(provider));
  return registry;
}

}  // namespace dataaccess::testing
