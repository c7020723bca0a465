// Code pages through the system: MultiByteToWideChar, as every Windows program reads them.
#include <windows.h>

#include "base/utf.h"
#include "jet/code_page.h"

namespace jet {

uint32_t systemAnsiCodePage() { return GetACP(); }

struct CodePage::Converter {};

CodePage::CodePage(uint32_t number) : number_(number) {
  CPINFO info{};
  if (number > 0xFFFF || !IsValidCodePage(number) || !GetCPInfo(number, &info)) {
    throwUnavailable(number);
  }
  multiByte_ = info.MaxCharSize > 1;
  if (!multiByte_) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      const uint8_t one = static_cast<uint8_t>(byte);
      std::string text;
      convert(std::span<const uint8_t>(&one, 1), text);
      auto& entry = singleByte_[byte];
      entry.length = static_cast<uint8_t>(text.size() > 4 ? 0 : text.size());
      for (size_t i = 0; i < entry.length; ++i) entry.bytes[i] = text[i];
    }
  }
}

CodePage::~CodePage() = default;

void CodePage::convert(std::span<const uint8_t> bytes, std::string& out) const {
  out.clear();
  if (bytes.empty()) return;
  const int inLength = static_cast<int>(bytes.size());
  const auto* in = reinterpret_cast<const char*>(bytes.data());
  const int wideLength = MultiByteToWideChar(number_, 0, in, inLength, nullptr, 0);
  if (wideLength <= 0) {
    base::appendUtf8(out, kReplacement);
    return;
  }
  std::u16string wide(static_cast<size_t>(wideLength), u'\0');
  MultiByteToWideChar(number_, 0, in, inLength, reinterpret_cast<wchar_t*>(wide.data()),
                      wideLength);
  out = base::utf16ToUtf8(wide);
}

}  // namespace jet
