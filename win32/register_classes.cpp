/*
 * Registers TButton under its class name, so a layout naming "TButton" builds one with the given
 * owner.
 */
#include "win32/register_classes.h"

#include "runtime/component.h"
#include "win32/button.h"

namespace win32 {

void registerClasses(runtime::ClassRegistry& classes) {
  classes.add("TButton", [](runtime::TComponent* owner) { return new TButton(owner); });
}

}  // namespace win32
