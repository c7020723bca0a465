#include "jet/file/file_look.h"

#include <algorithm>

#include "base/secret.h"
#include "jet/error.h"
#include "jet/format.h"

namespace jet {

std::optional<FileLook> lookAt(const ByteSource& source) {
  FileLook look;
  look.stamp = source.stamp();
  look.firstPage.resize(
      static_cast<size_t>(std::min<uint64_t>(look.stamp.size, format::kJet4PageSize)));
  try {
    source.readAt(0, look.firstPage.data(), look.firstPage.size());
  } catch (const Error& failure) {
    if (failure.code() != ErrorCode::Corrupt) throw;  // the read came up short
    return std::nullopt;
  }
  std::vector<uint8_t>& page = look.firstPage;
  if (page.size() > format::kVersionOffset) {
    const bool jet3 = page[format::kVersionOffset] == format::kVersionJet3;
    const size_t length = jet3 ? format::kJet3PasswordLength : format::kJet4PasswordLength;
    const size_t start = std::min(format::kPasswordOffset, page.size());
    base::wipe(page.data() + start, std::min(length, page.size() - start));
  }
  return look;
}

}  // namespace jet
