#pragma once
// Components and owners: an owner destroys the components it owns, newest first.
//
// A component created with an owner is allocated with new and belongs to that owner, which
// deletes it. Deleting an owned component earlier is allowed: it leaves its owner's list.
// Owned components die in ~TComponent, after the owner's derived destructors have run; a
// derived owner that needs them gone earlier calls destroyComponents() in its destructor.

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
  // With an owner, the new component joins the end of the owner's components().
  explicit TComponent(TComponent* owner);
  // Destroys the owned components (newest first), then leaves the owner's list.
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

  // Applies one stored setting. The default knows only Name (matched without regard to case;
  // a name another component of the same owner already has is refused); an unknown property
  // throws LayoutError naming the component and the property. The layout reader adds the
  // object path and the line to any LayoutError thrown from here.
  virtual void setProperty(std::string_view property, const LayoutValue& value,
                           LayoutReader& reader);

  // The post-load step, run once every component was read and references were resolved.
  virtual void loaded() {}

  // The root of a layout publishes its event handlers by name (e.g. "Button1Click");
  // an empty function means there is no such handler.
  virtual NotifyEvent findMethod(std::string_view /*name*/) { return {}; }

 protected:
  // Deletes every owned component, newest first. Safe to call more than once.
  void destroyComponents();

 private:
  friend class LayoutReader;
  friend class LayoutParser;
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
  bool loading_ = false;
};

// Creates components by class name, as the stored layout names them. Class names are
// matched without regard to case. The program builds one at start-up; a test builds its own.
class ClassRegistry {
 public:
  // A factory returns `new T(owner)`: the component it makes must be owned by `owner`. It
  // hands the new component whatever the process gave the registry's builder.
  using Factory = std::function<TComponent*(TComponent* owner)>;
  ClassRegistry() = default;
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;
  // Adding a class name again replaces its factory.
  void add(std::string className, Factory factory);
  bool contains(std::string_view className) const;
  // Throws LayoutError for an unknown class (naming it), or when the factory makes nothing
  // or a component not owned by owner. The new component is owned by owner.
  TComponent* create(std::string_view className, TComponent* owner) const;

 private:
  std::vector<std::pair<std::string, Factory>> factories_;
};

// The one routine that shows a failure handed over outside a window message (e.g. by a
// post-load step). The program's entry point chooses it (the handled-error box); an empty
// one lets failures go on.
using ExceptionHandler = std::function<void(const std::exception&)>;
// Hands `failure` to `handler` and returns when the handler does (a failure the handler
// throws passes on to the caller). Call it from the catch block of `failure`.
// With an empty handler, the failure goes on as if it had never been caught: the exception
// being handled is rethrown with its own type. Called outside that catch block, it throws a
// base::Failure carrying the same message instead (the type cannot be copied).
void handleException(const ExceptionHandler& handler, const std::exception& failure);

}  // namespace runtime
