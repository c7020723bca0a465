#pragma once
// The lines of a query's statement. Every change calls the owner's change hook once.

#include <functional>
#include <string>
#include <vector>

namespace data {

class SqlLines {
 public:
  explicit SqlLines(std::function<void()> changed) : changed_(std::move(changed)) {}

  const std::vector<std::string>& lines() const { return lines_; }
  size_t count() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }

  void clear();
  void add(std::string line);
  void setLines(std::vector<std::string> lines);

  // Each line followed by CR LF; empty text when there are no lines.
  std::string text() const;

 private:
  std::function<void()> changed_;
  std::vector<std::string> lines_;
};

}  // namespace data
