#pragma once
// The driver's script language: one command per line, words separated by blanks, a word in
// double quotes may hold blanks. Empty lines and lines starting with "#" are skipped.

#include <string>
#include <vector>

namespace e2e {

// Splits one line into words; throws DriverError on an unclosed quote.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace e2e
