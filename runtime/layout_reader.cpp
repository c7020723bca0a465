/*
 * read creates the reader, runs the parser, then resolves deferred component references. If either
 * step throws, every loading flag is cleared and the exception is rethrown unchanged. Post-load
 * steps run only after both steps succeed. While parsing runs, setters call resolveLater and
 * method, which use path_ and property_ to record or report where they are.
 */
#include <algorithm>

#include "base/utf.h"
#include "runtime/layout.h"
#include "runtime/layout_parser.h"

namespace runtime {

void LayoutReader::read(TComponent& root, std::string_view text, const ClassRegistry& classes) {
  LayoutReader reader(root, classes);
  try {
    LayoutParser(reader, text).parse();
    reader.resolveReferences();
  } catch (...) {
    // Components created before the failure stay owned by the root. Only their flags are cleared
    // here.
    reader.endLoading();
    throw;
  }
  reader.runLoaded();
}

std::string LayoutReader::currentObjectPath() const {
  std::string path;
  for (const std::string& part : path_) {
    if (!path.empty()) path += '.';
    path += part;
  }
  return path;
}

std::string LayoutReader::place(int line) const {
  std::string where = currentObjectPath();
  if (!property_.empty()) where += (where.empty() ? "" : ".") + property_;
  if (!where.empty()) where += ", ";
  return where + "line " + std::to_string(line) + ": ";
}

void LayoutReader::resolveLater(const LayoutValue& componentName,
                                std::function<void(TComponent&)> bind) {
  // The place is captured now, because path_ and property_ have moved on by the time the fixups
  // run.
  std::string where = currentObjectPath();
  if (!property_.empty()) where += "." + property_;
  fixups_.push_back(
      {componentName.asIdentifier(), componentName.sourceLine, std::move(where), std::move(bind)});
}

NotifyEvent LayoutReader::method(const LayoutValue& methodName) {
  const std::string& name = methodName.asIdentifier();
  NotifyEvent handler = root_.findMethod(name);
  if (!handler) {
    throw LayoutError(root_.name() + " (" + std::string(root_.className()) + ") has no method " +
                      name);
  }
  return handler;
}

void LayoutReader::resolveReferences() {
  for (Fixup& fixup : fixups_) {
    const std::string place = fixup.where + ", line " + std::to_string(fixup.sourceLine) + ": ";
    // The root itself is matched by name without regard to case. Any other name is looked up among
    // the root's components, including ones read after the reference.
    TComponent* target = base::equalsIgnoringCase(fixup.name, root_.name())
                             ? &root_
                             : root_.findComponent(fixup.name);
    if (target == nullptr) throw LayoutError(place + "no component named " + fixup.name);
    try {
      fixup.bind(*target);
    } catch (const LayoutError& error) {
      throw LayoutError(place + error.message());
    }
  }
  fixups_.clear();
}

void LayoutReader::runLoaded() {
  try {
    root_.loading_ = false;
    root_.loaded();
    const auto& owned = root_.components();
    for (TComponent* component : created_) {
      // A post-load step may have destroyed a component read before it.
      if (std::find(owned.begin(), owned.end(), component) == owned.end()) continue;
      component->loading_ = false;
      component->loaded();
    }
  } catch (...) {
    // If a post-load step throws, the flags of components not yet reached are cleared before the
    // exception leaves.
    endLoading();
    throw;
  }
}

void LayoutReader::endLoading() {
  root_.loading_ = false;
  const auto& owned = root_.components();
  for (TComponent* component : created_) {
    if (std::find(owned.begin(), owned.end(), component) != owned.end())
      component->loading_ = false;
  }
}

}  // namespace runtime
