// AVG: the exact kinds are summed exactly and divided once at the end, so the mean of whole
// numbers or decimals carries no accumulated rounding.

#include "sql/aggregate_functions.h"
#include "sql/decimal_math.h"
#include "sql/execute.h"

namespace sql {

namespace {

class AvgOfIntegers : public Aggregate {
 public:
  explicit AvgOfIntegers(std::string column) : column_(std::move(column)) {}
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    const auto* number = std::get_if<int64_t>(&value);
    if (!number) failUnexpectedValue(column_);
    if (__builtin_add_overflow(total_, static_cast<__int128>(*number), &total_)) {
      failOverflow("sum", column_, "an average");
    }
    ++count_;
  }
  jet::Value finish() const override {
    if (count_ == 0) return {};
    return static_cast<double>(static_cast<long double>(total_) / count_);
  }

 private:
  std::string column_;
  __int128 total_ = 0;
  uint64_t count_ = 0;
};

class AvgOfFloats : public Aggregate {
 public:
  explicit AvgOfFloats(std::string column) : column_(std::move(column)) {}
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    if (const auto* f = std::get_if<float>(&value)) {
      total_ += *f;
    } else if (const auto* d = std::get_if<double>(&value)) {
      total_ += *d;
    } else {
      failUnexpectedValue(column_);
    }
    ++count_;
  }
  jet::Value finish() const override {
    if (count_ == 0) return {};
    return static_cast<double>(total_ / count_);
  }

 private:
  std::string column_;
  long double total_ = 0;
  uint64_t count_ = 0;
};

class AvgOfCurrency : public Aggregate {
 public:
  explicit AvgOfCurrency(std::string column) : column_(std::move(column)) {}
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    const auto* amount = std::get_if<jet::Currency>(&value);
    if (!amount) failUnexpectedValue(column_);
    if (__builtin_add_overflow(total_, static_cast<__int128>(amount->tenThousandths), &total_)) {
      failOverflow("sum", column_, "an average");
    }
    ++count_;
  }
  // The mean in whole ten-thousandths, a half rounded to even as currency arithmetic does.
  jet::Value finish() const override {
    if (count_ == 0) return {};
    const __int128 count = count_;
    __int128 quotient = total_ / count;
    const __int128 remainder = total_ % count;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > count || (twice == count && quotient % 2 != 0)) {
      quotient += total_ < 0 ? -1 : 1;
    }
    return jet::Currency{static_cast<int64_t>(quotient)};
  }

 private:
  std::string column_;
  __int128 total_ = 0;
  uint64_t count_ = 0;
};

class AvgOfDecimals : public Aggregate {
 public:
  AvgOfDecimals(std::string column, uint8_t scale) : column_(std::move(column)) {
    total_.scale = scale;
  }
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    const auto* number = std::get_if<jet::Decimal>(&value);
    if (!number) failUnexpectedValue(column_);
    jet::Decimal term = *number;
    if (!rescaleDecimal(term, total_.scale) || !addDecimal(total_, term)) {
      failOverflow("sum", column_, "an average");
    }
    ++count_;
  }
  jet::Value finish() const override {
    if (count_ == 0) return {};
    return static_cast<double>(decimalToLongDouble(total_) / count_);
  }

 private:
  std::string column_;
  jet::Decimal total_;
  uint64_t count_ = 0;
};

}  // namespace

AggregateSetup makeAvg(const jet::Column& column) {
  AggregateSetup setup;
  setup.type = jet::DataType::Double;
  switch (column.type) {
    case jet::DataType::Byte:
    case jet::DataType::Integer:
    case jet::DataType::Long:
    case jet::DataType::BigInt:
      setup.aggregate = std::make_unique<AvgOfIntegers>(column.name);
      return setup;
    case jet::DataType::Single:
    case jet::DataType::Double:
      setup.aggregate = std::make_unique<AvgOfFloats>(column.name);
      return setup;
    case jet::DataType::Currency:
      setup.aggregate = std::make_unique<AvgOfCurrency>(column.name);
      setup.type = jet::DataType::Currency;
      return setup;
    case jet::DataType::Numeric:
      setup.aggregate = std::make_unique<AvgOfDecimals>(column.name, column.scale);
      return setup;
    default:
      break;
  }
  failUnsuitableColumn("AVG", column);
}

}  // namespace sql
