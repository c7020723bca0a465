#include "tools/console.h"

namespace mdbtool {

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepareStandardStreams() {}

}  // namespace mdbtool
