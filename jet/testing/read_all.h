#pragma once
// Every row of a table, for tests that compare whole tables.

#include <vector>

#include "jet/database.h"

namespace jet::testing {

// Every row of a table, all columns, in scan order.
inline std::vector<std::vector<Value>> readAll(const Table& table) {
  std::vector<size_t> all(table.columns().size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  auto cursor = table.scan(all);
  std::vector<std::vector<Value>> rows;
  while (cursor->next()) {
    std::vector<Value> row;
    for (size_t i = 0; i < all.size(); ++i) row.push_back(cursor->value(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace jet::testing
