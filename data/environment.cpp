#include "data/environment.h"

#include "data/ado_connection.h"
#include "data/ado_query.h"

namespace data {

Environment::Environment() {
  // Each reads the member as it is when called, so the entry point may choose later.
  connectionFactory = [this] {
    return std::make_unique<dataaccess::Connection>(dataaccess::ProviderRegistry::standard(),
                                                    systemMessages);
  };
  classes.add("TADOConnection",
              [this](runtime::TComponent* owner) { return new TADOConnection(owner, *this); });
  classes.add("TADOQuery",
              [this](runtime::TComponent* owner) { return new TADOQuery(owner, *this); });
}

}  // namespace data
