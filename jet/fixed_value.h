#pragma once
// Fixed-width values as rows store them, little-endian: the one decoding that the table scan
// and the stored results of calculated columns share.

#include <cstdint>
#include <cstring>

#include "values/value.h"

namespace jet {

// How a column's value is made from its bytes: Boolean (in a row its null-mask bit, in a
// calculated result one byte), the fixed-width numbers, and Other for every other type.
enum class FixedKind : uint8_t {
  Boolean,
  Byte,
  Integer,
  Long,
  BigInt,
  Currency,
  Single,
  Double,
  DateTime,
  Other
};

constexpr FixedKind fixedKindOf(DataType type) {
  switch (type) {
    case DataType::Boolean: return FixedKind::Boolean;
    case DataType::Byte: return FixedKind::Byte;
    case DataType::Integer: return FixedKind::Integer;
    case DataType::Long: return FixedKind::Long;
    case DataType::BigInt: return FixedKind::BigInt;
    case DataType::Currency: return FixedKind::Currency;
    case DataType::Single: return FixedKind::Single;
    case DataType::Double: return FixedKind::Double;
    case DataType::DateTime: return FixedKind::DateTime;
    default: return FixedKind::Other;
  }
}

constexpr bool isFixedNumber(FixedKind kind) {
  return kind != FixedKind::Boolean && kind != FixedKind::Other;
}

template <typename T>
T loadLittleEndian(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);  // the file is little-endian, as are our targets
  return value;
}

// Sets out to value, in place when out already holds a T: no variant reset for every row.
template <typename T>
void assignValue(Value& out, T value) {
  if (T* held = std::get_if<T>(&out)) {
    *held = value;
  } else {
    out.emplace<T>(value);
  }
}

// A fixed-width number (isFixedNumber(kind)) from its bytes, as many as
// format::fixedSizeOfType gives its type; any other kind leaves out as it is.
[[gnu::always_inline]] inline void readFixedNumber(FixedKind kind, const uint8_t* bytes,
                                                   Value& out) {
  switch (kind) {
    case FixedKind::Byte: assignValue(out, int64_t{bytes[0]}); return;
    case FixedKind::Integer: assignValue(out, int64_t{loadLittleEndian<int16_t>(bytes)}); return;
    case FixedKind::Long: assignValue(out, int64_t{loadLittleEndian<int32_t>(bytes)}); return;
    case FixedKind::BigInt: assignValue(out, loadLittleEndian<int64_t>(bytes)); return;
    case FixedKind::Currency: assignValue(out, Currency{loadLittleEndian<int64_t>(bytes)}); return;
    case FixedKind::Single: assignValue(out, loadLittleEndian<float>(bytes)); return;
    case FixedKind::Double: assignValue(out, loadLittleEndian<double>(bytes)); return;
    case FixedKind::DateTime: assignValue(out, DateTime{loadLittleEndian<double>(bytes)}); return;
    case FixedKind::Boolean:
    case FixedKind::Other: return;  // not numbers: decoded by their reader
  }
}

// A GUID from its 16 stored bytes.
inline Guid readGuid(const uint8_t* bytes) {
  Guid guid;
  std::memcpy(guid.bytes.data(), bytes, guid.bytes.size());
  return guid;
}

}  // namespace jet
