#include "tests/e2e/driver/text.h"

#include <windows.h>

#include "base/utf.h"

namespace e2e {

std::wstring toWide(std::string_view utf8) {
  std::u16string u16 = base::utf8ToUtf16(utf8);
  return std::wstring(u16.begin(), u16.end());
}

std::string toUtf8(std::wstring_view wide) {
  return base::utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::string windowText(void* hwnd) {
  HWND window = static_cast<HWND>(hwnd);
  int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return toUtf8(text);
}

std::string escaped(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace e2e
