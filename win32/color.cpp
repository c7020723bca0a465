/*
 * Turns the layout's colour identifiers and stored integers into Color values. A name is looked up
 * without regard to case in a fixed table of system-colour indices and fixed RGB values. An
 * integer is taken as RGB only within 24 bits. Input that is not recognised gives nothing instead
 * of a failure.
 */
#include "win32/color.h"

#include <array>
#include <utility>

#include "base/utf.h"

namespace win32 {

namespace {

// One table row, pairing the layout identifier with its colour.
struct NamedColor {
  std::string_view name;
  Color color;
};

// A colour that follows the user's scheme, stored by the index GetSysColor takes.
constexpr Color system(uint32_t index) { return {Color::Kind::System, index}; }
// Red goes in the low byte, green above it and blue above that, giving 0x00BBGGRR; rgb(0, 0, 128)
// for clNavy becomes 0x800000.
constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) {
  return {Color::Kind::Rgb, static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
                                (static_cast<uint32_t>(b) << 16)};
}

// The indices are the system's COLOR_* values.
constexpr std::array kNamedColors = {
    NamedColor{"clScrollBar", system(0)},      NamedColor{"clBackground", system(1)},
    NamedColor{"clActiveCaption", system(2)},  NamedColor{"clInactiveCaption", system(3)},
    NamedColor{"clMenu", system(4)},           NamedColor{"clWindow", system(5)},
    NamedColor{"clWindowFrame", system(6)},    NamedColor{"clMenuText", system(7)},
    NamedColor{"clWindowText", system(8)},     NamedColor{"clCaptionText", system(9)},
    NamedColor{"clActiveBorder", system(10)},  NamedColor{"clInactiveBorder", system(11)},
    NamedColor{"clAppWorkSpace", system(12)},  NamedColor{"clHighlight", system(13)},
    NamedColor{"clHighlightText", system(14)}, NamedColor{"clBtnFace", system(15)},
    NamedColor{"clBtnShadow", system(16)},     NamedColor{"clGrayText", system(17)},
    NamedColor{"clBtnText", system(18)},       NamedColor{"clInactiveCaptionText", system(19)},
    NamedColor{"clBtnHighlight", system(20)},  NamedColor{"cl3DDkShadow", system(21)},
    NamedColor{"cl3DLight", system(22)},       NamedColor{"clInfoText", system(23)},
    NamedColor{"clInfoBk", system(24)},        NamedColor{"clBlack", rgb(0, 0, 0)},
    NamedColor{"clMaroon", rgb(128, 0, 0)},    NamedColor{"clGreen", rgb(0, 128, 0)},
    NamedColor{"clOlive", rgb(128, 128, 0)},   NamedColor{"clNavy", rgb(0, 0, 128)},
    NamedColor{"clPurple", rgb(128, 0, 128)},  NamedColor{"clTeal", rgb(0, 128, 128)},
    NamedColor{"clGray", rgb(128, 128, 128)},  NamedColor{"clSilver", rgb(192, 192, 192)},
    NamedColor{"clRed", rgb(255, 0, 0)},       NamedColor{"clLime", rgb(0, 255, 0)},
    NamedColor{"clYellow", rgb(255, 255, 0)},  NamedColor{"clBlue", rgb(0, 0, 255)},
    NamedColor{"clFuchsia", rgb(255, 0, 255)}, NamedColor{"clAqua", rgb(0, 255, 255)},
    NamedColor{"clWhite", rgb(255, 255, 255)},
};

}  // namespace

std::optional<Color> colorNamed(std::string_view name) {
  for (const auto& named : kNamedColors) {
    // Only a whole-name match counts, so an empty name matches no row.
    if (base::equalsIgnoringCase(named.name, name)) return named.color;
  }
  return std::nullopt;
}

std::optional<Color> colorFromInteger(int64_t value) {
  // Negative values and anything above 24 bits are refused: 0x1000000 gives nothing, while
  // 0xFFFFFF is white.
  if (value < 0 || value > 0xFFFFFF) return std::nullopt;
  // A stored integer is already in 0x00BBGGRR order, so its value is kept unchanged.
  return Color{Color::Kind::Rgb, static_cast<uint32_t>(value)};
}

}  // namespace win32
