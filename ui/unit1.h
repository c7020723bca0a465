#pragma once
// Unit1: the program's main window, TForm1. Its components and their settings come from the
// stored layout (unit1.layout, embedded as the resource TFORM1); the class only declares
// them and the event handlers.

#include <string_view>

#include "runtime/component.h"
#include "win32/button.h"
#include "win32/form.h"

namespace ui {

class TForm1 : public win32::TForm {
 public:
  // Reads the stored layout (creating the components, applying their settings, running
  // their post-load steps), then binds the fields below by name.
  explicit TForm1(runtime::TComponent* owner);

  std::string_view className() const override { return "TForm1"; }
  runtime::NotifyEvent findMethod(std::string_view name) override;

  // Owned by the form, which destroys them with itself.
  // ADOConnection1, ADOQuery1 and ADOQuery2 (TADOConnection, TADOQuery) go first here,
  // with the click handlers Button1Click and Button2Click, once the data components exist.
  win32::TButton* Button1 = nullptr;
  win32::TButton* Button2 = nullptr;
};

}  // namespace ui
