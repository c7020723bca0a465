#pragma once
// Reads a query in Access's SQL (read-only statements: SELECT, UNION and TRANSFORM, with
// PARAMETERS).

#include <string_view>

#include "sql/query_syntax.h"

namespace sql {

// Fails with sql::Error: Syntax (line, column and what was found), WriteStatement for a
// statement that would change the database, Unsupported naming the construct.
Query parseQuery(std::string_view statement);

// A date as written between #s (m/d/yyyy, m/d/yy, yyyy-mm-dd, each with an optional time);
// fails with a syntax error naming it.
jet::Value parseDateText(const std::string& text);

}  // namespace sql
