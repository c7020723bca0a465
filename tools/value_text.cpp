#include "tools/value_text.h"

#include <charconv>
#include <type_traits>

#include "jet/date_time.h"
#include "jet/decimal.h"
#include "jet/guid.h"

namespace mdbtool {

namespace {

template <typename Number>
void appendNumber(std::string& out, Number n) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, result.ptr);
}

}  // namespace

void appendValueText(std::string& out, const jet::Value& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? '1' : '0';
        } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
                             std::is_same_v<T, double>) {
          appendNumber(out, v);
        } else if constexpr (std::is_same_v<T, jet::Currency>) {
          out += jet::decimalText(jet::decimalFromCurrency(v));
        } else if constexpr (std::is_same_v<T, jet::Decimal>) {
          out += jet::decimalText(v);
        } else if constexpr (std::is_same_v<T, jet::DateTime> ||
                             std::is_same_v<T, jet::ExtendedDateTime>) {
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
          out += jet::guidText(v);
        }
      },
      value);
}

}  // namespace mdbtool
