#include "ui/testing/form1.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/utf.h"
#include "runtime/layout.h"
#include "ui/population_total.h"

namespace ui::testing {

namespace {

// Stands in for TButton: keeps its OnClick and leaves the window settings unused.
class Button : public runtime::TComponent {
 public:
  using TComponent::TComponent;
  std::string_view className() const override { return "TButton"; }
  void setProperty(std::string_view property, const runtime::LayoutValue& value,
                   runtime::LayoutReader& reader) override {
    if (base::equalsIgnoringCase(property, "OnClick")) onClick = reader.method(value);
  }
  runtime::NotifyEvent onClick;
};

// The component of the layout so named; a test that asks for another has a fault of its own.
template <class Component>
Component& named(const runtime::TComponent& form, std::string_view name) {
  auto* component = dynamic_cast<Component*>(form.findComponent(name));
  if (!component)
    throw std::logic_error("Form1 has no " + std::string(name) + " of the class asked for");
  return *component;
}

}  // namespace

std::string unit1Layout() {
  std::ifstream in(UNIT1_LAYOUT_FILE, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " UNIT1_LAYOUT_FILE);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void registerClasses(data::Environment& environment) {
  environment.classes.add("TButton", [](runtime::TComponent* owner) { return new Button(owner); });
}

runtime::NotifyEvent Form1::findMethod(std::string_view name) {
  const ShowMessage record = [this](std::string_view text) { shown.emplace_back(text); };
  if (base::equalsIgnoringCase(name, "Button1Click")) {
    return
        [this, record](runtime::TComponent*) { showStoredQueryTotal(query("ADOQuery1"), record); };
  }
  if (base::equalsIgnoringCase(name, "Button2Click")) {
    return
        [this, record](runtime::TComponent*) { showRebuiltQueryTotal(query("ADOQuery2"), record); };
  }
  return {};
}

data::TADOConnection& Form1::connection() const {
  return named<data::TADOConnection>(*this, "ADOConnection1");
}

data::TADOQuery& Form1::query(std::string_view name) const {
  return named<data::TADOQuery>(*this, name);
}

std::string Form1::click(std::string_view button) {
  auto& pressed = named<Button>(*this, button);
  if (!pressed.onClick) throw std::logic_error(std::string(button) + " has no OnClick");
  const size_t before = shown.size();
  pressed.onClick(&pressed);
  if (shown.size() != before + 1) throw std::logic_error("the click showed no text");
  return shown.back();
}

}  // namespace ui::testing
