#pragma once
// Failure kinds raised by the data components. Failures of the data-access layer beneath
// them come as dataaccess::Error (kind EOleException) and pass through unchanged.

#include "base/failure.h"

namespace data {

// A failure that names a data component: "<component name>: <message>".
BASE_FAILURE_KIND(EDatabaseError, base::Failure);

// "%s: %s" from the component's name and the message; the bare message for a component
// without a name.
std::string componentMessage(const std::string& componentName, const std::string& message);

}  // namespace data
