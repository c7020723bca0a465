#pragma once
// A field's value as display text (a style of values/value_text.h), by the kind of column the
// data source reports:
//   NULL                        -> empty text
//   whole numbers, and numerics with no digits after the point and a precision below 10
//                               -> decimal digits, "-" for negatives, no grouping
//   floating point              -> at most 15 significant digits, plain form (12345, 0.0005)
//                                  when 0.0001 <= |v| and the integer part has at most 15
//                                  digits, else exponent form (1E20, 1.5E-7); INF, -INF, NAN
//   currency and other exact decimals
//                               -> at most four digits after the separator, trailing zeros
//                                  dropped, never exponent form
//   text                        -> as stored
// Values this program does not expect from its statement still get a readable form:
// True/False, dates as YYYY-MM-DD[ HH:MM:SS], GUIDs in braces, bytes as stored.

#include <string>
#include <string_view>

#include "dataaccess/types.h"
#include "values/value.h"

namespace data {

struct FieldTextOptions {
  std::string_view decimalSeparator = ".";
  // When false, currency and exact decimals are shown as floating point.
  bool exactDecimalsAsCurrency = true;
};

std::string fieldText(const jet::Value& value, const dataaccess::ColumnInfo& column,
                      const FieldTextOptions& options = {});

}  // namespace data
