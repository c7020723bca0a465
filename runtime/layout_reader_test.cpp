/*
 * Drives LayoutReader with fake component classes. Each fake appends its settings, bindings and
 * post-load steps to gLog, and checks that it is marked loading while it is being set up. The
 * tests cover a full layout end to end, renaming through the Name setting, the exact message for
 * each kind of damage, every truncation and single-byte damage, and exceptions that are not
 * LayoutError. After each failing read, the tests also check that no flag stays set and no
 * post-load step ran.
 */
#include "runtime/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf.h"

namespace {

using runtime::LayoutError;
using runtime::LayoutReader;
using runtime::LayoutValue;
using runtime::TComponent;

// Shared by all fakes. It is cleared in SetUp and before each damaged case.
std::vector<std::string> gLog;

// "0 0111": the loading flags of the root, then of its components in order.
std::string loadingFlags(const TComponent& root) {
  // The root's flag, a space, then one digit per owned component in order.
  std::string flags = root.loading() ? "1 " : "0 ";
  for (const TComponent* component : root.components()) flags += component->loading() ? '1' : '0';
  return flags;
}

const TComponent& rootOf(const TComponent& component) {
  // The components in these tests are owned directly by the root, so a component's owner is the
  // root, and a component without an owner is the root itself.
  return component.owner() != nullptr ? *component.owner() : component;
}

class FakeComponent : public TComponent {
 public:
  using TComponent::TComponent;
  // Logging the flags of the whole layout shows that each flag is cleared just before its own
  // loaded() runs and not earlier.
  void loaded() override { gLog.push_back("loaded " + name() + " " + loadingFlags(rootOf(*this))); }

 protected:
  void record(std::string_view property, const std::string& text) {
    // Fails the test if a setting reaches a component that is not marked loading.
    EXPECT_TRUE(loading()) << name() << " is set up without being marked loading";
    gLog.push_back(name() + "." + std::string(property) + "=" + text);
  }
};

class FakeForm : public FakeComponent {
 public:
  FakeForm() : FakeComponent(nullptr) {}
  std::string_view className() const override { return "TFakeForm"; }
  void setProperty(std::string_view property, const LayoutValue& value,
                   LayoutReader& reader) override {
    if (property == "Left") return record(property, std::to_string(value.asInteger()));
    if (property == "Caption" || property == "Font.Name") return record(property, value.asString());
    // Other properties go to the base class. The damaged cases show it rejecting Colour as an
    // unknown property, and the rename test shows it handling Name.
    TComponent::setProperty(property, value, reader);
  }
  runtime::NotifyEvent findMethod(std::string_view name) override {
    if (!base::equalsIgnoringCase(name, "Button1Click") &&
        !base::equalsIgnoringCase(name, "Button2Click")) {
      // An empty handler makes reader.method fail with "has no method".
      return {};
    }
    // The handler records its own name and the sender, so the test can tell that each button got
    // the right one.
    return [this, handler = std::string(name)](TComponent* sender) {
      clicks.push_back(handler + " from " + sender->name());
    };
  }
  std::vector<std::string> clicks;
};

class FakeButton : public FakeComponent {
 public:
  using FakeComponent::FakeComponent;
  std::string_view className() const override { return "TFakeButton"; }
  void setProperty(std::string_view property, const LayoutValue& value,
                   LayoutReader& reader) override {
    if (property == "Caption") return record(property, value.asString());
    if (property == "Default") return record(property, value.asBoolean() ? "True" : "False");
    if (property == "OnClick") {
      // The method is looked up before anything is logged, so a missing method leaves no entry.
      onClick = reader.method(value);
      return record(property, value.asIdentifier());
    }
    TComponent::setProperty(property, value, reader);
  }
  runtime::NotifyEvent onClick;
};

class FakeConnection : public FakeComponent {
 public:
  using FakeComponent::FakeComponent;
  std::string_view className() const override { return "TFakeConnection"; }
};

class FakeQuery : public FakeComponent {
 public:
  using FakeComponent::FakeComponent;
  std::string_view className() const override { return "TFakeQuery"; }
  void setProperty(std::string_view property, const LayoutValue& value,
                   LayoutReader& reader) override {
    if (property == "Connection") {
      // The bind runs only after the whole layout has been read. It throws for a target of the
      // wrong class, and the reader then prefixes that message with the place of the setting.
      reader.resolveLater(value, [this](TComponent& target) {
        connection = dynamic_cast<FakeConnection*>(&target);
        if (connection == nullptr) throw LayoutError(target.name() + " is not a connection");
        gLog.push_back("bind " + name() + ".Connection to " + target.name());
      });
      return record(property, "later");
    }
    if (property == "SQL.Strings") {
      std::string joined;
      // A separator follows each line, so two lines "a" and "b" give "a|b|".
      for (const std::string& line : value.asStringList()) joined += line + "|";
      return record(property, joined);
    }
    TComponent::setProperty(property, value, reader);
  }
  FakeConnection* connection = nullptr;
};

class LayoutReaderTest : public ::testing::Test {
 protected:
  runtime::ClassRegistry classes;

