#pragma once
// Jet 4 text: UCS-2LE, or the compressed form that starts with FF FE.

#include <cstdint>
#include <span>
#include <string>

namespace jet {

// Appends the UTF-8 form of UCS-2LE bytes (surrogate pairs joined; a trailing odd byte ignored).
void appendUcs2(std::span<const uint8_t> bytes, std::string& out);

// Replaces out with the text of a Jet 4 value. Bytes starting with FF FE are compressed: a
// 0x00 byte toggles between one byte per character (U+0000-U+00FF) and UCS-2. The marker is
// honoured whatever the column's compression flag says: memos written without the flag
// still carry compressed values.
void decodeJet4Text(std::span<const uint8_t> bytes, std::string& out);

}  // namespace jet
