#pragma once
// Rows of values that operators keep: copied out of a cursor, and as keys of hash tables
// (groups, distinct rows, the build side of a join), equal as GROUP BY finds them: Nulls
// alike, text without regard to case, 1 and 1.0 alike.

#include <cstddef>
#include <vector>

#include "jet/table.h"
#include "sql/jet_values.h"
#include "values/value.h"

namespace sql {

using RowValues = std::vector<jet::Value>;

// The first `width` values of the cursor's current row.
inline RowValues copyRow(const jet::RowCursor& cursor, size_t width) {
  RowValues row(width);
  for (size_t i = 0; i < width; ++i) row[i] = cursor.value(i);
  return row;
}

struct RowHash {
  size_t operator()(const RowValues& row) const {
    size_t h = 0;
    for (const jet::Value& v : row) h = h * 31 + hashValue(v);
    return h;
  }
};

struct RowEqual {
  bool operator()(const RowValues& a, const RowValues& b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!sameForGrouping(a[i], b[i])) return false;
    }
    return true;
  }
};

}  // namespace sql
