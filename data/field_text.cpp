#include "data/field_text.h"

#include "values/decimal.h"
#include "values/value_text.h"

namespace data {

namespace {

bool isWholeNumberColumn(const dataaccess::ColumnInfo& column) {
  return column.type == jet::DataType::Numeric && column.scale == 0 && column.precision < 10;
}

}  // namespace

std::string fieldText(const jet::Value& value, const dataaccess::ColumnInfo& column,
                      const FieldTextOptions& options) {
  jet::TextStyle style;
  style.decimalSeparator = options.decimalSeparator;
  style.booleanWords = true;
  style.floating = jet::TextStyle::Floating::FifteenDigits;
  style.decimalPlaces = jet::kCurrencyScale;  // as currency shows
  style.timeAtMidnight = false;
  style.bytesAsHex = false;
  // A whole number in a numeric column of few digits stays exact, also where other exact
  // decimals are shown as floating point.
  const auto* decimal = std::get_if<jet::Decimal>(&value);
  const bool wholeNumber = decimal && decimal->scale == 0 && isWholeNumberColumn(column);
  style.exactAsFloating = !options.exactDecimalsAsCurrency && !wholeNumber;
  return jet::valueText(value, style);
}

}  // namespace data
