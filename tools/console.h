#pragma once
// The process's arguments as UTF-8, and standard streams that pass bytes unchanged.

#include <string>
#include <vector>

namespace mdbtool {

// On Windows the arguments are read again as UTF-16 from the system and converted, so names
// outside the ANSI code page survive; elsewhere they are taken as they are (UTF-8).
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Binary standard input and output (no CR LF translation); UTF-8 on a Windows console.
void prepareStandardStreams();

}  // namespace mdbtool
