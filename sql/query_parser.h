#pragma once
// Reads a query in Access's SQL (read-only statements: SELECT and UNION, with PARAMETERS).

#include <string_view>

#include "sql/query_syntax.h"

namespace sql {

// Fails with sql::Error: Syntax (line, column and what was found), WriteStatement for a
// statement that would change the database, Unsupported naming the construct.
Query parseQuery(std::string_view statement);

}  // namespace sql
