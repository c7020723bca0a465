#pragma once
// Our own engine, under the names of the Jet and ACE providers. Opens the file named by
// "Data Source" read-only (sharing read and write with other programs), with the password
// of "Jet OLEDB:Database Password" when the file has one, and runs text commands with the
// sql evaluator.

#include <cstdint>
#include <functional>

#include "dataaccess/provider.h"

namespace dataaccess {

inline constexpr const char* kJetProviderName = "Microsoft.Jet.OLEDB.4.0";
// The providers of Access 2007 and later, which read every format the Jet one reads.
inline constexpr const char* kAceProviderNames[] = {"Microsoft.ACE.OLEDB.12.0",
                                                    "Microsoft.ACE.OLEDB.16.0"};
inline constexpr const char* kDatabasePasswordKey = "Jet OLEDB:Database Password";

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
