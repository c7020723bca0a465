// SUM and AVG: one running total per kind of number (sql/running_total.h), finished as a total
// or as a mean.

#include "sql/aggregate_functions.h"
#include "sql/running_total.h"

namespace sql {

namespace {

enum class Finish { Total, Average };

template <typename Total>
class TotalAggregate : public Aggregate {
 public:
  TotalAggregate(Finish finish, Total total) : finish_(finish), total_(std::move(total)) {}
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    total_.add(value);
    ++count_;
  }
  jet::Value finish() const override {
    if (count_ == 0) return {};
    return finish_ == Finish::Total ? total_.total() : total_.average(count_);
  }

 private:
  Finish finish_;
  Total total_;
  uint64_t count_ = 0;
};

template <typename Total>
std::unique_ptr<Aggregate> makeTotal(Finish finish, Total total) {
  return std::make_unique<TotalAggregate<Total>>(finish, std::move(total));
}

}  // namespace

AggregateSetup makeSum(const jet::Column& column) {
  AggregateSetup setup;
  switch (column.type) {
    case jet::DataType::Byte:
    case jet::DataType::Integer:
    case jet::DataType::Long:
    case jet::DataType::BigInt:
      setup.aggregate = makeTotal(Finish::Total, WholeNumberTotal(column.name));
      setup.type = jet::DataType::BigInt;
      return setup;
    case jet::DataType::Single:
    case jet::DataType::Double:
      setup.aggregate = makeTotal(Finish::Total, FloatingTotal(column.name));
      setup.type = jet::DataType::Double;
      return setup;
    case jet::DataType::Currency:
      setup.aggregate = makeTotal(Finish::Total, CurrencyTotal(column.name));
      setup.type = jet::DataType::Currency;
      return setup;
    case jet::DataType::Numeric:
      setup.aggregate =
          makeTotal(Finish::Total, DecimalTotal(column.name, column.scale, "a 38-digit decimal"));
      setup.type = jet::DataType::Numeric;
      setup.precision = jet::kDecimalPrecision;
      setup.scale = column.scale;
      return setup;
    default:
      break;
  }
  failUnsuitableColumn("SUM", column);
}

AggregateSetup makeAvg(const jet::Column& column) {
  AggregateSetup setup;
  setup.type = jet::DataType::Double;
  switch (column.type) {
    case jet::DataType::Byte:
    case jet::DataType::Integer:
    case jet::DataType::Long:
    case jet::DataType::BigInt:
      setup.aggregate = makeTotal(Finish::Average, WholeNumberTotal(column.name));
      return setup;
    case jet::DataType::Single:
    case jet::DataType::Double:
      setup.aggregate = makeTotal(Finish::Average, FloatingTotal(column.name));
      return setup;
    case jet::DataType::Currency:
      setup.aggregate = makeTotal(Finish::Average, CurrencyTotal(column.name));
      setup.type = jet::DataType::Currency;
      return setup;
    case jet::DataType::Numeric:
      setup.aggregate =
          makeTotal(Finish::Average, DecimalTotal(column.name, column.scale, "an average"));
      return setup;
    default:
      break;
  }
  failUnsuitableColumn("AVG", column);
}

}  // namespace sql
