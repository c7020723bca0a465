#pragma once
// A scripted provider for tests: counts what the layer asks of it and answers from
// tables held in memory.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/provider.h"

namespace dataaccess::testing {

// One result of a statement: a row set, or (isRowSet false) a result without rows.
struct FakeResult {
  bool isRowSet = true;
  std::vector<sql::ResultColumn> columns;
  std::vector<std::vector<jet::Value>> rows;
};

FakeResult rowSet(std::vector<sql::ResultColumn> columns,
                  std::vector<std::vector<jet::Value>> rows);
FakeResult notARowSet();

struct FakeLog {
  int opens = 0;  // successful and failed
  int executes = 0;
  int describes = 0;
  int liveSessions = 0;
  int rowSetsCreated = 0;
  int liveRowSets = 0;
  std::vector<OpenRequest> requests;
  std::vector<std::string> statements;  // executed, in order
};

class FakeProvider : public Provider {
 public:
  FakeProvider();
  std::unique_ptr<Session> open(const OpenRequest& request) override;

  // Each may throw to make the call fail.
  std::function<void(const OpenRequest&)> onOpen;
  std::function<std::vector<FakeResult>(std::string_view statement)> onExecute;
  std::function<std::vector<ParameterInfo>(std::string_view statement)> onDescribe;

  std::shared_ptr<FakeLog> log = std::make_shared<FakeLog>();
};

// A registry holding the fake under the name of our Jet provider.
std::shared_ptr<ProviderRegistry> registryWith(std::shared_ptr<FakeProvider> provider);

}  // namespace dataaccess::testing
