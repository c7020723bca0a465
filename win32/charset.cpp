/*
 * Maps a character-set identifier from the stored layout to the byte the system's font description
 * takes. It scans a fixed table and compares whole names without regard to case. An unknown name
 * gives nothing rather than a failure.
 */
#include "win32/charset.h"

#include <array>

#include "base/utf.h"

namespace win32 {

namespace {

// One table row: the identifier as the layout writes it, and the system's value for it.
struct NamedCharset {
  std::string_view name;
  uint8_t value;
};

// The values of the system's *_CHARSET constants.
constexpr std::array kNamedCharsets = {
    NamedCharset{"ANSI_CHARSET", 0},          NamedCharset{"DEFAULT_CHARSET", 1},
    NamedCharset{"SYMBOL_CHARSET", 2},        NamedCharset{"MAC_CHARSET", 77},
    NamedCharset{"SHIFTJIS_CHARSET", 128},    NamedCharset{"HANGEUL_CHARSET", 129},
    NamedCharset{"JOHAB_CHARSET", 130},       NamedCharset{"GB2312_CHARSET", 134},
    NamedCharset{"CHINESEBIG5_CHARSET", 136}, NamedCharset{"GREEK_CHARSET", 161},
    NamedCharset{"TURKISH_CHARSET", 162},     NamedCharset{"VIETNAMESE_CHARSET", 163},
    NamedCharset{"HEBREW_CHARSET", 177},      NamedCharset{"ARABIC_CHARSET", 178},
    NamedCharset{"BALTIC_CHARSET", 186},      NamedCharset{"RUSSIAN_CHARSET", 204},
    NamedCharset{"THAI_CHARSET", 222},        NamedCharset{"EASTEUROPE_CHARSET", 238},
    NamedCharset{"OEM_CHARSET", 255},
};

}  // namespace

std::optional<uint8_t> charsetNamed(std::string_view name) {
  for (const auto& named : kNamedCharsets) {
    // The whole name must match, so "DEFAULT" without its suffix finds nothing. Each name appears
    // once in the table, so at most one row can match.
    if (base::equalsIgnoringCase(named.name, name)) return named.value;
  }
  return std::nullopt;
}

}  // namespace win32
