#pragma once
// Splits the SQL text of a query into the parts Access stores for it, the inverse of
// jet/queries/query_sql_text.h: what `mdbtool make` and tests write.
//
//   [PARAMETERS name type, ...;]
//   SELECT [DISTINCT | DISTINCTROW] [TOP n [PERCENT]] columns [INTO table]
//   FROM sources joined by INNER, LEFT or RIGHT JOIN ... ON, nested in brackets, or commas;
//        a source may be a derived table, (SELECT ...) AS alias
//   [WHERE ...] [GROUP BY ...] [HAVING ...] [ORDER BY ... [DESC]] [WITH OWNERACCESS OPTION]
// or parts joined by UNION [ALL]; TRANSFORM value SELECT ... PIVOT column heading [In (...)];
// INSERT INTO table [(columns)] SELECT ... or VALUES (...); UPDATE sources
// SET column = value, ... [WHERE ...]; DELETE [columns] FROM ... [WHERE ...]; and CREATE,
// ALTER or DROP statements, stored whole. Pass-through queries, which need a connection,
// are not written. Expressions are stored as written. Anything else is refused with a
// WriteError naming it.

#include <string_view>

#include "jet/queries/query_definition.h"

namespace jet {

QueryDefinition splitQueryText(std::string_view sql);

// The rows of MSysQueries that store the definition, and the Flags of its catalogue row.
std::vector<QueryRow> storedQueryRows(const QueryDefinition& query);
uint32_t catalogueFlags(QueryKind kind);

}  // namespace jet
