#include "sql/execute.h"

#include <optional>

#include "sql/parser.h"
#include "sql/plan.h"
#include "sql/query_parser.h"
#include "sql/query_planner.h"
#include "sql/saved_queries.h"

namespace sql {

namespace {

const jet::Value kNull;

[[noreturn]] void failNoColumn(size_t column) {
  throw Error(ErrorCode::UnknownColumn,
              "The result has no column number " + std::to_string(column));
}

// Streams the table: each next() reads rows until one meets the WHERE condition.
class RowResult : public ResultSet {
 public:
  RowResult(std::unique_ptr<jet::Table> table, Plan plan)
      : table_(std::move(table)), plan_(std::move(plan)), rows_(table_->scan(plan_.scanColumns)) {}

  const std::vector<ResultColumn>& columns() const override { return plan_.columns; }

  bool next() override {
    onRow_ = false;
    while (rows_ && rows_->next()) {
      if (!plan_.where || evaluate(*plan_.where, *rows_) == Truth::True) {
        onRow_ = true;
        return true;
      }
    }
    rows_.reset();  // the scan is done; let go of what it holds
    return false;
  }

  const jet::Value& value(size_t column) const override {
    if (column >= plan_.outputSlots.size()) failNoColumn(column);
    return onRow_ ? rows_->value(plan_.outputSlots[column]) : kNull;
  }

 private:
  std::unique_ptr<jet::Table> table_;  // outlives the scan, which may refer to it
  Plan plan_;
  std::unique_ptr<jet::RowCursor> rows_;
  bool onRow_ = false;
};

// The one row of an aggregate select, computed before the result is handed out.
class AggregateResult : public ResultSet {
 public:
  AggregateResult(std::vector<ResultColumn> columns, std::vector<jet::Value> row)
      : columns_(std::move(columns)), row_(std::move(row)) {}

  const std::vector<ResultColumn>& columns() const override { return columns_; }

  bool next() override {
    onRow_ = !consumed_;
    consumed_ = true;
    return onRow_;
  }

  const jet::Value& value(size_t column) const override {
    if (column >= row_.size()) failNoColumn(column);
    return onRow_ ? row_[column] : kNull;
  }

  bool streamsFromTable() const override { return false; }

 private:
  std::vector<ResultColumn> columns_;
  std::vector<jet::Value> row_;
  bool consumed_ = false;
  bool onRow_ = false;
};

std::unique_ptr<ResultSet> aggregate(const jet::Table& table, Plan& plan) {
  const jet::Value rowPresent = true;  // what COUNT(*) counts
  auto rows = table.scan(plan.scanColumns);
  // Looked up once, not for every row: where the scan keeps its values in one array, each
  // step reads its value there directly.
  const jet::Value* values = rows->values();
  struct Step {
    Aggregate* aggregate;
    const jet::Value* fixedInput;  // COUNT(*)'s rowPresent, or the value in the scan's array
    size_t slot;                   // otherwise, the scanned value to ask for
  };
  std::vector<Step> steps;
  for (AggregateOutput& output : plan.aggregates) {
    const jet::Value* fixedInput = !output.slot ? &rowPresent
                                   : values     ? values + *output.slot
                                                : nullptr;
    steps.push_back({output.setup.aggregate.get(), fixedInput, output.slot.value_or(0)});
  }
  const BoundCondition* where = plan.where ? &*plan.where : nullptr;
  while (rows->next()) {
    if (where && evaluate(*where, *rows) != Truth::True) continue;
    for (const Step& step : steps) {
      step.aggregate->step(step.fixedInput ? *step.fixedInput : rows->value(step.slot));
    }
  }
  std::vector<jet::Value> row;
  for (const AggregateOutput& output : plan.aggregates)
    row.push_back(output.setup.aggregate->finish());
  return std::make_unique<AggregateResult>(std::move(plan.columns), std::move(row));
}

// Rows pulled from a plan of operators.
class PlannedResult : public ResultSet {
 public:
  explicit PlannedResult(PlannedQuery planned) : rows_(planned.open()) {
    for (const jet::Column& column : planned.columns) {
      columns_.push_back({column.name, column.type, column.precision, column.scale});
    }
  }

  const std::vector<ResultColumn>& columns() const override { return columns_; }

  bool next() override {
    onRow_ = rows_ && rows_->next();
    if (!onRow_) rows_.reset();
    return onRow_;
  }

  const jet::Value& value(size_t column) const override {
    if (column >= columns_.size()) failNoColumn(column);
    return onRow_ ? rows_->value(column) : kNull;
  }

 private:
  std::vector<ResultColumn> columns_;
  Cursor rows_;
  bool onRow_ = false;
};

// The narrow form of one table with plain columns or aggregates, which runs without the
// general plan: the total over a large table stays a tight loop. Null for other statements.
std::optional<SelectStatement> narrowForm(std::string_view statement) {
  try {
    return parse(statement);
  } catch (const Error& error) {
    if (error.code() == ErrorCode::Syntax || error.code() == ErrorCode::Unsupported) {
      return std::nullopt;
    }
    throw;
  }
}

}  // namespace

std::unique_ptr<ResultSet> execute(const jet::TableSource& source, std::string_view statement,
                                   const ParameterValues& parameters, ClockPtr clock) {
  if (!clock) clock = std::make_shared<StatementClock>();
  // Saved queries stand wherever a table may; the plans made here do not refer to the lookup.
  const SavedQueries lookup(source, parameters, clock);
  if (auto parsed = narrowForm(statement)) {
    std::unique_ptr<jet::Table> table = lookup.openTable(parsed->table);
    std::optional<Plan> plan;
    try {
      plan = bind(*parsed, *table);
    } catch (const Error& error) {
      // Mixed aggregates and columns, say: the general plan takes them.
      if (error.code() != ErrorCode::Unsupported) throw;
    }
    if (plan && plan->aggregated) return aggregate(*table, *plan);
    if (plan) return std::make_unique<RowResult>(std::move(table), std::move(*plan));
  }
  return std::make_unique<PlannedResult>(planQuery(parseQuery(statement), lookup, parameters, clock));
}

}  // namespace sql
