#pragma once
// Runs mdbtools' mdb-export, the independent reader our tests compare with.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mdbtool::testing_support {

inline bool haveMdbExport() { return std::system("command -v mdb-export >/dev/null 2>&1") == 0; }

// The table as mdb-export's CSV with ISO dates; stderr is kept so a failure shows in the text.
inline std::string mdbExport(const std::string& path, const std::string& table) {
  const std::string command = "mdb-export -T '%Y-%m-%d %H:%M:%S' '" + path + "' '" + table + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace mdbtool::testing_support
