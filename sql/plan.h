#pragma once
// A parsed statement bound to its table: which columns the scan reads, what each result
// column is made of, and the WHERE condition over the scanned values.

#include <memory>
#include <optional>
#include <vector>

#include "jet/table.h"
#include "sql/aggregate.h"
#include "sql/condition.h"
#include "sql/execute.h"
#include "sql/statement.h"

namespace sql {

struct AggregateOutput {
  std::optional<size_t> slot;  // the scanned value it steps on; none for COUNT(*)
  AggregateSetup setup;
};

struct Plan {
  // Indexes into the table's columns, each once, in order of first use; scanned value i is
  // the column scanColumns[i].
  std::vector<size_t> scanColumns;
  std::vector<ResultColumn> columns;
  std::optional<BoundCondition> where;
  bool aggregated = false;
  std::vector<size_t> outputSlots;          // plain select: the scanned value of each column
  std::vector<AggregateOutput> aggregates;  // aggregate select: one per result column
};

// Fails with sql::Error: UnknownColumn naming the column, TypeMismatch for an aggregate or
// comparison the column's type does not allow, Unsupported when aggregates and plain columns
// are mixed (that needs GROUP BY).
Plan bind(const SelectStatement& statement, const jet::Table& table);

}  // namespace sql
