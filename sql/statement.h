#pragma once
// A parsed SELECT statement, before its names are looked up in a table.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "values/value.h"
#include "sql/number_literal.h"
#include "sql/token.h"

namespace sql {

struct ColumnName {
  std::string qualifier;  // the table or its alias in "t.column"; empty if none
  std::string name;
  Position position;
  // As written, for messages: "t.column", "column", or "t.*" when the name is empty.
  std::string spelled() const {
    if (qualifier.empty()) return name;
    return qualifier + "." + (name.empty() ? "*" : name);
  }
};

enum class AggregateFunction { Sum, Count, Avg, Min, Max };

struct SelectItem {
  enum class Kind { AllColumns, Column, Aggregate };
  Kind kind = Kind::Column;
  AggregateFunction function = AggregateFunction::Count;  // Kind::Aggregate only
  bool countsRows = false;                                // COUNT(*)
  ColumnName column;                                      // Column, and Aggregate unless COUNT(*)
  std::optional<std::string> alias;
};

// One side of a comparison: a column, a number or another constant.
struct Operand {
  std::optional<ColumnName> column;
  std::optional<NumberLiteral> number;
  jet::Value literal;  // when neither: NULL, bool or text
  bool isNull() const { return !column && !number && jet::isNull(literal); }
};

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct Condition {
  enum class Kind { And, Or, Not, Compare, IsNull };
  Kind kind = Kind::Compare;
  std::vector<std::unique_ptr<Condition>> operands;  // And, Or: two or more; Not: one
  Comparison comparison = Comparison::Equal;         // Compare
  Operand left, right;                               // Compare; IsNull uses left
  bool negated = false;                              // IS NOT NULL
};

struct SelectStatement {
  std::vector<SelectItem> items;
  std::string table;
  std::string tableAlias;  // empty if none
  Position tablePosition;
  std::unique_ptr<Condition> where;  // null if none
};

}  // namespace sql
