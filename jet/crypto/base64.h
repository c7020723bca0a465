#pragma once
// Base64 (RFC 4648, with padding) as the agile encryption descriptor writes its binary values.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace jet {

// nullopt for anything that is not base64; white space is skipped.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

}  // namespace jet
