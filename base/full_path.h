#pragma once
// The full path of a file named relative to the current folder.

#include <string>

namespace base {

// UTF-8 in and out, with "." and ".." resolved; the name as given if the system cannot say.
std::string fullPath(const std::string& path);

}  // namespace base
