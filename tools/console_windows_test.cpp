// mdbtool's output on Windows: UTF-8 bytes unchanged into files and pipes, UTF-16 characters
// into a console window.
#include "tools/console_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace mdbtool {
namespace {

const char kText[] = "人口表\t12\nΩμέγα Мир €\n";

TEST(ConsoleWindowsTest, FilesAndPipesGetTheBytesUnchanged) {
  HANDLE read = nullptr, write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 1 << 16));
  EXPECT_TRUE(writeUtf8(write, kText));
  CloseHandle(write);
  std::string got(sizeof kText, '\0');
  DWORD length = 0;
  ASSERT_TRUE(ReadFile(read, got.data(), static_cast<DWORD>(got.size()), &length, nullptr));
  CloseHandle(read);
  got.resize(length);
  EXPECT_EQ(got, kText);  // no CR added, no code-page conversion
}

TEST(ConsoleWindowsTest, ConsoleWindowShowsTheCharacters) {
  // Test programs run without a console of their own; this one makes one.
  FreeConsole();
  if (!AllocConsole())
    GTEST_SKIP() << "no console can be made here (error " << GetLastError() << ")";
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(console, &screen)) {
    // Wine without a display gives its console no screen buffer; Windows always has one.
    CloseHandle(console);
    FreeConsole();
    GTEST_SKIP() << "this console has no screen buffer to read back (Wine without a display)";
  }
  // Characters outside the console's own code page, which bytes would garble.
  SetConsoleOutputCP(437);
  const COORD origin{0, 0};
  SetConsoleCursorPosition(console, origin);
  EXPECT_TRUE(writeUtf8(console, "Ωμέγα Мир €"));
  wchar_t cells[11] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, cells, 11, origin, &read));
  EXPECT_TRUE(std::wstring(cells, read) == L"Ωμέγα Мир €");
  CloseHandle(console);
  FreeConsole();
}

}  // namespace
}  // namespace mdbtool
