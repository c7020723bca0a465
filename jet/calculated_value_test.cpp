// The stored results of calculated columns: the wrapper around the bytes, and the encodings
// that differ from a plain column's (Boolean as a byte, Decimal in the Windows layout).

#include "jet/calculated_value.h"

#include <gtest/gtest.h>

#include <vector>

namespace jet {
namespace {

// 16 zero bytes, the data's length, the data, three zero bytes: as Access stores a result.
std::vector<uint8_t> wrapped(std::vector<uint8_t> data) {
  std::vector<uint8_t> bytes(16, 0);
  const auto length = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  bytes.insert(bytes.end(), 3, 0);
  return bytes;
}

TEST(CalculatedValueTest, DecodesEachResultType) {
  const struct {
    DataType type;
    std::vector<uint8_t> data;
    Value expected;
  } cases[] = {
      {DataType::Boolean, {0xFF}, true},
      {DataType::Boolean, {0x00}, false},
      {DataType::Long, {0x0C, 0, 0, 0}, int64_t{12}},
      {DataType::Integer, {0xFE, 0xFF}, int64_t{-2}},
      {DataType::BigInt, {1, 0, 0, 0, 0, 0, 0, 0x80}, int64_t{INT64_MIN + 1}},
      {DataType::Currency, {0x10, 0x27, 0, 0, 0, 0, 0, 0}, Currency{10000}},
      {DataType::Double, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, 1.5},
      {DataType::DateTime, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, DateTime{1.5}},
      // Compressed text although no flag says so.
      {DataType::Text, {0xFF, 0xFE, 'W', 'a', 'y', 'n', 'e'}, std::string("Wayne")},
      {DataType::Memo, {'O', 0, 'K', 0}, std::string("OK")},
      // Scale 3, negative; magnitude 2^64 + 5 as a high word 1 and a low word 5.
      {DataType::Numeric,
       {0, 0, 3, 0x80, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0},
       Decimal{(static_cast<unsigned __int128>(1) << 64) + 5, 3, true}},
      // No data: NULL for every type but text, which is empty.
      {DataType::Long, {}, Value{}},
      {DataType::Text, {}, std::string()},
  };
  for (const auto& c : cases) {
    Value out;
    ASSERT_TRUE(decodeCalculatedValue(wrapped(c.data), c.type, out)) << static_cast<int>(c.type);
    EXPECT_EQ(out, c.expected) << static_cast<int>(c.type);
  }
}

TEST(CalculatedValueTest, RefusesWhatIsNoWrapperOrDoesNotFitItsType) {
  std::vector<uint8_t> overlong = wrapped({1, 2, 3, 4});
  overlong[16] = 200;  // a length past the bytes
  const struct {
    std::vector<uint8_t> bytes;
    DataType type;
  } cases[] = {
      {std::vector<uint8_t>(19, 0), DataType::Long},  // shorter than the wrapper's header
      {overlong, DataType::Long},
      {wrapped({1, 2, 3}), DataType::Long},
      {wrapped({1}), DataType::Double},
      {wrapped({0, 0, 29, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       DataType::Numeric},                     // scale > 28
      {wrapped({1, 2, 3, 4}), DataType::Ole},  // not a result type
  };
  for (const auto& c : cases) {
    Value out;
    EXPECT_FALSE(decodeCalculatedValue(c.bytes, c.type, out)) << static_cast<int>(c.type);
  }
}

}  // namespace
}  // namespace jet
