#include "base/utf.h"
#include "dataaccess/jet_provider.h"
#include "dataaccess/provider.h"

namespace dataaccess {

void ProviderRegistry::add(std::string name, std::shared_ptr<Provider> provider) {
  for (auto& entry : providers_) {
    if (base::equalsIgnoringCase(entry.first, name)) {
      entry.second = std::move(provider);
      return;
    }
  }
  providers_.emplace_back(std::move(name), std::move(provider));
}

std::shared_ptr<Provider> ProviderRegistry::find(std::string_view name) const {
  for (const auto& entry : providers_) {
    if (base::equalsIgnoringCase(entry.first, name)) return entry.second;
  }
  return nullptr;
}

std::shared_ptr<ProviderRegistry> ProviderRegistry::standard() {
  auto registry = std::make_shared<ProviderRegistry>();
  const auto engine = std::make_shared<JetProvider>();
  registry->add(kJetProviderName, engine);
  for (const char* name : kAceProviderNames) registry->add(name, engine);
  return registry;
}

}  // namespace dataaccess