  void SetUp() override {
    gLog.clear();
    // FakeForm is not registered, because the root is passed to read. The class lookup ignores
    // case, as "tfakequery" in kLayout shows.
    classes.add("TFakeButton", [](TComponent* owner) { return new FakeButton(owner); });
    classes.add("TFakeConnection", [](TComponent* owner) { return new FakeConnection(owner); });
    classes.add("TFakeQuery", [](TComponent* owner) { return new FakeQuery(owner); });
  }

  static std::vector<std::string> componentNames(const TComponent& root) {
    std::vector<std::string> names;
    for (const TComponent* component : root.components()) {
      // Nested objects such as Button2 are also owned directly by the root.
      EXPECT_EQ(component->owner(), &root);
      names.push_back(component->name());
    }
    return names;
  }
};

// Exercises a comment line, a negative integer, a doubled quote, a dotted property, keywords and
// classes in other cases, true in lower case, a two-line string list, a setting after a nested
// object, and a reference to a component declared later.
constexpr std::string_view kLayout = R"(# A form with everything the reader handles.
object Form1: TFakeForm
  Left = -5
  Caption = 'It''s Form1'
  Font.Name = 'MS Sans Serif'
  object Button1: TFakeButton
    Caption = 'Button1'
    OnClick = Button1Click
    Default = true
  end
  OBJECT ADOQuery1: tfakequery
    Connection = ADOConnection1
    SQL.Strings = (
      'select sum(人数) as 人口总数'
      'from 人口表')
  End
  object Panel1: TFakeButton
    object Button2: TFakeButton
      OnClick = Button2Click
    end
    Caption = 'after the nested object'
  end
  object ADOConnection1: TFakeConnection
  end
end
)";

TEST_F(LayoutReaderTest, CreatesAppliesResolvesThenRunsPostLoadStepsInOrder) {
  FakeForm form;
  LayoutReader::read(form, kLayout, classes);

  EXPECT_EQ(form.name(), "Form1");
  // The root owns every component in creation order, so Button2 sits between Panel1 and
  // ADOConnection1.
  EXPECT_EQ(componentNames(form), (std::vector<std::string>{"Button1", "ADOQuery1", "Panel1",
                                                            "Button2", "ADOConnection1"}));
  // Settings appear in the order they were read. Panel1's Caption comes after Button2's settings
  // because it follows the nested object.
  const std::vector<std::string> expected = {
      "Form1.Left=-5",
      "Form1.Caption=It's Form1",
      "Form1.Font.Name=MS Sans Serif",
      "Button1.Caption=Button1",
      "Button1.OnClick=Button1Click",
      "Button1.Default=True",
      "ADOQuery1.Connection=later",
      "ADOQuery1.SQL.Strings=select sum(人数) as 人口总数|from 人口表|",
      "Button2.OnClick=Button2Click",
      "Panel1.Caption=after the nested object",
      // References once every component exists, even one read later.
      "bind ADOQuery1.Connection to ADOConnection1",
      // The root first, each flag cleared just before its own post-load step.
      "loaded Form1 0 11111",
      "loaded Button1 0 01111",
      "loaded ADOQuery1 0 00111",
      "loaded Panel1 0 00011",
      "loaded Button2 0 00001",
      "loaded ADOConnection1 0 00000",
  };
  EXPECT_EQ(gLog, expected);

  auto* query = dynamic_cast<FakeQuery*>(form.findComponent("ADOQuery1"));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->connection, form.findComponent("ADOConnection1"));

  auto* button1 = dynamic_cast<FakeButton*>(form.findComponent("Button1"));
  auto* button2 = dynamic_cast<FakeButton*>(form.findComponent("Button2"));
  ASSERT_TRUE(button1 && button1->onClick && button2 && button2->onClick);
  button1->onClick(button1);
  button2->onClick(button2);
  EXPECT_EQ(form.clicks,
            (std::vector<std::string>{"Button1Click from Button1", "Button2Click from Button2"}));
}

