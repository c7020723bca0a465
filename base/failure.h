#pragma once
// Every failure of the program is an exception that carries a message (UTF-8).
// Each kind is a class of its own; kind() is the name the start-up error box shows.

#include <stdexcept>
#include <string>

namespace base {

class Failure : public std::runtime_error {
 public:
  // Out of line on purpose: the constructor records the code address it was called from,
  // which the start-up error box shows as the place of failure.
  explicit Failure(const std::string& message);
  // The kind's name, shown by the start-up error box ("Exception <kind> in module ...").
  virtual const char* kind() const noexcept { return "Failure"; }
  const char* message() const noexcept { return what(); }
  // The code address that raised the failure (within the caller of the constructor).
  const void* origin() const noexcept { return origin_; }

 private:
  const void* origin_;
};

// Declares a failure kind: a class derived from Parent whose kind() is its own name.
#define BASE_FAILURE_KIND(Name, Parent)                          \
  class Name : public Parent {                                   \
    using ParentKind = Parent; /* also for qualified parents */  \
                                                                 \
   public:                                                       \
    using ParentKind::ParentKind;                                \
    const char* kind() const noexcept override { return #Name; } \
  }

}  // namespace base
