#pragma once
// The aggregates of one table's plain columns (SUM, COUNT, AVG, MIN, MAX, or COUNT(*)), over
// the rows a condition keeps: each step reads its value straight from the scan's array, so
// that the total over a large table stays a tight loop.

#include <memory>
#include <optional>
#include <vector>

#include "jet/table.h"
#include "sql/aggregate.h"
#include "sql/operators.h"

namespace sql {

struct ColumnAggregate {
  AggregateFunction function = AggregateFunction::Count;
  std::optional<size_t> field;  // the table's column it steps on; none for COUNT(*)
};

// The result column of each aggregate, typed as sql/aggregate.h makes it for the table's
// column. Fails with sql::Error(TypeMismatch) for a column the function does not take.
std::vector<jet::Column> tableAggregateColumns(const jet::Table& table,
                                               const std::vector<ColumnAggregate>& aggregates);

// One row, worked out in full by its first next(), which then lets go of the table. The scan
// decodes the fields marked in `read` (those of the aggregates and of the condition); the
// condition (empty: none) sees value i of a row as field i.
Cursor aggregateTable(std::shared_ptr<const jet::Table> table, const std::vector<bool>& read,
                      const std::vector<ColumnAggregate>& aggregates, Computation condition);

}  // namespace sql
