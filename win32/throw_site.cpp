#include "win32/throw_site.h"

#include <typeinfo>

namespace {
// One thread throws in this program; atomicity would buy nothing.
const void* mostRecentThrowSite = nullptr;
}  // namespace

extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));

// The linker sends every call of __cxa_throw here first.
[[noreturn]] __attribute__((noinline)) void __wrap___cxa_throw(void* object, std::type_info* type,
                                                               void (*destroy)(void*)) {
  mostRecentThrowSite = __builtin_return_address(0);
  __real___cxa_throw(object, type, destroy);
}
}

namespace win32 {

const void* lastThrowSite() noexcept { return mostRecentThrowSite; }

}  // namespace win32
