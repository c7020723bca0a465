#include "jet/writer/writer_values.h"

#include "base/utf.h"
#include "values/decimal.h"
#include "jet/format.h"
#include "jet/writer/writer_pages.h"

namespace jet::writer_detail {

size_t appendText(std::vector<uint8_t>& out, std::string_view utf8, bool compress) {
  const std::u16string text = base::utf8ToUtf16(utf8);
  bool compressible = compress && !text.empty();
  for (char16_t unit : text) compressible = compressible && unit >= 0x01 && unit <= 0xFF;
  if (compressible) {
    out.insert(out.end(), std::begin(format::kCompressedTextMarker),
               std::end(format::kCompressedTextMarker));
    for (char16_t unit : text) out.push_back(static_cast<uint8_t>(unit));
  } else {
    for (char16_t unit : text) append16(out, unit);
  }
  return text.size();
}

bool encodeDecimal(uint8_t* at, const Decimal& value, uint8_t precision, uint8_t scale) {
  // Brought to the column's scale: trailing zeros past it may go, any other digit may not.
  Decimal stored = value;
  if (!rescaleDecimal(stored, scale) || !fitsPrecision(stored, precision)) return false;
  at[0] = stored.negative && stored.magnitude != 0 ? format::kDecimalNegative : 0x00;
  for (int word = 0; word < 4; ++word) {
    put32(at + 1 + 4 * word, static_cast<uint32_t>(stored.magnitude >> (32 * (3 - word))));
  }
  return true;
}

bool encodeWholeNumber(uint8_t* at, int64_t value, int width) {
  switch (width) {
    case 1:
      if (value < 0 || value > 255) return false;
      at[0] = static_cast<uint8_t>(value);
      return true;
    case 2:
      if (value < INT16_MIN || value > INT16_MAX) return false;
      put16(at, static_cast<uint32_t>(value));
      return true;
    default:
      if (value < INT32_MIN || value > INT32_MAX) return false;
      put32(at, static_cast<uint32_t>(value));
      return true;
  }
}

}  // namespace jet::writer_detail
