// What std::terminate does when nothing else was set. The library's own default prints the
// pending exception's demangled type to the standard error stream, which a windowed program does
// not have, and brings the whole C++ demangler (about 45 KB) into the program for it. Defining
// the default here keeps the library's out at link time; ending the process is all that is left
// to do either way.

#include <cxxabi.h>

#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
