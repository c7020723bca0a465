#pragma once
// GUIDs as text, both ways: "{00112233-4455-6677-8899-AABBCCDDEEFF}".

#include <optional>
#include <string>
#include <string_view>

#include "values/value.h"

namespace jet {

// Upper-case hexadecimal in braces.
std::string guidText(const Guid& value);

// The GUID of that text form (hex digits in either case); empty for any other text.
std::optional<Guid> guidFromText(std::string_view text);

}  // namespace jet
