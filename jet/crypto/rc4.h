#pragma once
// RC4, used by Jet both to mask part of the header page and to encode whole pages of a
// database that has a database key.

#include <cstddef>
#include <cstdint>
#include <span>

namespace jet {

// XORs data in place with the RC4 keystream of key.
void rc4Apply(std::span<const uint8_t> key, std::span<uint8_t> data);

}  // namespace jet
