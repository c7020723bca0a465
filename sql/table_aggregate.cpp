#include "sql/table_aggregate.h"

#include "sql/condition.h"
#include "sql/jet_values.h"

namespace sql {

namespace {

const jet::Value kNull;
constexpr size_t kUnread = static_cast<size_t>(-1);

const jet::Column* columnOf(const jet::Table& table, const ColumnAggregate& aggregate) {
  return aggregate.field ? &table.columns().at(*aggregate.field) : nullptr;
}

// The scan's row as the condition sees it: field i at value(i).
class FieldsOfScan : public jet::RowCursor {
 public:
  FieldsOfScan(const jet::RowCursor& scan, const std::vector<size_t>& positions)
      : scan_(scan), positions_(positions) {}
  bool next() override { return false; }
  const jet::Value& value(size_t i) const override {
    return i < positions_.size() && positions_[i] != kUnread ? scan_.value(positions_[i]) : kNull;
  }

 private:
  const jet::RowCursor& scan_;
  const std::vector<size_t>& positions_;
};

class TableAggregate : public jet::RowCursor {
 public:
  TableAggregate(std::shared_ptr<const jet::Table> table, const std::vector<bool>& read,
                 std::vector<ColumnAggregate> aggregates, Computation condition)
      : table_(std::move(table)),
        read_(read),
        aggregates_(std::move(aggregates)),
        condition_(std::move(condition)) {}

  bool next() override {
    if (done_) {
      currentValues_ = nullptr;
      return false;
    }
    done_ = true;
    row_ = compute();
    table_.reset();  // nothing more is read: the file (a linked table's too) may be let go
    currentValues_ = row_.data();
    return true;
  }

  const jet::Value& value(size_t i) const override {
    return currentValues_ && i < row_.size() ? row_[i] : kNull;
  }

 private:
  std::vector<jet::Value> compute() const {
    std::vector<size_t> columns;
    std::vector<size_t> positions(read_.size(), kUnread);
    for (size_t i = 0; i < read_.size(); ++i) {
      if (!read_[i]) continue;
      positions[i] = columns.size();
      columns.push_back(i);
    }
    std::vector<AggregateSetup> setups;
    for (const ColumnAggregate& aggregate : aggregates_) {
      setups.push_back(makeAggregate(aggregate.function, columnOf(*table_, aggregate)));
    }
    const jet::Value rowPresent = true;  // what COUNT(*) counts
    const std::unique_ptr<jet::RowCursor> rows = table_->scan(columns);
    // Looked up once, not for every row: where the scan keeps its values in one array, each
    // step reads its value there directly.
    const jet::Value* values = rows->values();
    struct Step {
      Aggregate* aggregate;
      const jet::Value* fixedInput;  // COUNT(*)'s rowPresent, or the value in the scan's array
      size_t position;               // otherwise, the scanned value to ask for
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < aggregates_.size(); ++i) {
      const std::optional<size_t>& field = aggregates_[i].field;
      const size_t position = field ? positions.at(*field) : 0;
      const jet::Value* fixedInput = !field ? &rowPresent : values ? values + position : nullptr;
      steps.push_back({setups[i].aggregate.get(), fixedInput, position});
    }
    const FieldsOfScan fields(*rows, positions);
    while (rows->next()) {
      if (condition_ && truthOf(condition_(fields)) != Truth::True) continue;
      for (const Step& step : steps) {
        step.aggregate->step(step.fixedInput ? *step.fixedInput : rows->value(step.position));
      }
    }
    std::vector<jet::Value> row;
    for (const AggregateSetup& setup : setups) row.push_back(setup.aggregate->finish());
    return row;
  }

  std::shared_ptr<const jet::Table> table_;
  std::vector<bool> read_;
  std::vector<ColumnAggregate> aggregates_;
  Computation condition_;
  bool done_ = false;
  std::vector<jet::Value> row_;
};

}  // namespace

std::vector<jet::Column> tableAggregateColumns(const jet::Table& table,
                                               const std::vector<ColumnAggregate>& aggregates) {
  std::vector<jet::Column> columns;
  for (const ColumnAggregate& aggregate : aggregates) {
    const AggregateSetup setup = makeAggregate(aggregate.function, columnOf(table, aggregate));
    jet::Column column;
    column.type = setup.type;
    column.precision = setup.precision;
    column.scale = setup.scale;
    columns.push_back(std::move(column));
  }
  return columns;
}

Cursor aggregateTable(std::shared_ptr<const jet::Table> table, const std::vector<bool>& read,
                      const std::vector<ColumnAggregate>& aggregates, Computation condition) {
  return std::make_unique<TableAggregate>(std::move(table), read, aggregates, std::move(condition));
}

}  // namespace sql
