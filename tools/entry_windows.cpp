// mdbtool's entry point on Windows.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/utf.h"
#include "tools/console.h"

// The arguments as the system holds them (UTF-16), converted whole to UTF-8. The wide copies
// are wiped once converted: run() wipes its own copy of a password.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> words;
  words.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    const std::u16string_view word(reinterpret_cast<const char16_t*>(argv[i]));
    words.push_back(base::utf16ToUtf8(word));
    SecureZeroMemory(argv[i], word.size() * sizeof(wchar_t));
  }
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return mdbtool::run(argc, pointers.data());
}
