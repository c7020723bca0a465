#pragma once
// The makers of each aggregate function, one file each; makeAggregate picks among them.

#include <string>

#include "jet/table.h"
#include "sql/aggregate.h"

namespace sql {

AggregateSetup makeSum(const jet::Column& column);
AggregateSetup makeAvg(const jet::Column& column);
AggregateSetup makeCount();
AggregateSetup makeMin(const jet::Column& column);
AggregateSetup makeMax(const jet::Column& column);

// Shared by the makers: "Text", "Currency", ...
std::string typeName(jet::DataType type);

// sql::Error(TypeMismatch): "<FUNCTION> cannot take column 'x' of type Text".
[[noreturn]] void failUnsuitableColumn(const char* function, const jet::Column& column);

// sql::Error(TypeMismatch) for a value whose kind is not the column's declared type.
[[noreturn]] void failUnexpectedValue(const std::string& columnName);

// sql::Error(Overflow): "The <what> of column 'x' is too large for <type>".
[[noreturn]] void failOverflow(const char* what, const std::string& columnName, const char* type);

}  // namespace sql
