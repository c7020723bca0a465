#include "jet/code_page.h"

#include "jet/error.h"

namespace jet {

void CodePage::throwUnavailable(uint32_t number) {
  throw Error(ErrorCode::Unsupported,
              "Code page " + std::to_string(number) + " is not available on this system.");
}

void CodePage::decode(std::span<const uint8_t> bytes, std::string& out) const {
  out.clear();
  if (multiByte_) {
    for (uint8_t byte : bytes) {
      if (byte >= 0x80) {
        convert(bytes, out);
        return;
      }
    }
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return;
  }
  for (uint8_t byte : bytes) {
    const auto& entry = singleByte_[byte];
    out.append(entry.bytes.data(), entry.length);
  }
}

}  // namespace jet
