#include "ui/unit1.h"

#include <string>

namespace ui {

namespace {

// The component of the stored layout called `name`, of the class the field declares.
template <class Component>
Component* bound(runtime::TComponent& form, std::string_view name) {
  auto* component = dynamic_cast<Component*>(form.findComponent(name));
  if (!component) {
    throw runtime::LayoutError(form.name() + ": the stored layout has no component " + std::string(name) +
                               " of the declared class");
  }
  return component;
}

}  // namespace

TForm1::TForm1(runtime::TComponent* owner) : win32::TForm(owner) {
  readLayout("TFORM1");
  Button1 = bound<win32::TButton>(*this, "Button1");
  Button2 = bound<win32::TButton>(*this, "Button2");
}

runtime::NotifyEvent TForm1::findMethod(std::string_view /*name*/) { return {}; }

}  // namespace ui
