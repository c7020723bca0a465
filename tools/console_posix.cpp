// The console on POSIX systems: arguments and streams are UTF-8 bytes already.
#include <cstdio>

#include "tools/console.h"

namespace mdbtool {

void prepareStandardStreams() {}

bool writeOutput(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

bool writeError(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stderr) == text.size();
}

}  // namespace mdbtool
