#pragma once
// The text forms mdbtool prints values in, the same for export and query: the plain style of
// values/value_text.h.

#include <string>

#include "values/value.h"

namespace mdbtool {

// NULL: empty. Booleans: 1 and 0. Single and Double: the shortest text that reads back as the
// same number. Whole numbers, Currency and Decimal: exact, without trailing zeros after the
// point. Date/Time: ISO 8601 "YYYY-MM-DD HH:MM:SS". GUID: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
// Binary and OLE: hexadecimal. Text: unchanged.
void appendValueText(std::string& out, const jet::Value& value);

}  // namespace mdbtool
