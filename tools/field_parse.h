#pragma once
// The text forms `mdbtool make` reads: column types and the fields of `row` lines.

#include <string_view>

#include "values/value.h"
#include "jet/writer/writer.h"

namespace mdbtool {

// A column from its name and type word: byte, integer, long, currency, single, double,
// datetime, text, text(N), memo, decimal(P,S), boolean, guid (any case). Throws ToolError.
jet::ColumnDefinition parseColumn(std::string_view name, std::string_view type);

// One field of a `row` line for the given column; empty text is NULL. Forms: whole numbers
// and decimals as written ("-12", "3.25"), booleans 1/0/true/false, dates
// "YYYY-MM-DD[ HH:MM:SS]", GUIDs "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", text with
// \t \n \r \\ for tab, line feed, carriage return and backslash. Throws ToolError.
jet::Value parseField(std::string_view text, const jet::ColumnDefinition& column);

}  // namespace mdbtool
