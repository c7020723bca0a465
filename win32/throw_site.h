#pragma once
// Where the most recent C++ exception of the process was thrown. Our own failures record
// their origin themselves (base::Failure::origin()); this serves the others (std::bad_alloc,
// std::out_of_range, ...) in the start-up error box. The executable is linked with
// --wrap=__cxa_throw so every throw passes through here.

namespace win32 {

// The code address that threw most recently, or nullptr if nothing was thrown (or the
// executable was linked without the wrap).
const void* lastThrowSite() noexcept;

}  // namespace win32
