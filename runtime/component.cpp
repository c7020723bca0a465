#include "runtime/component.h"

#include <algorithm>
#include <exception>

#include "base/utf.h"
#include "runtime/layout.h"

namespace runtime {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  destroyComponents();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    // Owners destroy newest first, so the search from the back ends at once.
    const auto self = std::find(siblings.rbegin(), siblings.rend(), this);
    if (self != siblings.rend()) siblings.erase(std::next(self).base());
  }
}

void TComponent::destroyComponents() {
  // Each destructor takes its component out of components_, so the newest is always last.
  while (!components_.empty()) delete components_.back();
}

TComponent* TComponent::findComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (base::equalsIgnoringCase(component->name(), name)) return component;
  }
  return nullptr;
}

void TComponent::setProperty(std::string_view property, const LayoutValue& value, LayoutReader&) {
  if (base::equalsIgnoringCase(property, "Name")) {
    const std::string& newName = value.asIdentifier();
    if (owner_ != nullptr) {
      const TComponent* holder = owner_->findComponent(newName);
      if (holder != nullptr && holder != this) {
        throw LayoutError("a component named " + newName + " already exists");
      }
    }
    setName(newName);
    return;
  }
  throw LayoutError("unknown property " + std::string(property) + " of " + name_ + " (" +
                    std::string(className()) + ")");
}

void ClassRegistry::add(std::string className, Factory factory) {
  for (auto& [name, existing] : factories_) {
    if (base::equalsIgnoringCase(name, className)) {
      existing = std::move(factory);
      return;
    }
  }
  factories_.emplace_back(std::move(className), std::move(factory));
}

bool ClassRegistry::contains(std::string_view className) const {
  for (const auto& entry : factories_) {
    if (base::equalsIgnoringCase(entry.first, className)) return true;
  }
  return false;
}

TComponent* ClassRegistry::create(std::string_view className, TComponent* owner) const {
  for (const auto& [name, factory] : factories_) {
    if (!base::equalsIgnoringCase(name, className)) continue;
    TComponent* created = factory(owner);
    if (created == nullptr) {
      throw LayoutError("class " + std::string(className) + " made no component");
    }
    if (created->owner() != owner) {
      // Nobody else would free a component without owner.
      if (created->owner() == nullptr) delete created;
      throw LayoutError("class " + std::string(className) + " made a component of another owner");
    }
    return created;
  }
  throw LayoutError("class " + std::string(className) + " not found");
}

void handleException(const ExceptionHandler& handler, const std::exception& failure) {
  if (handler) {
    handler(failure);
    return;
  }
  if (const std::exception_ptr active = std::current_exception()) {
    try {
      std::rethrow_exception(active);
    } catch (const std::exception& caught) {
      if (&caught == &failure) throw;
    } catch (...) {
    }
  }
  throw base::Failure(failure.what());
}

}  // namespace runtime
