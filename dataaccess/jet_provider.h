#pragma once
// "Microsoft.Jet.OLEDB.4.0": our own engine. Opens the file named by "Data Source"
// read-only (sharing read and write with other programs) and runs text commands with
// the sql evaluator.

#include <cstdint>
#include <functional>

#include "dataaccess/provider.h"

namespace dataaccess {

inline constexpr const char* kJetProviderName = "Microsoft.Jet.OLEDB.4.0";

class JetProvider : public Provider {
 public:
  // The code page of Jet 3 text; on Windows the system's ANSI code page.
  using CodePageSource = std::function<uint32_t()>;
  JetProvider();
  explicit JetProvider(CodePageSource jet3CodePage) : jet3CodePage_(std::move(jet3CodePage)) {}

  std::unique_ptr<Session> open(const OpenRequest& request) override;

 private:
  CodePageSource jet3CodePage_;
};

}  // namespace dataaccess
