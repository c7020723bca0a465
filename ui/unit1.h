#pragma once
// Unit1: the program's main window, TForm1. Its components and their settings come from the
// stored layout (unit1.layout, embedded as the resource TFORM1); the class declares them
// and the two click handlers.

#include <string_view>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/environment.h"
#include "runtime/component.h"
#include "win32/button.h"
#include "win32/form.h"

namespace ui {

class TForm1 : public win32::TForm {
 public:
  // Reads the stored layout (creating the components through the environment's classes,
  // applying their settings, running their post-load steps, which open the connection),
  // then binds the fields by name.
  TForm1(runtime::TComponent* owner, const data::Environment& environment);

  std::string_view className() const override { return "TForm1"; }
  runtime::NotifyEvent findMethod(std::string_view name) override;

  // Owned by the form, which destroys them with itself.
  data::TADOConnection* ADOConnection1 = nullptr;
  data::TADOQuery* ADOQuery1 = nullptr;
  data::TADOQuery* ADOQuery2 = nullptr;
  win32::TButton* Button1 = nullptr;
  win32::TButton* Button2 = nullptr;

  // Reopens ADOQuery1 (its statement is stored in the layout) and shows the total.
  void Button1Click(runtime::TComponent* sender);
  // Writes the statement into ADOQuery2, opens it and shows the total.
  void Button2Click(runtime::TComponent* sender);
};

}  // namespace ui
