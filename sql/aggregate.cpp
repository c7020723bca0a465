#include "sql/aggregate.h"

#include "sql/aggregate_functions.h"
#include "sql/error.h"

namespace sql {

AggregateSetup makeAggregate(AggregateFunction function, const jet::Column* column) {
  switch (function) {
    case AggregateFunction::Sum: return makeSum(*column);
    case AggregateFunction::Avg: return makeAvg(*column);
    case AggregateFunction::Min: return makeMin(*column);
    case AggregateFunction::Max: return makeMax(*column);
    case AggregateFunction::Count: break;
  }
  return makeCount();  // COUNT(column) and COUNT(*) alike: the caller steps what it counts
}

std::optional<AggregateFunction> aggregateFunctionNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, AggregateFunction> kFunctions[] = {
      {"SUM", AggregateFunction::Sum},
      {"COUNT", AggregateFunction::Count},
      {"AVG", AggregateFunction::Avg},
      {"MIN", AggregateFunction::Min},
      {"MAX", AggregateFunction::Max}};
  for (const auto& [written, function] : kFunctions) {
    if (name == written) return function;
  }
  return std::nullopt;
}

std::string typeName(jet::DataType type) {
  switch (type) {
    case jet::DataType::Boolean: return "Yes/No";
    case jet::DataType::Byte: return "Byte";
    case jet::DataType::Integer: return "Integer";
    case jet::DataType::Long: return "Long";
    case jet::DataType::Currency: return "Currency";
    case jet::DataType::Single: return "Single";
    case jet::DataType::Double: return "Double";
    case jet::DataType::DateTime: return "Date/Time";
    case jet::DataType::Binary: return "Binary";
    case jet::DataType::Text: return "Text";
    case jet::DataType::Ole: return "OLE Object";
    case jet::DataType::Memo: return "Memo";
    case jet::DataType::Guid: return "GUID";
    case jet::DataType::Numeric: return "Decimal";
    case jet::DataType::BigInt: return "Large Number";
    case jet::DataType::ExtendedDateTime: return "Date/Time Extended";
    case jet::DataType::Complex: return "Attachment or multi-value";
    case jet::DataType::Unknown: break;
  }
  return "unknown";
}

void failUnsuitableColumn(const char* function, const jet::Column& column) {
  throw Error(ErrorCode::TypeMismatch, std::string("Data type mismatch: ") + function +
                                           " cannot take column '" + column.name + "' of type " +
                                           typeName(column.type));
}

void failUnexpectedValue(const std::string& columnName) {
  throw Error(ErrorCode::TypeMismatch,
              "Data type mismatch: column '" + columnName + "' holds a value of another type");
}

void failOverflow(const char* what, const std::string& columnName, const char* type) {
  throw Error(ErrorCode::Overflow, std::string("Overflow: the ") + what + " of column '" +
                                       columnName + "' is too large for " + type);
}

}  // namespace sql
