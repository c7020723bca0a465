#pragma once
// A push button: a click (mouse, Space, or Enter while it has the focus) runs OnClick.

#include "runtime/component.h"
#include "win32/control.h"

namespace win32 {

class TForm;

class TButton : public TControl {
 public:
  explicit TButton(runtime::TComponent* owner) : TControl(owner) {}
  ~TButton() override;

  std::string_view className() const override { return "TButton"; }
  // Stored settings: TabOrder, OnClick; the rest goes to TControl.
  void setProperty(std::string_view property, const runtime::LayoutValue& value,
                   runtime::LayoutReader& reader) override;

  int tabOrder() const { return tabOrder_; }
  void setTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

  const runtime::NotifyEvent& onClick() const { return onClick_; }
  void setOnClick(runtime::NotifyEvent handler) { onClick_ = std::move(handler); }

  // Runs OnClick with this button as the sender; nothing when no handler is set.
  // Failures propagate to the caller (the event dispatch).
  void click();

 private:
  friend class TForm;
  friend struct ButtonMessages;
  // Creates the native button as a child of the form's window (called by the form).
  void createHandle(TForm& form, WindowHandle parent, int id, FontHandle font);
  void moveTo(int left, int top);

  int tabOrder_ = -1;
  runtime::NotifyEvent onClick_;
  TForm* form_ = nullptr;
  int id_ = 0;
  void* systemProcedure_ = nullptr;  // the button class's own window procedure
};

}  // namespace win32
