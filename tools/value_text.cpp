#include "tools/value_text.h"

#include <charconv>
#include <cstdio>
#include <type_traits>

#include "jet/date_time.h"

namespace mdbtool {

std::string decimalText(bool negative, unsigned __int128 magnitude, unsigned scale) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (digits.size() <= scale) digits.insert(digits.begin(), scale + 1 - digits.size(), '0');
  if (scale > 0) {
    digits.insert(digits.end() - scale, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (negative && digits != "0") digits.insert(digits.begin(), '-');
  return digits;
}

namespace {

template <typename Number>
void appendNumber(std::string& out, Number n) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, result.ptr);
}

void appendGuid(std::string& out, const jet::Guid& guid) {
  const auto& b = guid.bytes;
  char buffer[48];
  // The first three groups are little-endian numbers, the last eight bytes are as stored.
  std::snprintf(buffer, sizeof buffer, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  out += buffer;
}

}  // namespace

void appendValueText(std::string& out, const jet::Value& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? '1' : '0';
        } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, float> || std::is_same_v<T, double>) {
          appendNumber(out, v);
        } else if constexpr (std::is_same_v<T, jet::Currency>) {
          const bool negative = v.tenThousandths < 0;
          const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v.tenThousandths)
                                              : static_cast<uint64_t>(v.tenThousandths);
          out += decimalText(negative, magnitude, 4);
        } else if constexpr (std::is_same_v<T, jet::Decimal>) {
          out += decimalText(v.negative, v.magnitude, v.scale);
        } else if constexpr (std::is_same_v<T, jet::DateTime>) {
          out += jet::toIsoText(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          out += v;
        } else if constexpr (std::is_same_v<T, jet::Bytes>) {
          static const char kHex[] = "0123456789ABCDEF";
          for (uint8_t byte : v) {
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
          }
        } else if constexpr (std::is_same_v<T, jet::Guid>) {
          appendGuid(out, v);
        }
      },
      value);
}

}  // namespace mdbtool
