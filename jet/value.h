#pragma once
// A single value read from an Access table or computed by a statement.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jet {

// Column types, by their code in the table definition. BigInt is not stored in Jet files;
// it is the type of a sum of whole numbers.
enum class DataType : uint8_t {
  Boolean = 0x01,
  Byte = 0x02,
  Integer = 0x03,
  Long = 0x04,
  Currency = 0x05,
  Single = 0x06,
  Double = 0x07,
  DateTime = 0x08,
  Binary = 0x09,
  Text = 0x0A,
  Ole = 0x0B,
  Memo = 0x0C,
  Guid = 0x0F,
  Numeric = 0x10,
  BigInt = 0x13,
};

// Exact decimal: (negative ? -1 : 1) * magnitude / 10^scale.
struct Decimal {
  unsigned __int128 magnitude = 0;
  uint8_t scale = 0;
  bool negative = false;
  bool operator==(const Decimal&) const = default;
};

// Currency: a whole number of ten-thousandths.
struct Currency {
  int64_t tenThousandths = 0;
  bool operator==(const Currency&) const = default;
};

// Date/Time: days since 1899-12-30; the fraction is the time of day (see jet/date_time.h).
struct DateTime {
  double days = 0;
  bool operator==(const DateTime&) const = default;
};

struct Guid {
  std::array<uint8_t, 16> bytes{};  // as stored in the file
  bool operator==(const Guid&) const = default;
};

using Bytes = std::vector<uint8_t>;

// Null, Boolean, whole number (Byte, Integer, Long, BigInt), Currency, Single, Double,
// DateTime, Decimal (Numeric), Text (UTF-8; also Memo), Bytes (Binary, OLE), Guid.
using Value = std::variant<std::monostate, bool, int64_t, Currency, float, double, DateTime,
                           Decimal, std::string, Bytes, Guid>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace jet
