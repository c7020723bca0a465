#pragma once

#include "base/failure.h"

namespace mdbtool {

// A mistake in what the user gave mdbtool: its options or the input of `make`.
class ToolError : public base::Failure {
 public:
  using Failure::Failure;
  const char* kind() const noexcept override { return "ToolError"; }
};

}  // namespace mdbtool
