#include "jet/calculated_value.h"

#include "jet/fixed_value.h"
#include "jet/format.h"
#include "jet/text.h"

namespace jet {

namespace {

// Windows DECIMAL layout: 96-bit magnitude as a high 32-bit word and a low 64-bit word.
bool readCalculatedDecimal(std::span<const uint8_t> data, Value& out) {
  if (data.size() != format::kCalculatedDecimalLength) return false;
  Decimal decimal;
  decimal.scale = data[format::kCalculatedDecimalScaleOffset];
  decimal.negative = (data[format::kCalculatedDecimalSignOffset] & format::kDecimalNegative) != 0;
  if (decimal.scale > format::kCalculatedDecimalMaxScale) return false;
  const uint32_t high =
      loadLittleEndian<uint32_t>(data.data() + format::kCalculatedDecimalHighOffset);
  const uint64_t low =
      loadLittleEndian<uint64_t>(data.data() + format::kCalculatedDecimalLowOffset);
  decimal.magnitude = (static_cast<unsigned __int128>(high) << 64) | low;
  out = decimal;
  return true;
}

}  // namespace

bool isCalculatedResultType(DataType type) {
  switch (type) {
    case DataType::Boolean:
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::Single:
    case DataType::Double:
    case DataType::Guid:
    case DataType::DateTime:
    case DataType::Currency:
    case DataType::Numeric:
    case DataType::Text:
    case DataType::Memo:
    case DataType::BigInt: return true;
    default: return false;
  }
}

bool decodeCalculatedValue(std::span<const uint8_t> wrapped, DataType resultType, Value& out) {
  if (wrapped.size() < format::kCalculatedDataOffset) return false;
  const uint32_t length =
      loadLittleEndian<uint32_t>(wrapped.data() + format::kCalculatedLengthOffset);
  if (length > wrapped.size() - format::kCalculatedDataOffset) return false;
  const auto data = wrapped.subspan(format::kCalculatedDataOffset, length);
  const bool text = resultType == DataType::Text || resultType == DataType::Memo;
  if (data.empty() && !text) {
    out = std::monostate{};
    return true;
  }
  // Fixed-size results must fill their type exactly.
  auto fits = [&](size_t size) { return data.size() == size; };
  if (const FixedKind kind = fixedKindOf(resultType); isFixedNumber(kind)) {
    if (!fits(static_cast<size_t>(format::fixedSizeOfType(static_cast<uint8_t>(resultType)))))
      return false;
    readFixedNumber(kind, data.data(), out);
    return true;
  }
  switch (resultType) {
    case DataType::Boolean:
      if (!fits(1)) return false;
      out = data[0] != 0;
      return true;
    case DataType::Guid:
      if (!fits(format::kGuidLength)) return false;
      out = readGuid(data.data());
      return true;
    case DataType::Numeric: return readCalculatedDecimal(data, out);
    case DataType::Text:
    case DataType::Memo: {
      std::string decoded;
      decodeJet4Text(data, decoded);
      out = std::move(decoded);
      return true;
    }
    default: return false;
  }
}

}  // namespace jet
