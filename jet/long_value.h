#pragma once
// Memo and OLE values: stored in the row, in one LVAL row, or in a chain of LVAL rows.

#include <cstdint>
#include <span>

#include "jet/file/byte_cursor.h"
#include "jet/database_file.h"
#include "values/value.h"

namespace jet {

class LongValueReader {
 public:
  explicit LongValueReader(const DatabaseFile& file) : file_(&file), page_(file) {}

  // field: the column's bytes in the row (12-byte header, then inline data); from: the row,
  // for messages. Replaces out with the value's bytes. Raises Corrupt for a pointer outside
  // the file, a chain that loops or ends early, or a length beyond the stored bytes.
  void read(std::span<const uint8_t> field, const Place& from, Bytes& out);

 private:
  const DatabaseFile* file_;
  PageBuffer page_;
};

}  // namespace jet
