#include "jet/file_look.h"

#include <algorithm>
#include <vector>

#include "base/secret.h"
#include "jet/crypto.h"
#include "jet/error.h"
#include "jet/format.h"

namespace jet {

std::optional<FileLook> lookAt(const ByteSource& source) {
  FileLook look;
  look.stamp = source.stamp();
  std::vector<uint8_t> first(static_cast<size_t>(std::min<uint64_t>(look.stamp.size, format::kJet4PageSize)));
  try {
    source.readAt(0, first.data(), first.size());
  } catch (const Error& failure) {
    if (failure.code() != ErrorCode::Corrupt) throw;  // the read came up short
    return std::nullopt;
  }
  crypto::Hash(crypto::HashAlgorithm::Sha256).update(first).finish(look.firstPageDigest);
  base::wipe(first.data(), first.size());
  return look;
}

}  // namespace jet
