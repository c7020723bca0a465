#include "sql/plan.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "base/utf.h"
#include "sql/aggregate_functions.h"
#include "sql/compare.h"

namespace sql {

namespace {

// Jet's names for result columns that have neither an alias nor a column's name.
constexpr int kFirstExpressionNumber = 1000;

class Binder {
 public:
  Binder(const SelectStatement& statement, const jet::Table& table)
      : statement_(statement), table_(table) {}

  Plan bind() {
    for (const SelectItem& item : statement_.items) bindItem(item);
    rejectMixedItems();
    nameExpressions();
    if (statement_.where) plan_.where = bindCondition(*statement_.where);
    return std::move(plan_);
  }

 private:
  void checkQualifier(const ColumnName& column) {
    if (column.qualifier.empty() || base::equalsIgnoringCase(column.qualifier, table_.name()) ||
        (!statement_.tableAlias.empty() &&
         base::equalsIgnoringCase(column.qualifier, statement_.tableAlias))) {
      return;
    }
    throw Error(ErrorCode::UnknownColumn, "Unknown column '" + column.spelled() + "': '" +
                                              column.qualifier + "' is not the table '" +
                                              table_.name() + "'");
  }

  size_t findColumn(const ColumnName& column) {
    checkQualifier(column);
    if (const auto index = jet::findColumn(table_.columns(), column.name)) return *index;
    throw Error(ErrorCode::UnknownColumn,
                "Unknown column '" + column.spelled() + "' in table '" + table_.name() + "'");
  }

  size_t slotFor(size_t columnIndex) {
    for (size_t slot = 0; slot < plan_.scanColumns.size(); ++slot) {
      if (plan_.scanColumns[slot] == columnIndex) return slot;
    }
    plan_.scanColumns.push_back(columnIndex);
    return plan_.scanColumns.size() - 1;
  }

  void addPlainColumn(size_t columnIndex, const std::optional<std::string>& alias) {
    const jet::Column& column = table_.columns()[columnIndex];
    plan_.columns.push_back(
        {alias.value_or(column.name), column.type, column.precision, column.scale});
    plan_.outputSlots.push_back(slotFor(columnIndex));
    if (!firstPlainItem_) firstPlainItem_ = column.name;
  }

  void bindItem(const SelectItem& item) {
    switch (item.kind) {
      case SelectItem::Kind::AllColumns:
        checkQualifier(item.column);
        for (size_t i = 0; i < table_.columns().size(); ++i) addPlainColumn(i, std::nullopt);
        if (!firstPlainItem_) firstPlainItem_ = "*";
        return;
      case SelectItem::Kind::Column: addPlainColumn(findColumn(item.column), item.alias); return;
      case SelectItem::Kind::Aggregate: break;
    }
    AggregateOutput output;
    const jet::Column* column = nullptr;
    if (!item.countsRows) {
      const size_t index = findColumn(item.column);
      column = &table_.columns()[index];
      output.slot = slotFor(index);
    }
    output.setup = makeAggregate(item.function, column);
    plan_.columns.push_back(
        {item.alias.value_or(""), output.setup.type, output.setup.precision, output.setup.scale});
    plan_.aggregates.push_back(std::move(output));
    plan_.aggregated = true;
  }

  void rejectMixedItems() {
    if (plan_.aggregated && firstPlainItem_) {
      throw Error(ErrorCode::Unsupported,
                  "Column '" + *firstPlainItem_ +
                      "' is not part of an aggregate function: mixing aggregates and plain "
                      "columns needs GROUP BY, which is not supported");
    }
  }

  // Unnamed aggregates become Expr1000, Expr1001, ..., skipping names already in use. Only an
  // aggregate select has them, and there result column i is select item i. The names in use
  // are looked up in a set, so that naming takes linear time however many items there are.
  void nameExpressions() {
    if (!plan_.aggregated) return;
    std::unordered_set<std::string> taken;
    for (const SelectItem& item : statement_.items) {
      if (item.alias) taken.insert(base::foldedText(*item.alias));
    }
    int number = kFirstExpressionNumber;
    for (size_t i = 0; i < statement_.items.size(); ++i) {
      if (statement_.items[i].alias) continue;
      std::string name;
      do {
        name = "Expr" + std::to_string(number++);
      } while (taken.count(base::foldedText(name)) != 0);
      plan_.columns[i].name = name;
    }
  }

  struct BoundSide {
    BoundOperand operand;
    ValueFamily family;
    std::string description;  // for messages: "column 'x' (Text)" or "a number"
  };

  BoundSide bindOperand(const Operand& operand) {
    BoundSide side;
    if (operand.number) {
      side.operand.number = operand.number;
      side.family = ValueFamily::Number;
      side.description = familyName(side.family);
      return side;
    }
    if (!operand.column) {
      side.operand.constant = operand.literal;
      side.family = familyOf(operand.literal);
      side.description = jet::isNull(operand.literal) ? "NULL" : familyName(side.family);
      return side;
    }
    const size_t index = findColumn(*operand.column);
    const jet::Column& column = table_.columns()[index];
    side.operand.slot = slotFor(index);
    side.family = familyOf(column.type);
    side.description = "column '" + column.name + "' (" + typeName(column.type) + ")";
    return side;
  }

  BoundCondition bindCondition(const Condition& condition) {
    BoundCondition bound;
    bound.kind = condition.kind;
    bound.comparison = condition.comparison;
    bound.negated = condition.negated;
    for (const auto& operand : condition.operands)
      bound.operands.push_back(bindCondition(*operand));
    if (condition.kind == Condition::Kind::IsNull) {
      bound.left = bindOperand(condition.left).operand;
    } else if (condition.kind == Condition::Kind::Compare) {
      BoundSide left = bindOperand(condition.left);
      BoundSide right = bindOperand(condition.right);
      checkComparable(left, condition.left, right, condition.right);
      bound.left = std::move(left.operand);
      bound.right = std::move(right.operand);
    }
    return bound;
  }

  static void checkComparable(const BoundSide& left, const Operand& leftOperand,
                              const BoundSide& right, const Operand& rightOperand) {
    const bool leftNull = leftOperand.isNull();
    const bool rightNull = rightOperand.isNull();
    for (const BoundSide* side : {&left, &right}) {
      if (side->family == ValueFamily::Incomparable) {
        throw Error(ErrorCode::TypeMismatch,
                    "Data type mismatch: " + side->description + " cannot be compared");
      }
    }
    if (leftNull || rightNull || left.family == right.family) return;
    throw Error(ErrorCode::TypeMismatch, "Data type mismatch in WHERE: " + left.description +
                                             " compared with " + right.description);
  }

  const SelectStatement& statement_;
  const jet::Table& table_;
  Plan plan_;
  std::optional<std::string> firstPlainItem_;
};

}  // namespace

Plan bind(const SelectStatement& statement, const jet::Table& table) {
  return Binder(statement, table).bind();
}

}  // namespace sql
