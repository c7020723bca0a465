#include "ui/unit1.h"

#include <string>

#include "base/utf.h"
#include "ui/population_total.h"
#include "win32/message_dialog.h"

namespace ui {

namespace {

// The component of the stored layout called `name`, of the class the field declares.
template <class Component>
Component* bound(runtime::TComponent& form, std::string_view name) {
  auto* component = dynamic_cast<Component*>(form.findComponent(name));
  if (!component) {
    throw runtime::LayoutError(form.name() + ": the stored layout has no component " +
                               std::string(name) + " of the declared class");
  }
  return component;
}

}  // namespace

TForm1::TForm1(runtime::TComponent* owner, const data::Environment& environment)
    : win32::TForm(owner) {
  readLayout("TFORM1", environment.classes);
  ADOConnection1 = bound<data::TADOConnection>(*this, "ADOConnection1");
  ADOQuery1 = bound<data::TADOQuery>(*this, "ADOQuery1");
  ADOQuery2 = bound<data::TADOQuery>(*this, "ADOQuery2");
  Button1 = bound<win32::TButton>(*this, "Button1");
  Button2 = bound<win32::TButton>(*this, "Button2");
}

runtime::NotifyEvent TForm1::findMethod(std::string_view name) {
  if (base::equalsIgnoringCase(name, "Button1Click")) {
    return [this](runtime::TComponent* sender) { Button1Click(sender); };
  }
  if (base::equalsIgnoringCase(name, "Button2Click")) {
    return [this](runtime::TComponent* sender) { Button2Click(sender); };
  }
  return {};
}

void TForm1::Button1Click(runtime::TComponent* /*sender*/) {
  showStoredQueryTotal(*ADOQuery1, win32::showMessage);
}

void TForm1::Button2Click(runtime::TComponent* /*sender*/) {
  showRebuiltQueryTotal(*ADOQuery2, win32::showMessage);
}

}  // namespace ui
