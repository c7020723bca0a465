#pragma once
// Reads one SELECT statement of the supported form (see sql/execute.h).

#include <string_view>

#include "sql/statement.h"

namespace sql {

// Fails with sql::Error: Syntax (with line and column and what was found), WriteStatement
// for statements that would change the database, Unsupported naming the construct.
SelectStatement parse(std::string_view statement);

}  // namespace sql
