#include "jet/complex_column.h"

#include <algorithm>
#include <charconv>

#include "jet/date_time.h"
#include "jet/decimal.h"
#include "jet/guid.h"
#include "jet/table_scan.h"

namespace jet {

namespace {

constexpr char kSeparator[] = "; ";

template <typename Number>
void appendNumber(std::string& out, Number n) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, result.ptr);
}

struct SavedVersion {
  uint32_t key;
  double savedAt;
  std::string text;
};

}  // namespace

void appendPlainText(std::string& out, const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    out += *text;
  } else if (const auto* whole = std::get_if<int64_t>(&value)) {
    appendNumber(out, *whole);
  } else if (const auto* single = std::get_if<float>(&value)) {
    appendNumber(out, *single);
  } else if (const auto* real = std::get_if<double>(&value)) {
    appendNumber(out, *real);
  } else if (const auto* decimal = std::get_if<Decimal>(&value)) {
    out += decimalText(*decimal);
  } else if (const auto* date = std::get_if<DateTime>(&value)) {
    out += toIsoText(*date);
  } else if (const auto* guid = std::get_if<Guid>(&value)) {
    out += guidText(*guid);
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    out += *flag ? '1' : '0';
  }
}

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
      appendPlainText(version.text, scan.value(1));
      if (const auto* date = std::get_if<DateTime>(&scan.value(2))) version.savedAt = date->days;
      versions.push_back(std::move(version));
      continue;
    }
    appendPlainText(separate(owner), scan.value(1));
  }
  std::stable_sort(
      versions.begin(), versions.end(),
      [](const SavedVersion& a, const SavedVersion& b) { return a.savedAt > b.savedAt; });
  for (const SavedVersion& version : versions) {
    std::string& text = separate(version.key);
    text += toIsoText(DateTime{version.savedAt});
    text += ' ';
    text += version.text;
  }
  loaded_ = true;
}

}  // namespace jet
