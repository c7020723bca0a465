#include "runtime/application_title.h"

#include "base/utf.h"

namespace runtime {

std::string_view fileNameOf(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string applicationTitle(std::string_view executablePath) {
  std::string_view name = fileNameOf(executablePath);
  name = name.substr(0, name.find('.'));
  std::string title;
  title.reserve(name.size());
  for (size_t pos = 0; pos < name.size();) {
    const bool first = pos == 0;
    const char32_t c = base::nextCodePoint(name, pos);
    base::appendUtf8(title, first ? c : base::foldCase(c));
  }
  return title;
}

}  // namespace runtime
