#pragma once
// Makes the window components of this layer known to the stored-layout reader.

#include "runtime/component.h"

namespace win32 {

// Adds TButton to the classes the program's layouts are read with.
void registerClasses(runtime::ClassRegistry& classes);

}  // namespace win32
