#pragma once
// The running totals SUM and AVG share: one for each kind of number, each with two finishes,
// total() for SUM and average() for AVG.
//
// Whole numbers and currency add up in 128 bits, which no table can overflow (a Jet file holds
// fewer than 2^31 rows of at most 2^63 each), and floating values in long double, so a total
// that fits its type is never refused because of the order of the rows: only a final total out
// of range is an overflow. Decimals add up exactly at the column's scale within 38 digits.
// add() takes a non-NULL value and fails with sql::Error(TypeMismatch) for one of another kind.

#include <cstdint>
#include <string>

#include "jet/decimal.h"
#include "jet/value.h"
#include "sql/aggregate_functions.h"

namespace sql {

// Byte, Integer, Long and BigInt: SUM is a BigInt, AVG a Double; with exactAverage (Large
// Number columns, whose values a Double cannot all hold) AVG is the exact mean as a Decimal,
// rounded half to even to 28 significant digits.
class WholeNumberTotal {
 public:
  explicit WholeNumberTotal(std::string column, bool exactAverage = false)
      : column_(std::move(column)), exactAverage_(exactAverage) {}
  void add(const jet::Value& value) {
    const auto* number = std::get_if<int64_t>(&value);
    if (!number) failUnexpectedValue(column_);
    total_ += *number;
  }
  jet::Value total() const;
  jet::Value average(uint64_t count) const;

 private:
  std::string column_;
  bool exactAverage_;
  __int128 total_ = 0;
};

// The exact mean total / count (count > 0) as a Decimal of at most 28 significant digits,
// the last rounded half to even; trailing zeros after the point are left out.
jet::Decimal exactMean(__int128 total, uint64_t count);

// Single and Double: both finishes are a Double.
class FloatingTotal {
 public:
  explicit FloatingTotal(std::string column) : column_(std::move(column)) {}
  void add(const jet::Value& value) {
    if (const auto* d = std::get_if<double>(&value)) {
      total_ += *d;
    } else if (const auto* f = std::get_if<float>(&value)) {
      total_ += *f;
    } else {
      failUnexpectedValue(column_);
    }
  }
  jet::Value total() const;
  jet::Value average(uint64_t count) const;

 private:
  std::string column_;
  long double total_ = 0;
};

// Currency, in ten-thousandths: both finishes are Currency; the mean is rounded to whole
// ten-thousandths.
class CurrencyTotal {
 public:
  explicit CurrencyTotal(std::string column) : column_(std::move(column)) {}
  void add(const jet::Value& value) {
    const auto* amount = std::get_if<jet::Currency>(&value);
    if (!amount) failUnexpectedValue(column_);
    total_ += amount->tenThousandths;
  }
  jet::Value total() const;
  jet::Value average(uint64_t count) const;

 private:
  std::string column_;
  __int128 total_ = 0;
};

// Numeric: SUM is a Decimal at the column's scale, AVG a Double. tooLargeFor names, in the
// overflow message, what a total past 38 digits is too large for ("a 38-digit decimal" for
// SUM, "an average" for AVG).
class DecimalTotal {
 public:
  DecimalTotal(std::string column, uint8_t scale, const char* tooLargeFor)
      : column_(std::move(column)), tooLargeFor_(tooLargeFor) {
    total_.scale = scale;
  }
  void add(const jet::Value& value);
  jet::Value total() const { return total_; }
  jet::Value average(uint64_t count) const;

 private:
  std::string column_;
  const char* tooLargeFor_;
  jet::Decimal total_;
};

}  // namespace sql
