#pragma once
// Fields of CSV (RFC 4180) and of mdbtool's tab-separated query output.

#include <string>
#include <string_view>

namespace mdbtool {

// Quotes the field when it holds a comma, a quote, CR or LF, doubling the quotes inside.
// Empty text is written "" so that it stays apart from NULL, which is an empty field.
void appendCsvField(std::string& out, std::string_view field);
void appendCsvNull(std::string& out);

// Query output keeps one row a line: backslash, tab, CR and LF become \\ \t \r \n.
void appendTabField(std::string& out, std::string_view field);

}  // namespace mdbtool
