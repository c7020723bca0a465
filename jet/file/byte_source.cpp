#include "jet/file/byte_source.h"

#include <cstring>

#include "jet/error.h"

namespace jet {

namespace {

class MemorySource : public ByteSource {
 public:
  MemorySource(std::vector<uint8_t> bytes, std::string name)
      : bytes_(std::move(bytes)), name_(std::move(name)) {}
  SourceStamp stamp() const override { return {bytes_.size(), 0, 0}; }
  void readAt(uint64_t offset, uint8_t* out, size_t length) const override {
    if (offset > bytes_.size() || length > bytes_.size() - offset) {
      throw Error(ErrorCode::Corrupt, name_ + ": read past the end of the data");
    }
    if (length != 0) std::memcpy(out, bytes_.data() + offset, length);
  }
  const std::string& name() const override { return name_; }

 private:
  std::vector<uint8_t> bytes_;
  std::string name_;
};

}  // namespace

std::unique_ptr<ByteSource> memorySource(std::vector<uint8_t> bytes, std::string name) {
  return std::make_unique<MemorySource>(std::move(bytes), std::move(name));
}

}  // namespace jet
