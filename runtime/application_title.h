#pragma once
// The application title, computed from the executable's full path.

#include <string>
#include <string_view>

namespace runtime {

// What follows the last '\' (or '/') of a path; the whole path when it has neither.
std::string_view fileNameOf(std::string_view path);

// The file name of `executablePath` (UTF-8) cut at its first '.', with every character after
// the first in lower case; the first keeps its case: "C:\Apps\REPORT.EXE" gives "Report",
// "a.b.exe" gives "a". A name that starts with '.' gives "".
std::string applicationTitle(std::string_view executablePath);

}  // namespace runtime
