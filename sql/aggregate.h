#pragma once
// Aggregate functions as a step per row and a finish at the end; each keeps one row of state.
//
// As in SQL: NULLs are skipped; SUM, AVG, MIN and MAX over no values give NULL, COUNT gives 0.
// SUM of whole numbers is a 64-bit integer (BigInt), of Single or Double a Double, of Currency
// a Currency and of Numeric an exact Decimal with the column's scale (for a calculated Decimal,
// whose values each carry their own scale, the largest of them within 28 significant digits);
// a total out of its type's range is an error (passing the limit on the way is not: see
// sql/running_total.h).
// AVG gives a Double (Currency for Currency, an exact Decimal for a Large Number). MIN and MAX
// keep the column's type. COUNT is Long.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "jet/table.h"
#include "values/value.h"

namespace sql {

enum class AggregateFunction { Sum, Count, Avg, Min, Max };

class Aggregate {
 public:
  virtual ~Aggregate() = default;
  // Takes one row's value of the column (for COUNT(*), any non-NULL value).
  virtual void step(const jet::Value& value) = 0;
  // The result over the values stepped so far.
  virtual jet::Value finish() const = 0;
};

struct AggregateSetup {
  std::unique_ptr<Aggregate> aggregate;
  jet::DataType type = jet::DataType::Long;  // of the result
  uint8_t precision = 0;
  uint8_t scale = 0;
};

// SUM, COUNT, AVG, MIN or MAX by its name in upper case; none for the others (FIRST, VAR, ...).
std::optional<AggregateFunction> aggregateFunctionNamed(std::string_view name);

// column is null for COUNT(*). Fails with sql::Error(TypeMismatch) naming the column when the
// function does not take its type (SUM of text, say).
AggregateSetup makeAggregate(AggregateFunction function, const jet::Column* column);

}  // namespace sql
