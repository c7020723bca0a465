#pragma once
// The text of a data-access failure, decided in one place:
//   1. the layer's description, with full stops, blanks and control characters removed
//      from its end again and again;
//   2. if nothing remains, the system's message for the code (trimmed the same way);
//   3. failing that, "OLE error %.8x" with the code in lower-case hexadecimal.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dataaccess {

// The system's message for a code, UTF-8, or empty text when it has none. On Windows the
// program's entry point chooses one based on FormatMessageW; where none is chosen (an empty
// function: tests, other systems) a small table of the common codes answers.
using SystemMessageLookup = std::function<std::string(uint32_t code)>;
std::string builtInSystemMessage(uint32_t code);

// Removes trailing full stops, blanks and control characters.
std::string_view trimDescription(std::string_view description);

std::string errorText(std::string_view description, uint32_t code,
                      const SystemMessageLookup& systemMessages);

}  // namespace dataaccess
