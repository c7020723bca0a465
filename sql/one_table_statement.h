#pragma once
// Statements of the simplest form: one table; its columns, '*' or the aggregates SUM, COUNT,
// AVG, MIN and MAX of a column (or COUNT(*)); and a WHERE of comparisons (=, <>, <, <=, >, >=,
// IS [NOT] NULL) of columns and constants joined by AND, OR and NOT. Such a statement is
// checked against its table before a row is read, with messages that name the table and the
// column: a name that is no column is an unknown column, never a parameter, and a column
// that cannot be compared or aggregated is a type mismatch even when the table has no rows.

#include "jet/table.h"
#include "sql/query_syntax.h"
#include "sql/token.h"

namespace sql {

// Fails with sql::Error(Overflow), naming the number and where it is written, when a Double
// cannot hold it: a statement's numbers must mean the same in every comparison.
void checkNumberInRange(const NumberLiteral& number, const Position& position);

// The table a statement of that form reads; null for other statements. Its numbers are
// checked (checkNumberInRange) first.
const FromItem* oneTableOf(const Query& query);

// Checks the statement of oneTableOf against its table. Fails with sql::Error: UnknownColumn
// naming the column and table, TypeMismatch for an aggregate or comparison the column's type
// does not allow. Then names its columns as the table names them, unqualified, unless it mixes
// aggregates and plain columns: that is left as written, for the plan to refuse.
void checkAgainstTable(Query& query, const jet::Table& table);

}  // namespace sql
