#pragma once
// A look at a database file: what can be seen of it without reading its tables, its stamp
// (size and times) and its first page, where the header lies. Two looks that differ mean
// that the file changed in between; a look costs one stamp and one small read.

#include <cstdint>
#include <optional>
#include <vector>

#include "jet/file/byte_source.h"

namespace jet {

struct FileLook {
  SourceStamp stamp;
  // The file's first bytes (a Jet 4 page's worth at most), less the database password stored
  // among them: the header is compared without keeping a copy of the password.
  std::vector<uint8_t> firstPage;
  bool operator==(const FileLook&) const = default;
};

// None when the file shrank between its stamp and the read of its first bytes: it is being
// changed right now. Throws jet::Error when the system cannot read it at all.
std::optional<FileLook> lookAt(const ByteSource& source);

}  // namespace jet
