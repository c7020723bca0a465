#include "runtime/error_text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "base/failure.h"
#include "base/utf.h"
#include "runtime/application_title.h"

namespace runtime {

std::string failureMessage(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const base::Failure*>(&failure)) return own->message();
  return failure.what();
}

std::string failureKindName(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const base::Failure*>(&failure)) return own->kind();
  const char* mangled = typeid(failure).name();
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  const size_t scope = name.rfind("::");
  if (scope != std::string::npos) name.erase(0, scope + 2);
  return name;
}

std::string handledErrorText(std::string_view message) {
  std::string text(message);
  // Every byte of a character beyond ASCII is at least 0x80, so the last byte decides.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string handledErrorText(const std::exception& failure) {
  return handledErrorText(failureMessage(failure));
}

namespace {

std::string upperHex(std::uintptr_t value, int minimumDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  while (value != 0 || static_cast<int>(digits.size()) < minimumDigits) {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  }
  return digits;
}

// The longest prefix of `text` of at most `limit` UTF-16 code units, ending between characters.
std::string_view prefixInUtf16Units(std::string_view text, size_t limit) {
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    const char32_t c = base::nextCodePoint(text, next);
    const size_t width = c >= 0x10000 ? 2 : 1;
    if (units + width > limit) break;
    units += width;
    pos = next;
  }
  return text.substr(0, pos);
}

}  // namespace

std::string startupErrorText(std::string_view kind, std::string_view modulePath,
                             std::uintptr_t relativeAddress, std::string_view message) {
  std::string text = "Exception ";
  text += kind;
  text += " in module ";
  text += fileNameOf(modulePath);
  text += " at ";
  text += upperHex(relativeAddress, 8);
  text += ".\r\n";
  text += message;
  if (!message.empty() && message.back() != '.') text += '.';
  text += "\r\n";
  text.resize(prefixInUtf16Units(text, kStartupErrorTextLimit).size());
  return text;
}

}  // namespace runtime
