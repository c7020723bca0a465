#pragma once
// Where a database's bytes come from: a file opened read-only and shared with other
// programs, or a buffer in memory (tests, fuzzers).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jet {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Reads exactly length bytes at offset; offset + length must lie within size().
  // Throws jet::Error if the system cannot deliver them.
  virtual void readAt(uint64_t offset, uint8_t* out, size_t length) const = 0;
  // The name used in messages (the path as given, or a label for memory).
  virtual const std::string& name() const = 0;
};

// Opens a file read-only, sharing read, write and delete with other programs, creating
// and locking nothing. Throws jet::Error: FileNotFound (message names the file) or
// CannotOpen (a folder, or unreadable). Implemented once per platform.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

std::unique_ptr<ByteSource> memorySource(std::vector<uint8_t> bytes, std::string name);

}  // namespace jet
