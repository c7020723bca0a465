#include "jet/testing/damage_fixtures.h"

#include <cstring>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "jet/format.h"
#include "jet/crypto/rc4.h"

namespace jet::testing {

namespace {

// Bytes written as hex pairs ("4A 65"), a pair with a count ("41*252": 252 bytes 0x41), or
// text in single quotes ('Table1').
std::vector<uint8_t> bytesOf(std::string_view text) {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
    } else if (text[at] == '\'') {
      const size_t end = text.find('\'', at + 1);
      if (end == std::string_view::npos)
        throw std::invalid_argument("unclosed quote in " + std::string(text));
      bytes.insert(bytes.end(), text.begin() + at + 1, text.begin() + end);
      at = end + 1;
    } else {
      size_t used = 0;
      const auto byte =
          static_cast<uint8_t>(std::stoul(std::string(text.substr(at, 2)), &used, 16));
      if (used != 2) throw std::invalid_argument("bad hex at " + std::string(text.substr(at)));
      at += 2;
      size_t count = 1;
      if (at < text.size() && text[at] == '*') {
        count = std::stoul(std::string(text.substr(at + 1)), &used);
        at += 1 + used;
      }
      bytes.insert(bytes.end(), count, byte);
    }
  }
  return bytes;
}

struct Piece {
  size_t at;
  std::string_view bytes;
};

// A Jet 3 page: zeros with the pieces written in.
std::vector<uint8_t> jet3Page(std::initializer_list<Piece> pieces) {
  std::vector<uint8_t> page(format::kJet3PageSize, 0);
  for (const Piece& piece : pieces) {
    const std::vector<uint8_t> bytes = bytesOf(piece.bytes);
    if (piece.at + bytes.size() > page.size())
      throw std::invalid_argument("piece past the page end");
    std::memcpy(page.data() + piece.at, bytes.data(), bytes.size());
  }
  return page;
}

std::span<uint8_t> maskedRun(std::vector<uint8_t>& file) {
  const bool jet3 = file.at(format::kVersionOffset) == format::kVersionJet3;
  return std::span(file).subspan(
      format::kMaskedRunOffset, jet3 ? format::kJet3MaskedRunLength : format::kJet4MaskedRunLength);
}

void put32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> jet3File() {
  // Rows are packed from the page end backwards; a data page lists their offsets after the
  // row count. Pointers are (page << 8) | row. Column descriptors read:
  // type | number | variable index | 6 unused | precision scale flags | fixed offset | length.
  const std::vector<uint8_t> pages[] = {
      // 0: the header, its masked run still plain: code page 1252, no key, no password.
      jet3Page({{0x00, "00 01 00 00 'Standard Jet DB' 00"},
                {format::kVersionOffset, "00"},
                {format::kCodePageOffset, "E4 04"}}),
      // 1: the usage maps (inline: type 0, first page 0, then one bit per page).
      jet3Page({{0x000, "01 01 E6 07 00 00 00 00 02 00 FA 07 F4 07"},
                {0x7F4, "00 00 00 00 00 20"},    // row 1, Table1: page 5
                {0x7FA, "00 00 00 00 00 08"}}),  // row 0, the catalogue: page 3
      // 2: the catalogue's definition: MSysObjects (Id, Name, Type, Flags), 1 row, map in 1/0.
      jet3Page({{0, "02 01 00 00 00 00 00 00"},
                {12, "01 00 00 00"},              // rows
                {20, "53"},                       // table type: system
                {21, "04 00 01 00 04 00"},        // column limit, variable columns, columns
                {27, "00 00 00 00 00 00 00 00"},  // indexes, real indexes
                {35, "00 01 00 00"},              // used pages: page 1, row 0
                {43, "04  00 00  00 00  00*6  00 00 01  00 00  04 00"},
                {61, "0A  01 00  00 00  00*6  00 00 00  00 00  FF 00"},
                {79, "03  02 00  00 00  00*6  00 00 01  04 00  02 00"},
                {97, "04  03 00  00 00  00*6  00 00 01  06 00  04 00"},
                {115, "02 'Id'  04 'Name'  04 'Type'  05 'Flags'"}}),
      // 3: the catalogue's row: Table1, a local table (type 1) defined on page 4.
      jet3Page({{0, "01 01 DF 07 02 00 00 00 01 00 EB 07"},
                {0x7EB, "04  04 00 00 00  01 00  00 00 00 00  'Table1'  11 0B  01 0F"}}),
      // 4: Table1's definition: ID (Long), Name (Text), Notes (Memo), 3 rows, map in 1/1.
      jet3Page({{0, "02 01 00 00 00 00 00 00"},
                {12, "03 00 00 00"},
                {20, "4E"},  // table type: user
                {21, "03 00 02 00 03 00"},
                {27, "00 00 00 00 00 00 00 00"},
                {35, "01 01 00 00"},  // used pages: page 1, row 1
                {43, "04  00 00  00 00  00*6  00 00 01  00 00  04 00"},
                {61, "0A  01 00  00 00  00*6  00 00 00  00 00  FF 00"},
                {79, "0C  02 00  01 00  00*6  00 00 00  00 00  00 00"},
                {97, "02 'ID'  04 'Name'  05 'Notes'"}}),
      // 5: Table1's rows. A Jet 3 row: column count, fixed data, variable data, then from the
      // end backwards: null mask, variable count, jump table (one entry per 256 bytes of the
      // row: the first variable column past that boundary), the variable offsets (low bytes),
      // the end of the data. A memo: length (top bits: 80 inline, 40 one LVAL row, 00 a
      // chain), LVAL pointer, 4 unused.
      jet3Page(
          {{0, "01 01 AA 06 04 00 00 00 03 00 E3 07 D0 06 BA 06"},
           {0x6BA, "03  03 00 00 00  0B 00 00 00  02 06 00 00  00 00 00 00  11 05 05  02 05"},
           {0x6D0,
            "03  02 00 00 00  41*252  0B 00 00 40  00 06 00 00  00 00 00 00  0D 01 05  01  02 07"},
           {0x7E3,
            "03  01 00 00 00  'short'  02 00 00 80  00 00 00 00  00 00 00 00  'hi'  18 0A 05  02 "
            "07"}}),
      // 6: long values: row 0 whole, rows 2 -> 1 a chain (each piece: next pointer, data).
      jet3Page({{0, "01 01 D2 07 'LVAL' 03 00 F5 07 EC 07 E2 07"},
                {0x7E2, "01 06 00 00 'hello '"},
                {0x7EC, "00 00 00 00 'world'"},
                {0x7F5, "'hello world'"}}),
  };
  std::vector<uint8_t> file;
  for (const auto& page : pages) file.insert(file.end(), page.begin(), page.end());
  rc4Apply(format::kHeaderRc4Key, maskedRun(file));
  return file;
}

std::vector<uint8_t> encodedWithKey(std::vector<uint8_t> file, uint32_t key) {
  const std::span<uint8_t> run = maskedRun(file);
  rc4Apply(format::kHeaderRc4Key, run);
  put32(file, format::kDatabaseKeyOffset, key);
  rc4Apply(format::kHeaderRc4Key, run);
  const size_t pageSize = file.at(format::kVersionOffset) == format::kVersionJet3
                              ? format::kJet3PageSize
                              : format::kJet4PageSize;
  for (size_t page = 1; page < file.size() / pageSize; ++page) {
    uint8_t pageKey[4];
    put32(pageKey, 0, key ^ static_cast<uint32_t>(page));
    rc4Apply(pageKey, std::span(file).subspan(page * pageSize, pageSize));
  }
  return file;
}

}  // namespace jet::testing
