#include "runtime/error_text.h"

#include <cstring>
#include <typeinfo>

#include "base/failure.h"
#include "base/hex_text.h"
#include "base/utf.h"
#include "runtime/application_title.h"

namespace runtime {

std::string failureMessage(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const base::Failure*>(&failure)) return own->message();
  return failure.what();
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The last name of a class in the compiler's encoding of its type ("St12out_of_range",
// "N7runtime11LayoutErrorE", "Z4mainE5Local"): the last <length><name> outside template
// arguments and literals. Read here rather than by the library's demangler, which would bring
// a whole demangler into the program for one name. The encoded text when it reads otherwise.
std::string lastTypeName(const char* encoded) {
  const size_t size = std::strlen(encoded);
  std::string_view last;
  int templateDepth = 0;
  size_t at = 0;
  while (at < size) {
    const char c = encoded[at];
    if (isDigit(c)) {
      size_t length = 0;
      while (at < size && isDigit(encoded[at])) {
        length = length * 10 + static_cast<size_t>(encoded[at++] - '0');
        if (length > size) return encoded;
      }
      if (length > size - at) return encoded;
      if (templateDepth == 0) last = std::string_view(encoded + at, length);
      at += length;
    } else if (c == 'I') {
      ++templateDepth;
      ++at;
    } else if (c == 'E') {
      if (templateDepth > 0) --templateDepth;
      ++at;
    } else if (c == 'L') {  // a literal such as "Li5E": its digits are no name
      const char* end = std::strchr(encoded + at, 'E');
      if (!end) return encoded;
      at = static_cast<size_t>(end - encoded) + 1;
    } else {
      ++at;
    }
  }
  return last.empty() ? std::string(encoded) : std::string(last);
}

}  // namespace

std::string failureKindName(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const base::Failure*>(&failure)) return own->kind();
  return lastTypeName(typeid(failure).name());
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
  text += base::upperHex(relativeAddress, 8);
  text += ".\r\n";
  text += message;
  if (!message.empty() && message.back() != '.') text += '.';
  text += "\r\n";
  text.resize(prefixInUtf16Units(text, kStartupErrorTextLimit).size());
  return text;
}

}  // namespace runtime