// "Name = Renamed" replaces the header name. In the second layout, "Name = a" clashes with
// component A, which differs only in case, so the read fails.
TEST_F(LayoutReaderTest, NameSettingRenamesButRefusesADuplicate) {
  FakeForm form;
  LayoutReader::read(
      form, "object Form1: TFakeForm\n object A: TFakeButton\n  Name = Renamed\n end\nend\n",
      classes);
  EXPECT_EQ(componentNames(form), (std::vector<std::string>{"Renamed"}));

  FakeForm other;
  EXPECT_THROW(LayoutReader::read(other,
                                  "object Form1: TFakeForm\n object A: TFakeButton\n end\n"
                                  " object B: TFakeButton\n  Name = a\n end\nend\n",
                                  classes),
               LayoutError);
}

struct DamagedLayout {
  const char* fault;
  std::string text;
  std::string message;
};

TEST_F(LayoutReaderTest, DamagedLayoutFailsNamingPlacePropertyAndLine) {
  const std::string head = "object Form1: TFakeForm\n  object Button1: TFakeButton\n";  // lines 1-2
  const std::string tail = "  end\nend\n";
  // Each case gives a fault, a text and the exact expected message. The expected messages pin down
  // both the place prefix and each line number.
  const DamagedLayout cases[] = {
      {"empty text", "", "line 1: expected 'object', found the end of the text"},
      {"root class mismatch", "object Form1: TOtherForm\nend\n",
       "line 1: the root object Form1 is of class TOtherForm, expected TFakeForm"},
      {"unknown class", "object Form1: TFakeForm\n  Left = 1\n  object Grid1: TGrid\n  end\nend\n",
       "Form1.Grid1, line 3: class TGrid not found"},
      {"unknown property", head + "    Colour = clRed\n" + tail,
       "Form1.Button1.Colour, line 3: unknown property Colour of Button1 (TFakeButton)"},
      {"bad value", head + "    Caption = 12\n" + tail,
       "Form1.Button1.Caption, line 3: expected a string, found an integer"},
      {"bad boolean", head + "    Default = Yes\n" + tail,
       "Form1.Button1.Default, line 3: expected True or False, found Yes"},
      {"missing method", head + "    OnClick = Button9Click\n" + tail,
       "Form1.Button1.OnClick, line 3: Form1 (TFakeForm) has no method Button9Click"},
      {"unresolved reference",
       "object Form1: TFakeForm\n  object ADOQuery1: TFakeQuery\n\n    Connection = "
       "ADOConnection9\n" +
           tail,
       "Form1.ADOQuery1.Connection, line 4: no component named ADOConnection9"},
      {"reference of the wrong class",
       head + "  end\n  object ADOQuery1: TFakeQuery\n    Connection = Button1\n" + tail,
       "Form1.ADOQuery1.Connection, line 5: Button1 is not a connection"},
      {"duplicate component name", head + "  end\n  object button1: TFakeButton\n" + tail,
       "Form1.button1, line 4: a component named button1 already exists"},
      {"missing '='", head + "    Caption 'x'\n" + tail,
       "Form1.Button1.Caption, line 3: expected '=', found the string 'x'"},
      {"missing value", head + "    Caption =\n" + tail,
       "Form1.Button1.Caption, line 4: expected a value, found end"},
      {"unterminated string", head + "    Caption = 'Button1\n" + tail,
       "Form1.Button1.Caption, line 3: unterminated string"},
      {"number out of range", "object Form1: TFakeForm\n  Left = 99999999999999999999\nend\n",
       "Form1.Left, line 2: number 99999999999999999999 out of range"},
      {"malformed number", "object Form1: TFakeForm\n  Left = 12px\nend\n",
       "Form1.Left, line 2: malformed number starting '12'"},
      {"stray character", "object Form1: TFakeForm\n  Left = @\nend\n",
       "Form1.Left, line 2: unexpected character '@'"},
      {"non-string in a list",
       "object Form1: TFakeForm\n  object Q: TFakeQuery\n    SQL.Strings = (\n      'a' 12)\n" +
           tail,
       "Form1.Q.SQL.Strings, line 4: expected a string or ')' in the list, found the number 12"},
      {"missing end", head + "    Caption = 'x'\n  end\n", "Form1, line 5: 'end' missing"},
      {"text after the last end", head + tail + "object\n",
       "line 5: unexpected object after the last 'end'"},
      {"missing class", "object Form1 TFakeForm\nend\n",
       "line 1: expected ':' after Form1, found TFakeForm"},
      {"dotted component name", "object Form1: TFakeForm\n  object A.B: TFakeButton\n" + tail,
       "Form1, line 2: expected a component name, found A.B"},
  };
  for (const auto& damaged : cases) {
    gLog.clear();
    FakeForm form;
    // Each case uses a fresh form, so earlier components cannot affect the duplicate checks.
    try {
      LayoutReader::read(form, damaged.text, classes);
      ADD_FAILURE() << damaged.fault << ": read without failure";
    } catch (const LayoutError& error) {
      EXPECT_EQ(error.message(), damaged.message) << damaged.fault;
    }
    // What was created belongs to the form and dies with it; nothing is left loading and
    // no post-load step ran on a damaged layout.
    EXPECT_EQ(loadingFlags(form).find('1'), std::string::npos) << damaged.fault;
    // rfind with position 0 only matches when an entry starts with "loaded".
    for (const std::string& entry : gLog) EXPECT_NE(entry.rfind("loaded", 0), 0u) << damaged.fault;
  }
}

