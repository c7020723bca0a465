// Memory while a complex column is read: one row's values at a time, however many rows the
// hidden table has. A crafted file makes that show: each row's saved version points at the
// same long memo, so the file stays small while every row's value is long.
//
// This test program counts the bytes it has allocated (operator new is replaced below), so
// it is a program of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "jet/database.h"
#include "jet/writer/writer.h"

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};
// Each block starts with its size, kept in a header of the alignment operator new promises.
constexpr size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* allocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  const size_t live = liveBytes += size;
  size_t peak = peakBytes;
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  liveBytes -= *static_cast<size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept { release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { release(pointer); }
void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, size_t) noexcept { release(pointer); }

namespace jet {
namespace {

constexpr size_t kMemoLength = 256 << 10;

// A table of `rows` rows whose version history holds one saved text each, all pointing at
// one stored memo of kMemoLength characters.
std::vector<uint8_t> historyFile(int rows) {
  Writer writer(FileFormat::Ace12);
  writer.storeEqualLongValuesOnce();
  ColumnDefinition notes{"Notes", DataType::Complex};
  notes.complexKind = ComplexValue::Kind::VersionHistory;
  WriterTable& table = writer.addTable("T", {{"Id", DataType::Long}, notes});
  const std::string memo(kMemoLength, 'm');
  for (int i = 0; i < rows; ++i) {
    table.addRow({int64_t{i}, ComplexValue{ComplexValue::Kind::VersionHistory,
                                           {{memo, DateTime{45000.0 + i}}}}});
  }
  return writer.bytes();
}

// The most bytes held at once while every row of the table is read, above what was held
// before, and the number of rows whose one saved text was read whole.
std::pair<size_t, int> peakWhileReading(const std::vector<uint8_t>& bytes) {
  const auto table = Database::openBytes(bytes)->openTable("T");
  auto cursor = table->scan({1});
  peakBytes = liveBytes.load();
  const size_t before = liveBytes;
  int whole = 0;
  while (cursor->next()) {
    const auto& value = std::get<ComplexValue>(cursor->value(0));
    whole += value.entries.size() == 1 &&
             std::get<std::string>(value.entries[0].value).size() == kMemoLength;
  }
  return {peakBytes - before, whole};
}

TEST(ComplexColumnMemoryTest, OneRowsValuesAtATime) {
  const auto [peakFew, readFew] = peakWhileReading(historyFile(8));
  const auto [peakMany, readMany] = peakWhileReading(historyFile(64));
  EXPECT_EQ(readFew, 8);
  EXPECT_EQ(readMany, 64);
  // A few copies of one row's value (the long value read, its text, the row's value), and
  // the same for 8 rows as for 64: nothing grows with the rows but their 12-byte places.
  EXPECT_LT(peakMany, 6 * kMemoLength);
  EXPECT_LT(peakMany, peakFew + 64 * 64);
}

}  // namespace
}  // namespace jet
