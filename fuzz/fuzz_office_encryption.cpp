// Reads arbitrary bytes as the header page of an encrypted Access 2007+ file (the encryption
// header at 0x299, binary or XML) with a password, and decrypts a page if it opens. Any
// outcome but a jet::Error or a clean decryption is a bug.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/error.h"
#include "jet/crypto/office_encryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs are the bytes from 0x299 on; the rest of page 0 does not matter here.
  std::vector<uint8_t> page(4096);
  for (size_t i = 0; i < size && 0x299 + i < page.size(); ++i) page[0x299 + i] = data[i];
  try {
    const auto codec =
        jet::openOfficeEncryption(page, 0x12345678, base::SecretText("password"), "fuzz.accdb");
    std::vector<uint8_t> bytes(4096, 0xA5);
    codec->decode(1, bytes);
  } catch (const jet::Error&) {
  }
  return 0;
}
