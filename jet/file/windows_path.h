#pragma once
// A file name as the Windows file functions take it.

#include <string>

namespace jet {

// The UTF-16 form of a UTF-8 path. A path whose full form reaches MAX_PATH (260) is given in
// extended-length form (\\?\C:\... or \\?\UNC\server\...), which CreateFileW opens at any
// depth; shorter paths are passed as they are.
std::wstring windowsFilePath(const std::string& path);

}  // namespace jet
