// Code pages through iconv, under the names CPnnnn (UTF-8 for 65001).
#include <cerrno>
#include <iconv.h>
#include <mutex>

#include "base/utf.h"
#include "jet/code_page.h"

namespace jet {

namespace {
constexpr uint32_t kUtf8CodePage = 65001;
}  // namespace

uint32_t systemAnsiCodePage() { return 1252; }

struct CodePage::Converter {
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
  std::mutex lock;  // iconv keeps state between calls
  ~Converter() {
    if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
  }
};

CodePage::CodePage(uint32_t number) : number_(number), converter_(std::make_unique<Converter>()) {
  const std::string name = number == kUtf8CodePage ? "UTF-8" : "CP" + std::to_string(number);
  converter_->handle = iconv_open("UTF-8", name.c_str());
  if (converter_->handle == reinterpret_cast<iconv_t>(-1)) throwUnavailable(number);
  // A byte that is only the start of a character makes the code page multi-byte.
  for (unsigned byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char* inPointer = &in;
    size_t inLeft = 1;
    char buffer[16];
    char* outPointer = buffer;
    size_t outLeft = sizeof buffer;
    iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);
    const size_t result = iconv(converter_->handle, &inPointer, &inLeft, &outPointer, &outLeft);
    auto& entry = singleByte_[byte];
    if (result == static_cast<size_t>(-1) && errno == EINVAL) {
      multiByte_ = true;
    } else if (result == static_cast<size_t>(-1) || outPointer == buffer) {
      std::string text;
      base::appendUtf8(text, kReplacement);
      entry.length = static_cast<uint8_t>(text.size());
      for (size_t i = 0; i < text.size(); ++i) entry.bytes[i] = text[i];
    } else {
      const size_t length = static_cast<size_t>(outPointer - buffer);
      entry.length = static_cast<uint8_t>(length > 4 ? 0 : length);
      for (size_t i = 0; i < entry.length; ++i) entry.bytes[i] = buffer[i];
    }
  }
}

CodePage::~CodePage() = default;

void CodePage::convert(std::span<const uint8_t> bytes, std::string& out) const {
  out.clear();
  std::lock_guard<std::mutex> guard(converter_->lock);
  iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  size_t inLeft = bytes.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPointer = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter_->handle, &in, &inLeft, &outPointer, &outLeft);
    out.append(buffer, static_cast<size_t>(outPointer - buffer));
    if (result == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or incomplete sequence: one replacement character for its first byte.
      base::appendUtf8(out, kReplacement);
      ++in;
      --inLeft;
      iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace jet
