#include <filesystem>
#include <system_error>

#include "base/full_path.h"

namespace base {

std::string fullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(
      std::filesystem::path(std::u8string(path.begin(), path.end())), error);
  if (error) return path;
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace base
