/*
 * Prefixes a message with the component's name, leaving a nameless component's message bare.
 */
#include "data/failures.h"

namespace data {

std::string componentMessage(const std::string& componentName, const std::string& message) {
  if (componentName.empty()) return message;
  return componentName + ": " + message;
}

}  // namespace data
