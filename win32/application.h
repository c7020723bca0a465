#pragma once
// The application object: one per process. It owns the application window (zero size,
// centred on the screen, captioned with the title, holding the task-bar entry) and the
// forms, and it runs the event loop.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win32/form.h"
#include "win32/handles.h"

namespace win32 {

class TApplication {
 public:
  // Computes the title from the executable's file name, loads the icon MAINICON and creates
  // the application window.
  TApplication();
  // Destroys the forms, newest first, then the application window; releases COM if
  // initialize() initialised it.
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The application object of the process, or nullptr outside its lifetime.
  static TApplication* current();

  const std::string& title() const { return title_; }
  WindowHandle handle() const { return handle_; }

  // Initialises COM for this thread as a single-threaded apartment.
  void initialize();

  // Creates a form (which reads its stored layout as it is constructed) from `arguments`,
  // after the owner; the first one becomes the main window. Its native window is created,
  // hidden.
  template <class Form, class... Arguments>
  Form& createForm(Arguments&&... arguments) {
    auto form = std::make_unique<Form>(nullptr, std::forward<Arguments>(arguments)...);
    Form& created = *form;
    adoptForm(std::move(form));
    return created;
  }

  TForm* mainForm() const { return mainForm_; }

  // Shows the main window as the process was asked to start (normal, maximised, or
  // minimised together with the application), then dispatches messages until the main
  // window is closed.
  void run();

  // The application goes to the task bar, taking its forms along; restore brings them back.
  void minimize();
  void restore();

 private:
  friend struct ApplicationMessages;
  void adoptForm(std::unique_ptr<TForm> form);

  std::string title_;
  WindowHandle handle_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> hiddenByMinimize_;
  bool comInitialized_ = false;
};

}  // namespace win32
