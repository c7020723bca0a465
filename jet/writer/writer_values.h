#pragma once
// Encodings of single values in Jet 4 rows. Each function returns false (instead of writing)
// when the value cannot be stored; the caller names the column in its error.

#include <cstdint>
#include <string_view>
#include <vector>

#include "values/value.h"

namespace jet::writer_detail {

// Jet 4 text: UCS-2LE; with compress, the "compressed Unicode" form (FF FE, then one byte per
// character) where every character is U+0001..U+00FF, since that is when it saves space.
// Returns the number of UTF-16 units (characters as Jet counts them).
size_t appendText(std::vector<uint8_t>& out, std::string_view utf8, bool compress);

// A Decimal brought to the column's scale, 17 bytes: sign, then the 128-bit magnitude as
// four little-endian 32-bit words, most significant first. False when more digits are needed
// than precision allows, or when the value has more decimals than scale.
bool encodeDecimal(uint8_t* at, const Decimal& value, uint8_t precision, uint8_t scale);

// Fits a whole number into the given width (1 = unsigned Byte, 2, 4 = signed).
bool encodeWholeNumber(uint8_t* at, int64_t value, int width);

}  // namespace jet::writer_detail
