// Builds a saved query from any rows and writes its SQL text: it may be refused as damaged,
// never crash, hang or grow without bound.
//
// Input, one item a line: the catalogue's Flags (decimal), then one MSysQueries row a line as
// `mdbtool query` prints it: Attribute, Order (hexadecimal), Name1, Name2, Expression, Flag
// and LvExtra, separated by tabs (\t \n \r \\ escaped). The seeds are the corpus's queries:
//   mdbtool query FILE "select Attribute, [Order], Name1, Name2, Expression, Flag, LvExtra
//                       from MSysQueries where ObjectId = ID"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jet/error.h"
#include "jet/queries/query_definition.h"
#include "jet/queries/query_sql_text.h"

namespace {

template <typename Number>
Number number(std::string_view text, int base = 10) {
  Number value{};
  std::from_chars(text.data(), text.data() + text.size(), value, base);
  return value;
}

std::string unescaped(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    switch (field[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: out += field[i]; break;
    }
  }
  return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

jet::QueryRow rowOf(std::string_view line) {
  std::vector<std::string_view> fields = split(line, '\t');
  fields.resize(7);
  jet::QueryRow row;
  row.attribute = number<int>(fields[0]);
  row.order = number<uint32_t>(fields[1], 16);
  row.name1 = unescaped(fields[2]);
  row.name2 = unescaped(fields[3]);
  row.expression = unescaped(fields[4]);
  row.flag = static_cast<uint16_t>(number<int32_t>(fields[5]));
  row.extra = number<int64_t>(fields[6]);
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = split(input, '\n');
  const auto flags = number<uint32_t>(lines.front());
  std::vector<jet::QueryRow> rows;
  for (size_t i = 1; i < lines.size(); ++i) rows.push_back(rowOf(lines[i]));
  try {
    const jet::QueryDefinition query = jet::buildQueryDefinition("fuzz", flags, std::move(rows));
    const std::string text = jet::querySqlText(query);
    (void)text;
  } catch (const jet::Error&) {
    // refused as damaged: fine
  }
  return 0;
}
