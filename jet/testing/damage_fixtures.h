#pragma once
// Small database files for the damage tests, built in memory: a Jet 3 file from pages given
// as hex (our writer writes only Jet 4), and the encoding of every page under a database key.

#include <cstdint>
#include <vector>

namespace jet::testing {

// A Jet 3 file of 7 pages with one user table, Table1 (ID Long, Name Text, Notes Memo):
//   1, "short",           "hi"           (the memo inside the row)
//   2, 252 times "A",     "hello world"  (a row past 256 bytes: a jump table; the memo in one LVAL row)
//   3, NULL,              "hello world"  (the memo in a chain of two LVAL rows)
std::vector<uint8_t> jet3File();

// The file as it is stored with the database key `key`: the key set in the header and every
// page but the header encoded with it. Jet 3 and Jet 4.
std::vector<uint8_t> encodedWithKey(std::vector<uint8_t> file, uint32_t key);

}  // namespace jet::testing
