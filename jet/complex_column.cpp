#include "jet/complex_column.h"

#include <algorithm>

#include "jet/table_scan.h"
#include "values/value_text.h"

namespace jet {

namespace {

constexpr char kSeparator[] = "; ";

struct SavedVersion {
  uint32_t key;
  double savedAt;
  std::string text;
};

}  // namespace

const std::string& ComplexValues::text(uint32_t key) {
  if (!loaded_) load();
  const auto found = texts_.find(key);
  return found == texts_.end() ? empty_ : found->second;
}

void ComplexValues::load() {
  std::vector<size_t> wanted{column_->keyColumn};
  wanted.insert(wanted.end(), column_->valueColumns.begin(), column_->valueColumns.end());
  TableScan scan(file_, column_->flatTable, wanted);
  std::vector<SavedVersion> versions;
  std::unordered_map<uint32_t, bool> started;  // keys that have a value already
  auto separate = [&](uint32_t key) -> std::string& {
    std::string& text = texts_[key];
    if (started[key]) text += kSeparator;
    started[key] = true;
    return text;
  };
  while (scan.next()) {
    const auto* key = std::get_if<int64_t>(&scan.value(0));
    if (key == nullptr) continue;  // a value that belongs to no row
    const auto owner = static_cast<uint32_t>(*key);
    if (column_->kind == ComplexColumn::Kind::VersionHistory) {
      SavedVersion version{owner, 0, {}};
      appendValueText(version.text, scan.value(1), TextStyle{});
      if (const auto* date = std::get_if<DateTime>(&scan.value(2))) version.savedAt = date->days;
      versions.push_back(std::move(version));
      continue;
    }
    appendValueText(separate(owner), scan.value(1), TextStyle{});
  }
  std::stable_sort(
      versions.begin(), versions.end(),
      [](const SavedVersion& a, const SavedVersion& b) { return a.savedAt > b.savedAt; });
  for (const SavedVersion& version : versions) {
    std::string& text = separate(version.key);
    appendValueText(text, DateTime{version.savedAt}, TextStyle{});
    text += ' ';
    text += version.text;
  }
  loaded_ = true;
}

}  // namespace jet
