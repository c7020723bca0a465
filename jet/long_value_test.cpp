// Chains of long-value pieces as a hostile file may lay them out: loops, long runs of empty
// pieces, pieces past the claimed length. Pieces are put on LVAL pages appended to a file made
// by our writer.

#include "jet/long_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jet/file/byte_source.h"
#include "jet/database_file.h"
#include "jet/error.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

constexpr size_t kPage = 4096;
constexpr size_t kRowsPerPage = 255;

void put16(uint8_t* at, size_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void put32(uint8_t* at, uint32_t value) {
  put16(at, value & 0xFFFF);
  put16(at + 2, value >> 16);
}

struct Piece {
  int next;  // index of the next piece, or -1 for the end of the chain
  std::string data;
};

// A writer-made file followed by LVAL pages holding the pieces in order, 255 to a page.
class Chain {
 public:
  explicit Chain(const std::vector<Piece>& pieces) {
    Writer writer;
    writer.addTable("t", {{"m", DataType::Memo}});
    bytes_ = writer.bytes();
    firstPage_ = static_cast<uint32_t>(bytes_.size() / kPage);
    for (size_t start = 0; start < pieces.size(); start += kRowsPerPage) {
      const size_t end = std::min(pieces.size(), start + kRowsPerPage);
      const size_t at = bytes_.size();
      bytes_.resize(at + kPage);
      uint8_t* page = bytes_.data() + at;
      page[0] = 0x01;  // a data page
      page[1] = 0x01;
      put32(page + 4, 0x4C41564C);  // owned by "LVAL"
      put16(page + 12, end - start);
      size_t rowStart = kPage;
      for (size_t i = start; i < end; ++i) {
        const Piece& piece = pieces[i];
        rowStart -= 4 + piece.data.size();
        put32(page + rowStart, piece.next < 0 ? 0 : pointerTo(static_cast<size_t>(piece.next)));
        std::memcpy(page + rowStart + 4, piece.data.data(), piece.data.size());
        put16(page + 14 + 2 * (i - start), rowStart);
      }
    }
  }

  uint32_t pointerTo(size_t piece) const {
    return (firstPage_ + static_cast<uint32_t>(piece / kRowsPerPage)) << 8 |
           static_cast<uint32_t>(piece % kRowsPerPage);
  }

  // The value whose row field claims `length` bytes in a chain starting at the first piece.
  std::string read(uint32_t length) const {
    const auto file = DatabaseFile::open(memorySource(bytes_, "chain.mdb"), {});
    LongValueReader reader(*file);
    uint8_t field[12] = {};
    put32(field, length);  // kind 0: a chain
    put32(field + 4, pointerTo(0));
    Bytes out;
    reader.read(field, Place{"page", 9}, out);
    return std::string(out.begin(), out.end());
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t firstPage_ = 0;
};

// n empty pieces, each pointing to the one after it; the last points to piece `last`.
std::vector<Piece> emptyPieces(size_t n, int last) {
  std::vector<Piece> pieces;
  for (size_t i = 0; i + 1 < n; ++i) pieces.push_back({static_cast<int>(i + 1), ""});
  pieces.push_back({last, ""});
  return pieces;
}

TEST(LongValueChainTest, SoundChainsReadToTheClaimedLength) {
  EXPECT_EQ(Chain({{1, "abc"}, {2, "def"}, {-1, "g"}}).read(7), "abcdefg");
  // The claimed length ends the walk: what the last piece points to is never looked at.
  EXPECT_EQ(Chain({{1, "abc"}, {0, "def"}}).read(5), "abcde");
}

TEST(LongValueChainTest, LoopsAndEndlessChainsAreDamage) {
  const struct {
    const char* what;
    std::vector<Piece> pieces;
    const char* damage;
  } cases[] = {
      {"a piece that points to itself", {{0, ""}}, "long value chain loops back to page"},
      {"a loop that carries data", {{1, "ab"}, {0, "cd"}}, "long value chain loops back to page"},
      {"a loop behind a tail", emptyPieces(10, 5), "long value chain loops back to page"},
      {"a long loop behind a long tail, over pages", emptyPieces(1000, 300),
       "long value chain loops back to page"},
      {"a thousand empty pieces", emptyPieces(1000, -1),
       "long value chain ends after 0 of 50 bytes"},
  };
  for (const auto& c : cases) {
    try {
      const std::string value = Chain(c.pieces).read(50);
      ADD_FAILURE() << c.what << ": read " << value.size() << " bytes";
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), ErrorCode::Corrupt) << c.what;
      EXPECT_NE(std::string(error.what()).find(c.damage), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace jet
