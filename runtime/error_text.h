#pragma once
// The texts of the two error boxes.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace runtime {

// A failure's message: base::Failure::message() for our own failures, what() for any
// other std::exception.
std::string failureMessage(const std::exception& failure);

// A failure's kind name: base::Failure::kind() for our own failures; for any other
// std::exception the name of its type without namespaces (e.g. "bad_alloc").
std::string failureKindName(const std::exception& failure);

// The handled-error box: the message, with "." appended when the message is not empty and
// its last character has a greater code than '.' ("Table missing" -> "Table missing.";
// "Stop!", "x." and "x)" unchanged; any character beyond ASCII counts as greater).
std::string handledErrorText(std::string_view message);
std::string handledErrorText(const std::exception& failure);

// The start-up error box: "Exception <kind> in module <file> at <address>.\r\n<message><dot>\r\n"
// where <file> is what follows the last '\' of modulePath, <address> the code address
// relative to the module start in upper-case hexadecimal, eight digits (more only if the
// address needs them), and <dot> a "." when the message is not empty and does not end in
// '.'. The text is cut to at most kStartupErrorTextLimit UTF-16 code units (what the box
// counts), never inside a character.
constexpr size_t kStartupErrorTextLimit = 1023;
std::string startupErrorText(std::string_view kind, std::string_view modulePath,
                             std::uintptr_t relativeAddress, std::string_view message);

}  // namespace runtime
