#include "base/failure.h"

namespace base {

__attribute__((noinline)) Failure::Failure(const std::string& message)
    : std::runtime_error(message), origin_(__builtin_return_address(0)) {}

}  // namespace base
