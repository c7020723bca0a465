#pragma once
// Where a database's bytes come from: a file opened read-only and shared with other
// programs, or a buffer in memory (tests, fuzzers).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jet {

// What the system tells of a source without reading it: enough to notice that another
// program has written it.
struct SourceStamp {
  uint64_t size = 0;
  int64_t lastWrite = 0;   // in the system's own units; only ever compared
  int64_t lastChange = 0;  // the time of the last change of content or attributes, where kept
  bool operator==(const SourceStamp&) const = default;
};

// How long after its last write a file is taken to be possibly still in the middle of being
// written: far longer than the tick of any file system's times.
inline constexpr std::chrono::milliseconds kWriterMayBeAtWork{2000};
// How long a file must have stood still after a read that met a writer at work before what
// the read made is handed out: a writer stopped half-way through a rewrite (taken off the
// processor, say) leaves the file in a state of no version, unchanged for a while.
inline constexpr std::chrono::milliseconds kStandStill{100};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The source as it is now. Throws jet::Error if the system cannot tell.
  virtual SourceStamp stamp() const = 0;
  // Reads exactly length bytes at offset. Throws jet::Error if the system cannot deliver
  // them, Corrupt when the source ends before offset + length.
  virtual void readAt(uint64_t offset, uint8_t* out, size_t length) const = 0;
  // The name used in messages (the path as given, or a label for memory).
  virtual const std::string& name() const = 0;
  // Whether stamp, taken just before, shows a write (or a change of the file's times) less
  // than `within` ago, or one dated ahead of the system's clock. A source that never changes
  // was never written.
  virtual bool writtenWithin(const SourceStamp&, std::chrono::milliseconds) const { return false; }
};

// Waits a little, for another program to finish writing before the file is read again.
// Implemented once per platform.
void pauseForWriter(std::chrono::milliseconds length);

// Opens a file read-only, creating and locking nothing. On Windows other programs may read
// and write it meanwhile, but not delete or rename it. Throws jet::Error: FileNotFound
// (message names the file) or CannotOpen (a folder, or unreadable). Implemented once per
// platform.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

std::unique_ptr<ByteSource> memorySource(std::vector<uint8_t> bytes, std::string name);

}  // namespace jet
