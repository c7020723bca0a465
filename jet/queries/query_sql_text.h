#pragma once
// The SQL text of a saved query as Access shows it, rebuilt from its stored definition:
// PARAMETERS, then the statement of its kind, one clause a line, ending with ";".
// Data-definition and pass-through queries keep their text as written. Lines end with "\n",
// also in text that Access stored with Windows line breaks.

#include <string>

#include "jet/queries/query_definition.h"

namespace jet {

// Throws Error(Corrupt) naming the query when its joins name sources it does not have, or a
// parameter has a type no query can declare.
std::string querySqlText(const QueryDefinition& query);

}  // namespace jet
