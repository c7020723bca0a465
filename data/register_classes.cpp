/*
 * Registers a creation function for each of the two data components under its class name, each
 * building the component with the given owner.
 */
#include "data/register_classes.h"

#include "data/ado_connection.h"
#include "data/ado_query.h"

namespace data {

void registerClasses() {
  auto& registry = runtime::ClassRegistry::instance();
  registry.add("TADOConnection",
               [](runtime::TComponent* owner) { return new TADOConnection(owner); });
  registry.add("TADOQuery", [](runtime::TComponent* owner) { return new TADOQuery(owner); });
}

}  // namespace data
