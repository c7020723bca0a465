#pragma once
// Paths of the modules of this process, as UTF-8.

#include <cstdint>
#include <string>

namespace win32 {

// The full path of the running executable.
std::string executablePath();

// The file name (what follows the last "\") of the module whose image contains `address`,
// and the address's offset from the start of that image. False when no module holds it.
bool moduleContaining(const void* address, std::string& fileName, uintptr_t& offset);

}  // namespace win32
