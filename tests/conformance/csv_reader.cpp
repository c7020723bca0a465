#include "tests/conformance/csv_reader.h"

#include <stdexcept>

namespace conformance {

std::vector<CsvRow> readCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  CsvRow row;
  CsvField field;
  size_t i = 0;
  auto endField = [&] {
    row.push_back(std::move(field));
    field = {};
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' && field.text.empty() && !field.quoted) {
      field.quoted = true;
      for (++i;; ++i) {
        if (i == text.size()) throw std::runtime_error("unclosed quote in CSV");
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field.text += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field.text += text[i];
        }
      }
    } else if (c == ',') {
      endField();
      ++i;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      endField();
      rows.push_back(std::move(row));
      row = {};
      i += c == '\r' ? 2 : 1;
    } else {
      field.text += c;
      ++i;
    }
  }
  if (!field.text.empty() || field.quoted || !row.empty()) {
    endField();
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace conformance
