#include "runtime/application_title.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTitle, FileNameCutAtFirstDotRestInLowerCase) {
  struct Case {
    const char* path;
    const char* title;
  };
  const Case cases[] = {
      {"C:\\Apps\\REPORT.EXE", "Report"},
      {"C:\\Apps\\a.b.exe", "a"},
      {"C:\\Apps\\my.tool.exe", "my"},
      {"C:\\Program Files\\Population\\population.exe", "population"},
      {"D:\\dir.with.dots\\Tool.EXE", "Tool"},  // dots of folders do not count
      {"/home/user/App.exe", "App"},            // '/' separates as well
      {"C:\\ÄBC.EXE", "Äbc"},
      {"C:\\äBC.EXE", "äbc"},    // the first keeps its case, also a lower one
      {"C:\\ÉTAT.EXE", "État"},  // no OEM-to-ANSI step: the name is Unicode already
      {"C:\\ΣΟΦΙΑ.EXE", "Σοφια"},
      {"C:\\МОСКВА.exe", "Москва"},
      {"C:\\人口统计.EXE", "人口统计"},
      {"C:\\NOEXTENSION", "Noextension"},
      {"REPORT.EXE", "Report"},  // no folder at all
      {"C:\\.hidden.exe", ""},
      {"C:\\Apps\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::applicationTitle(c.path), c.title) << c.path;
}

}  // namespace
