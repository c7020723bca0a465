#pragma once
// Form1 without windows, for native tests: the real stored layout (unit1.layout) read into
// stand-ins for the window classes, which take the window settings and leave them unused.
// The data components, their settings, the buttons' OnClick settings and the click handlers
// are the program's own; a click shows its text in `shown` instead of a dialog.

#include <string>
#include <string_view>
#include <vector>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/environment.h"
#include "runtime/component.h"

namespace ui::testing {

// The text of ui/unit1.layout, as the program embeds it.
std::string unit1Layout();

// Adds the stand-in for TButton to the environment's classes, beside the data classes.
void registerClasses(data::Environment& environment);

class Form1 : public runtime::TComponent {
 public:
  Form1() : runtime::TComponent(nullptr) {}
  std::string_view className() const override { return "TForm1"; }
  // The window's own settings (place, size, caption, colour, font) are not needed here.
  void setProperty(std::string_view, const runtime::LayoutValue&, runtime::LayoutReader&) override {
  }
  runtime::NotifyEvent findMethod(std::string_view name) override;

  data::TADOConnection& connection() const;
  data::TADOQuery& query(std::string_view name) const;

  // Runs the OnClick of the button so named, as a click does, and returns the text it showed.
  // A failure of the handler reaches the caller.
  std::string click(std::string_view button);

  std::vector<std::string> shown;  // every text shown, oldest first
};

}  // namespace ui::testing
