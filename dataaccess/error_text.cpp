#include "dataaccess/error_text.h"

#include "base/hex_text.h"
#include "dataaccess/error_codes.h"

namespace dataaccess {

std::string builtInSystemMessage(uint32_t code) {
  switch (code) {
    case codes::kUnspecified: return "Unspecified error";
    case codes::kOutOfMemory:
      return "Not enough memory resources are available to complete this operation";
    case codes::kInvalidArgument: return "The parameter is incorrect";
    case codes::kClassNotRegistered: return "Class not registered";
    case codes::kFileNotFound: return "The system cannot find the file specified";
    case codes::kAccessDenied: return "Access is denied";
    default: return {};
  }
}

namespace {

bool isTrimmed(unsigned char c) { return c == '.' || c == ' ' || c < 0x20 || c == 0x7F; }

}  // namespace

std::string_view trimDescription(std::string_view description) {
  while (!description.empty() && isTrimmed(static_cast<unsigned char>(description.back()))) {
    description.remove_suffix(1);
  }
  return description;
}

std::string errorText(std::string_view description, uint32_t code,
                      const SystemMessageLookup& systemMessages) {
  if (const auto trimmed = trimDescription(description); !trimmed.empty())
    return std::string(trimmed);
  const std::string fromSystem = systemMessages ? systemMessages(code) : builtInSystemMessage(code);
  if (const auto trimmed = trimDescription(fromSystem); !trimmed.empty())
    return std::string(trimmed);
  return "OLE error " + base::lowerHex(code, 8);
}

}  // namespace dataaccess
