/*
 * Keeps a statement's lines and calls the change hook once after each change; text puts CR LF
 * after every line, the last included.
 */
#include "data/sql_lines.h"

namespace data {

void SqlLines::clear() {
  lines_.clear();
  changed_();
}

void SqlLines::add(std::string line) {
  lines_.push_back(std::move(line));
  changed_();
}

void SqlLines::setLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  changed_();
}

std::string SqlLines::text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace data
