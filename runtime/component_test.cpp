#include "runtime/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runtime::TComponent;

// Records its name in `log` when destroyed, after the components it owns.
class Recorder : public TComponent {
 public:
  Recorder(TComponent* owner, std::string name, std::vector<std::string>* log)
      : TComponent(owner), log_(log) {
    setName(std::move(name));
  }
  ~Recorder() override {
    destroyComponents();
    if (log_ != nullptr) log_->push_back(name());
  }
  std::string_view className() const override { return "TRecorder"; }

 private:
  std::vector<std::string>* log_;
};

TEST(Component, OwnerDestroysOwnedComponentsNewestFirst) {
  std::vector<std::string> log;
  {
    Recorder root(nullptr, "Root", &log);
    new Recorder(&root, "First", &log);
    auto* second = new Recorder(&root, "Second", &log);
    new Recorder(second, "Grandchild", &log);
    new Recorder(&root, "Third", &log);
    EXPECT_EQ(root.components().size(), 3u);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Third", "Grandchild", "Second", "First", "Root"}));
}

TEST(Component, ComponentDestroyedOnItsOwnLeavesItsOwnersList) {
  std::vector<std::string> log;
  Recorder root(nullptr, "Root", &log);
  auto* first = new Recorder(&root, "First", &log);
  auto* middle = new Recorder(&root, "Middle", &log);
  auto* last = new Recorder(&root, "Last", &log);
  delete middle;
  EXPECT_EQ(root.components(), (std::vector<TComponent*>{first, last}));
  EXPECT_EQ(root.findComponent("Middle"), nullptr);
  delete first;
  EXPECT_EQ(root.components(), (std::vector<TComponent*>{last}));
}

class ThrowingComponent : public TComponent {
 public:
  explicit ThrowingComponent(TComponent* owner) : TComponent(owner) {
    throw std::runtime_error("no");
  }
  std::string_view className() const override { return "TThrowing"; }
};

TEST(Component, ConstructorThatThrowsLeavesNoDanglingEntry) {
  Recorder root(nullptr, "Root", nullptr);
  EXPECT_THROW(new ThrowingComponent(&root), std::runtime_error);
  EXPECT_TRUE(root.components().empty());
}

TEST(Component, FindComponentIgnoresCase) {
  Recorder root(nullptr, "Root", nullptr);
  auto* button = new Recorder(&root, "Button1", nullptr);
  auto* query = new Recorder(&root, "ADOQuery1", nullptr);
  new Recorder(&root, "", nullptr);
  EXPECT_EQ(root.findComponent("BUTTON1"), button);
  EXPECT_EQ(root.findComponent("adoquery1"), query);
  EXPECT_EQ(root.findComponent("Button"), nullptr);
  EXPECT_EQ(root.findComponent(""), nullptr);
}

TEST(ClassRegistry, CreatesOwnedComponentsByNameAndNamesUnknownClasses) {
  runtime::ClassRegistry registry;
  registry.add("TRecorder", [](TComponent* owner) { return new Recorder(owner, "", nullptr); });
  Recorder root(nullptr, "Root", nullptr);
  TComponent* made = registry.create("trecorder", &root);
  EXPECT_EQ(made->owner(), &root);
  EXPECT_EQ(root.components(), (std::vector<TComponent*>{made}));
  EXPECT_TRUE(registry.contains("TRECORDER"));
  try {
    registry.create("TMissing", &root);
    FAIL() << "an unknown class was created";
  } catch (const runtime::LayoutError& error) {
    EXPECT_STREQ(error.message(), "class TMissing not found");
  }
  registry.add("TOrphan", [](TComponent*) { return new Recorder(nullptr, "", nullptr); });
  EXPECT_THROW(registry.create("TOrphan", &root), runtime::LayoutError);  // and no leak
}

TEST(ExceptionHandler, TheHandlerReceivesTheFailure) {
  std::string seen;
  const runtime::ExceptionHandler handler = [&](const std::exception& failure) {
    seen = failure.what();
  };
  try {
    throw runtime::LayoutError("handed over");
  } catch (const std::exception& failure) {
    runtime::handleException(handler, failure);
  }
  EXPECT_EQ(seen, "handed over");
}

BASE_FAILURE_KIND(SpecialFailure, base::Failure);

TEST(ExceptionHandler, WithoutHandlerTheFailureGoesOnWithItsOwnType) {
  const runtime::ExceptionHandler none;
  try {
    try {
      throw SpecialFailure("lost connection");
    } catch (const std::exception& failure) {
      runtime::handleException(none, failure);
    }
    FAIL() << "handleException returned without a handler";
  } catch (const SpecialFailure& failure) {
    EXPECT_STREQ(failure.message(), "lost connection");
  }
  // Outside the catch block the type cannot be kept, the message is.
  const SpecialFailure detached("detached");
  try {
    runtime::handleException(none, detached);
    FAIL() << "handleException returned without a handler";
  } catch (const base::Failure& failure) {
    EXPECT_STREQ(failure.message(), "detached");
  }
}

}  // namespace
