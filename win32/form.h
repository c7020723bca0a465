#pragma once
// A form: a top-level window built from its stored layout, owning its components.
// Derived classes (e.g. TForm1) read their layout in their constructor.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win32/color.h"
#include "win32/control.h"

namespace win32 {

class TButton;

struct FontSettings {
  uint8_t charset = 1;                  // DEFAULT_CHARSET
  Color color{Color::Kind::System, 8};  // clWindowText
  int height = -11;  // negative: character height in pixels, as the system's LOGFONT takes it
  std::string name = "MS Sans Serif";
};

class TForm : public TControl {
 public:
  explicit TForm(runtime::TComponent* owner);
  ~TForm() override;

  // Stored settings: Color, Font.Charset, Font.Color, Font.Height, Font.Name, PixelsPerInch,
  // TextHeight; the rest goes to TControl (Left, Top, Width and Height are the outer frame).
  void setProperty(std::string_view property, const runtime::LayoutValue& value,
                   runtime::LayoutReader& reader) override;

  // Fits the form to this screen: the font by screen density over the designed density,
  // then the controls by the measured text height over the designed one.
  void loaded() override;

  // Creates the native window, hidden, at the designed place, owned by `owner`, with its
  // controls in tab order. Throws WindowsError if the system refuses.
  void createHandle(WindowHandle owner);

  enum class ShowState { Normal, Maximized };
  void show(ShowState state);
  void hide();
  bool visible() const;
  // As the close box does.
  void close();

  // Moves the keyboard focus to the next control in tab order (the previous one when
  // `backward`), wrapping around.
  void focusNext(TButton* from, bool backward);

  const FontSettings& font() const { return font_; }
  const Color& color() const { return color_; }
  int pixelsPerInch() const { return pixelsPerInch_; }
  int textHeight() const { return textHeight_; }

 protected:
  // Reads this form's stored layout, the RCDATA resource `resourceName` of the executable,
  // creating its components through `classes`.
  void readLayout(std::string_view resourceName, const runtime::ClassRegistry& classes);

 private:
  friend struct FormMessages;
  std::vector<TButton*> controlsInTabOrder() const;
  void createFont();
  int measuredTextHeight() const;
  void updateScrollBars();
  void scrollTo(int x, int y);
  void scrollBy(int bar, int request);
  void restoreFocus();

  Color color_{Color::Kind::System, 15};  // clBtnFace
  FontSettings font_;
  int pixelsPerInch_ = 96;
  int textHeight_ = 13;

  FontHandle fontHandle_ = nullptr;
  BrushHandle brush_ = nullptr;
  bool ownsBrush_ = false;
  std::vector<TButton*> tabOrder_;
  WindowHandle focused_ = nullptr;  // the control to give the focus back to
  int scrollX_ = 0;
  int scrollY_ = 0;
  bool updatingScrollBars_ = false;
};

}  // namespace win32
