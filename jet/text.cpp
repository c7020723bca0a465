#include "jet/text.h"

#include "base/utf.h"
#include "jet/format.h"

namespace jet {

namespace {

inline void appendLatin1(uint8_t byte, std::string& out) {
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
  } else {
    out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
  }
}

}  // namespace

void appendUcs2(std::span<const uint8_t> bytes, std::string& out) {
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    char32_t c = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      const char32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    base::appendUtf8(out, c);
  }
}

void decodeJet4Text(std::span<const uint8_t> bytes, std::string& out) {
  out.clear();
  const bool compressed = bytes.size() >= 2 && bytes[0] == format::kCompressedTextMarker[0] &&
                          bytes[1] == format::kCompressedTextMarker[1];
  if (!compressed) {
    appendUcs2(bytes, out);
    return;
  }
  bool oneByte = true;
  size_t segmentStart = 2;
  for (size_t i = 2; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != 0) continue;
    const auto segment = bytes.subspan(segmentStart, i - segmentStart);
    if (oneByte) {
      for (uint8_t byte : segment) appendLatin1(byte, out);
    } else {
      appendUcs2(segment, out);
    }
    oneByte = !oneByte;
    segmentStart = i + 1;
  }
}

}  // namespace jet