TEST_F(LayoutReaderTest, EveryTruncationFailsAndNoDamageCrashes) {
  const std::string full(kLayout);
  // complete is the index just past the root's final "end". Every prefix shorter than that leaves
  // an object open or a token unfinished, so every such read must throw.
  const size_t complete = full.rfind("end") + 3;
  for (size_t cut = 0; cut < complete; ++cut) {
    FakeForm form;
    EXPECT_THROW(LayoutReader::read(form, full.substr(0, cut), classes), LayoutError)
        << "cut at " << cut;
  }
  // A damaged byte anywhere either still reads or fails as a damaged layout, never worse.
  for (size_t at = 0; at < full.size(); ++at) {
    // Each byte in turn is replaced by a few characters that are significant to the tokenizer. Any
    // exception other than LayoutError escapes the try and fails the test.
    for (const char replacement : {'\0', '\'', '(', ')', '=', '#', '\n', 'x', '\xE4'}) {
      std::string damaged = full;
      damaged[at] = replacement;
      FakeForm form;
      try {
        LayoutReader::read(form, damaged, classes);
      } catch (const LayoutError&) {
      }
    }
  }
}

// A failure other than a damaged layout keeps its own kind and message.
class ExplodingComponent : public TComponent {
 public:
  using TComponent::TComponent;
  std::string_view className() const override { return "TExploding"; }
  void setProperty(std::string_view, const LayoutValue&, LayoutReader&) override {
    // Not a LayoutError, so applySetting rethrows it without a place prefix.
    throw std::runtime_error("provider cannot be created");
  }
};

TEST_F(LayoutReaderTest, OtherFailuresPassThroughUnchanged) {
  classes.add("TExploding", [](TComponent* owner) { return new ExplodingComponent(owner); });
  FakeForm form;
  try {
    LayoutReader::read(
        form, "object Form1: TFakeForm\n  object X: TExploding\n    Active = True\n  end\nend\n",
        classes);
    FAIL() << "read without failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "provider cannot be created");
  }
  // X was created before its setting threw, so it stays owned by the form.
  EXPECT_EQ(componentNames(form), (std::vector<std::string>{"X"}));
  // The catch-all in read cleared X's flag even for this foreign exception.
  EXPECT_FALSE(form.components().front()->loading());
}

}  // namespace
