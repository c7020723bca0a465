// SUM: exact for whole numbers, currency and decimals, where overflow is an error rather than
// a wrong total; floating for Single and Double.

#include "sql/aggregate_functions.h"
#include "sql/decimal_math.h"
#include "sql/execute.h"

namespace sql {

namespace {

class SumOfIntegers : public Aggregate {
 public:
  explicit SumOfIntegers(std::string column) : column_(std::move(column)) {}
  void step(const jet::Value& value) override {
    const auto* number = std::get_if<int64_t>(&value);
    if (!number) {
      if (jet::isNull(value)) return;
      failUnexpectedValue(column_);
    }
    if (__builtin_add_overflow(total_, *number, &total_)) {
      failOverflow("sum", column_, "a 64-bit integer");
    }
    any_ = true;
  }
  jet::Value finish() const override { return any_ ? jet::Value(total_) : jet::Value(); }

 private:
  std::string column_;
  int64_t total_ = 0;
  bool any_ = false;
};

class SumOfFloats : public Aggregate {
 public:
  explicit SumOfFloats(std::string column) : column_(std::move(column)) {}
  void step(const jet::Value& value) override {
    if (const auto* d = std::get_if<double>(&value)) {
      total_ += *d;
    } else if (const auto* f = std::get_if<float>(&value)) {
      total_ += static_cast<double>(*f);
    } else if (jet::isNull(value)) {
      return;
    } else {
      failUnexpectedValue(column_);
    }
    any_ = true;
  }
  jet::Value finish() const override { return any_ ? jet::Value(total_) : jet::Value(); }

 private:
  std::string column_;
  double total_ = 0;
  bool any_ = false;
};

class SumOfCurrency : public Aggregate {
 public:
  explicit SumOfCurrency(std::string column) : column_(std::move(column)) {}
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    const auto* amount = std::get_if<jet::Currency>(&value);
    if (!amount) failUnexpectedValue(column_);
    if (__builtin_add_overflow(total_.tenThousandths, amount->tenThousandths,
                               &total_.tenThousandths)) {
      failOverflow("sum", column_, "Currency");
    }
    any_ = true;
  }
  jet::Value finish() const override { return any_ ? jet::Value(total_) : jet::Value(); }

 private:
  std::string column_;
  jet::Currency total_;
  bool any_ = false;
};

class SumOfDecimals : public Aggregate {
 public:
  SumOfDecimals(std::string column, uint8_t scale) : column_(std::move(column)) {
    total_.scale = scale;
  }
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    const auto* number = std::get_if<jet::Decimal>(&value);
    if (!number) failUnexpectedValue(column_);
    jet::Decimal term = *number;
    if (!rescaleDecimal(term, total_.scale)) {
      if (term.scale > total_.scale) {
        throw Error(ErrorCode::TypeMismatch, "Data type mismatch: column '" + column_ +
                                                 "' holds a value with more digits after the "
                                                 "point than its scale");
      }
      failOverflow("sum", column_, "a 38-digit decimal");
    }
    if (!addDecimal(total_, term)) failOverflow("sum", column_, "a 38-digit decimal");
    any_ = true;
  }
  jet::Value finish() const override { return any_ ? jet::Value(total_) : jet::Value(); }

 private:
  std::string column_;
  jet::Decimal total_;
  bool any_ = false;
};

}  // namespace

AggregateSetup makeSum(const jet::Column& column) {
  AggregateSetup setup;
  switch (column.type) {
    case jet::DataType::Byte:
    case jet::DataType::Integer:
    case jet::DataType::Long:
    case jet::DataType::BigInt:
      setup.aggregate = std::make_unique<SumOfIntegers>(column.name);
      setup.type = jet::DataType::BigInt;
      return setup;
    case jet::DataType::Single:
    case jet::DataType::Double:
      setup.aggregate = std::make_unique<SumOfFloats>(column.name);
      setup.type = jet::DataType::Double;
      return setup;
    case jet::DataType::Currency:
      setup.aggregate = std::make_unique<SumOfCurrency>(column.name);
      setup.type = jet::DataType::Currency;
      return setup;
    case jet::DataType::Numeric:
      setup.aggregate = std::make_unique<SumOfDecimals>(column.name, column.scale);
      setup.type = jet::DataType::Numeric;
      setup.precision = kDecimalPrecision;
      setup.scale = column.scale;
      return setup;
    default:
      break;
  }
  failUnsuitableColumn("SUM", column);
}

}  // namespace sql
