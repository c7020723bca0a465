#pragma once
// Components and owners: an owner destroys the components it owns, newest first.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace runtime {

struct LayoutValue;
class LayoutReader;

// A damaged stored layout: unknown class or property, bad value, unresolved reference.
BASE_FAILURE_KIND(LayoutError, base::Failure);

using NotifyEvent = std::function<void(class TComponent* sender)>;

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  virtual std::string_view className() const = 0;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  TComponent* owner() const { return owner_; }
  // Owned components in creation order.
  const std::vector<TComponent*>& components() const { return components_; }
  // An owned component by name (without regard to case), or nullptr.
  TComponent* findComponent(std::string_view name) const;

  // True while the stored layout is being read, until just before loaded() runs.
  bool loading() const { return loading_; }

  // Applies one stored setting. The default knows only Name; an unknown property throws
  // LayoutError naming the component and the property.
  virtual void setProperty(std::string_view property, const LayoutValue& value, LayoutReader& reader);

  // The post-load step, run once every component was read and references were resolved.
  virtual void loaded() {}

  // The root of a layout publishes its event handlers by name (e.g. "Button1Click").
  virtual NotifyEvent findMethod(std::string_view /*name*/) { return {}; }

 private:
  friend class LayoutReader;
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
  bool loading_ = false;
};

// Creates components by class name, as the stored layout names them.
class ClassRegistry {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  static ClassRegistry& instance();
  void add(std::string className, Factory factory);
  bool contains(std::string_view className) const;
  // Throws LayoutError for an unknown class. The new component is owned by owner.
  TComponent* create(std::string_view className, TComponent* owner) const;

 private:
  std::vector<std::pair<std::string, Factory>> factories_;
};

// The one routine that shows a failure handed over outside a window message (e.g. by a
// post-load step). The application installs it; until then failures are rethrown.
using ExceptionHandler = std::function<void(const std::exception&)>;
void setExceptionHandler(ExceptionHandler handler);
void handleException(const std::exception& failure);

}  // namespace runtime
