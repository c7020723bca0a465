#pragma once
// Failures of the data-access layer. Each carries its text (see error_text.h) and a
// 32-bit HRESULT-like code (see error_codes.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "dataaccess/error_text.h"

namespace dataaccess {

// A failing call on a connection, command or record set. Its message is the error text,
// which takes the system's message for the code only when the description is empty.
class Error : public base::Failure {
 public:
  Error(std::string_view description, uint32_t code,
        const SystemMessageLookup& systemMessages = {});
  uint32_t code() const noexcept { return code_; }
  const char* kind() const noexcept override { return "EOleException"; }

 private:
  uint32_t code_;
};

// A layer object could not be created at all (the layer is not set up).
class CreationError : public base::Failure {
 public:
  CreationError();
  uint32_t code() const noexcept { return code_; }
  const char* kind() const noexcept override { return "EOleSysError"; }

 private:
  uint32_t code_;
};

// What a provider throws to report a failure with a code of its own choosing. The layer
// turns it, and every engine failure, into an Error.
class ProviderFailure : public base::Failure {
 public:
  ProviderFailure(uint32_t code, const std::string& description)
      : base::Failure(description), code_(code) {}
  uint32_t code() const noexcept { return code_; }

 private:
  uint32_t code_;
};

// Call inside a catch block: rethrows the exception in flight as an Error with the code
// that fits it (engine failures keep their message as the description).
[[noreturn]] void rethrowAsError(const SystemMessageLookup& systemMessages);

// Runs `call`, turning any failure it raises into an Error.
template <typename Call>
decltype(auto) translateFailures(const SystemMessageLookup& systemMessages, Call&& call) {
  try {
    return call();
  } catch (...) {
    rethrowAsError(systemMessages);
  }
}

}  // namespace dataaccess
