#include "tools/make_script.h"

#include <algorithm>
#include <charconv>

#include "tools/field_parse.h"
#include "tools/tool_error.h"

namespace mdbtool {

namespace {

constexpr uint64_t kMostGeneratedRows = 100'000'000;

// The instruction word and the rest of the line after one blank.
std::pair<std::string_view, std::string_view> splitWord(std::string_view line) {
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

// The words of rest, split at blanks; a word in [brackets] or "double quotes" may hold blanks.
std::vector<std::string> splitWords(std::string_view rest) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < rest.size()) {
    if (rest[at] == ' ') {
      ++at;
      continue;
    }
    const char close = rest[at] == '[' ? ']' : rest[at] == '"' ? '"' : ' ';
    if (close != ' ') {
      const size_t end = rest.find(close, at + 1);
      if (end == std::string_view::npos)
        throw ToolError(std::string("a word starting with ") + rest[at] + " is not closed");
      words.emplace_back(rest.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      const size_t end = std::min(rest.find(' ', at), rest.size());
      words.emplace_back(rest.substr(at, end - at));
      at = end;
    }
  }
  return words;
}

}  // namespace

void MakeScript::readLine(std::string_view line) {
  ++lineNumber_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  try {
    run(line);
  } catch (const base::Failure& e) {
    throw ToolError("line " + std::to_string(lineNumber_) + ": " + e.what());
  }
}

jet::WriterTable& MakeScript::currentTable() {
  if (!haveTable_) throw ToolError("a `table NAME` line must come first");
  if (!table_) {
    if (columns_.empty()) throw ToolError("table \"" + tableName_ + "\" has no columns");
    table_ = &writer_.addTable(tableName_, columns_);
    row_.resize(columns_.size());
  }
  return *table_;
}

void MakeScript::run(std::string_view line) {
  if (line.empty() || line.front() == '#') return;
  const auto [word, rest] = splitWord(line);
  if (word == "table") {
    if (rest.empty()) throw ToolError("`table` needs a name");
    if (haveTable_) currentTable();
    haveTable_ = true;
    tableName_ = std::string(rest);
    columns_.clear();
    table_ = nullptr;
  } else if (word == "column") {
    if (!haveTable_) throw ToolError("a `table NAME` line must come before its columns");
    if (table_) throw ToolError("columns must come before the table's rows");
    const size_t blank = rest.rfind(' ');
    if (blank == std::string_view::npos || blank == 0)
      throw ToolError("`column` needs a name and a type");
    columns_.push_back(parseColumn(rest.substr(0, blank), rest.substr(blank + 1)));
  } else if (word == "row") {
    jet::WriterTable& table = currentTable();
    size_t field = 0;
    size_t start = 0;
    for (;;) {
      const size_t tab = rest.find('\t', start);
      const std::string_view text =
          rest.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      if (field == columns_.size()) {
        throw ToolError("more fields than the " + std::to_string(columns_.size()) +
                        " columns of table \"" + tableName_ + "\"");
      }
      row_[field] = parseField(text, columns_[field]);
      ++field;
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (field != columns_.size()) {
      throw ToolError(std::to_string(field) + " fields for the " + std::to_string(columns_.size()) +
                      " columns of table \"" + tableName_ + "\"");
    }
    table.addRow(row_);
  } else if (word == "query") {
    // query NAME SQL, or query [NAME WITH SPACES] SQL
    size_t nameEnd = rest.find(rest.starts_with('[') ? ']' : ' ');
    if (rest.starts_with('[') && nameEnd != std::string_view::npos) ++nameEnd;
    if (nameEnd == std::string_view::npos || nameEnd + 1 >= rest.size())
      throw ToolError("`query` needs a name and a statement");
    std::string_view name = rest.substr(0, nameEnd);
    if (name.starts_with('[')) name = name.substr(1, name.size() - 2);
    if (haveTable_) currentTable();
    writer_.addQuery(std::string(name), rest.substr(nameEnd + 1));
    haveQueryOrLink_ = true;
  } else if (word == "link") {
    if (haveTable_) currentTable();
    link(rest);
    haveQueryOrLink_ = true;
  } else if (word == "generate") {
    uint64_t count = 0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), count);
    if (rest.empty() || result.ec != std::errc() || result.ptr != rest.data() + rest.size() ||
        count > kMostGeneratedRows) {
      throw ToolError("`generate` needs a row count from 0 to " +
                      std::to_string(kMostGeneratedRows));
    }
    generate(count);
  } else {
    throw ToolError("unknown instruction \"" + std::string(word) +
                    "\" (table, column, row, generate, query, link)");
  }
}

void MakeScript::link(std::string_view rest) {
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() != 3 && words.size() != 4)
    throw ToolError(
        "`link` needs a name, the back end's path, the table's name there and "
        "optionally the back end's password");
  writer_.addLink(words[0], words[1], words[2], words.size() == 4 ? words[3] : std::string());
}

void MakeScript::generate(uint64_t count) {
  jet::WriterTable& table = currentTable();
  for (uint64_t i = 0; i < count; ++i) {
    const auto n = static_cast<int64_t>(i % 100);
    for (size_t c = 0; c < columns_.size(); ++c) {
      switch (columns_[c].type) {
        case jet::DataType::Byte:
        case jet::DataType::Integer:
        case jet::DataType::Long: row_[c] = n; break;
        case jet::DataType::Currency: row_[c] = jet::Currency{n * 10000}; break;
        case jet::DataType::Numeric:
          row_[c] = jet::Decimal{static_cast<unsigned __int128>(n), 0, false};
          break;
        case jet::DataType::Single: row_[c] = static_cast<float>(n) / 4; break;
        case jet::DataType::Double: row_[c] = static_cast<double>(n) / 4; break;
        case jet::DataType::Text:
        case jet::DataType::Memo: row_[c] = "row " + std::to_string(i); break;
        default: row_[c] = std::monostate{}; break;
      }
    }
    table.addRow(row_);
  }
}

void MakeScript::finish() {
  try {
    if (!haveTable_ && !haveQueryOrLink_)
      throw ToolError("no table: the input needs a `table NAME` line");
    if (haveTable_) currentTable();
  } catch (const base::Failure& e) {
    throw ToolError("end of input: " + std::string(e.what()));
  }
}

}  // namespace mdbtool
