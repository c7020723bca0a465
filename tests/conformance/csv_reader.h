#pragma once
// Reads CSV (RFC 4180) into rows of fields, keeping whether each field was quoted: mdbtool
// writes empty text as "" and NULL as an empty field.

#include <string>
#include <string_view>
#include <vector>

namespace conformance {

struct CsvField {
  std::string text;
  bool quoted = false;
  bool operator==(const CsvField&) const = default;
};

using CsvRow = std::vector<CsvField>;

// Accepts LF or CR LF line ends outside quotes. Throws std::runtime_error on an unclosed quote.
std::vector<CsvRow> readCsv(std::string_view text);

}  // namespace conformance
