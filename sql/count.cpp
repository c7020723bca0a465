// COUNT: values that are not NULL, or every row for COUNT(*).

#include <limits>

#include "sql/aggregate_functions.h"
#include "sql/error.h"

namespace sql {

namespace {

class Count : public Aggregate {
 public:
  void step(const jet::Value& value) override {
    if (jet::isNull(value)) return;
    // The result is a Long, as Jet gives it; no Jet file holds this many rows.
    if (count_ == std::numeric_limits<int32_t>::max()) {
      throw Error(ErrorCode::Overflow, "Overflow: the count is too large for a Long");
    }
    ++count_;
  }
  jet::Value finish() const override { return count_; }

 private:
  int64_t count_ = 0;
};

}  // namespace

AggregateSetup makeCount() {
  AggregateSetup setup;
  setup.aggregate = std::make_unique<Count>();
  setup.type = jet::DataType::Long;
  return setup;
}

}  // namespace sql
