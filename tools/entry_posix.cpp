// mdbtool's entry point on POSIX systems: the arguments are UTF-8 already.
#include "tools/console.h"

int main(int argc, char** argv) { return mdbtool::run(argc, argv); }
