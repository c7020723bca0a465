#pragma once
// Makes the window components of this layer known to the stored-layout reader.

namespace win32 {

// Registers TButton with runtime::ClassRegistry. Call once, before any form is created.
void registerClasses();

}  // namespace win32
