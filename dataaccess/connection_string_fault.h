#pragma once
// The text of a fault in a connection string. It says what is wrong and at which character,
// and quotes only the text around that place, so that a string of any length gives a short
// message; the value of every setting that names a password is shown as "***", wherever it
// stands and however malformed the string is.

#include <string>
#include <string_view>

namespace dataaccess {

// "Format of the initialization string is not valid: <what> at character <n> of '<text>'",
// where n counts characters (not bytes) from 1 and <text> is cut with "..." at either end.
std::string connectionStringFault(std::string_view text, size_t position, std::string_view what);

// A key for the fault's <what>: in quotes, cut when long; a key naming a password is not shown.
std::string quotedKey(std::string_view key);

}  // namespace dataaccess
