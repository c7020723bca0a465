#pragma once
// The stored layout: a text format of our own describing a root component and the
// components it owns, with their settings in the order they are applied.
//
//   object Form1: TForm1
//     Left = 422
//     Caption = 'Form1'
//     Font.Name = 'MS Sans Serif'
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//     object ADOQuery1: TADOQuery
//       Connection = ADOConnection1
//       SQL.Strings = (
//         'select sum(人数) as 人口总数 from 人口表')
//     end
//   end
//
// Values: integers (optionally negative), strings in single quotes (UTF-8, '' for a quote),
// identifiers (True/False, enumeration names, component and method names), and lists of
// strings in parentheses. '#' starts a comment line.
//
// Names are letters, digits and '_', not starting with a digit; property names may join
// several with '.'. The keywords object and end, class names, True and False are matched
// without regard to case. A string ends on the line it starts on. Every component of the
// layout, nested or not, is owned by the root; names must differ among them.
//
// A damaged layout fails the read with LayoutError; its message starts with the place:
//   "Form1.Button1.Caption, line 5: expected a string, found an integer"
// (object path, then the property when a setting is at fault, then the line).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/component.h"

namespace runtime {

struct LayoutValue {
  enum class Kind { Integer, String, Identifier, StringList };
  Kind kind = Kind::Integer;
  int64_t integer = 0;
  std::string text;                // String or Identifier
  std::vector<std::string> lines;  // StringList
  int sourceLine = 0;              // for messages

  // Typed access; each throws LayoutError naming what was expected.
  int64_t asInteger() const;
  const std::string& asString() const;
  const std::string& asIdentifier() const;
  bool asBoolean() const;  // the identifiers True and False
  const std::vector<std::string>& asStringList() const;
};

class LayoutReader {
 public:
  // Reads `text` into `root`, which must already exist and whose className() must match the
  // root object's class. Creates the owned components in order through `classes`,
  // applies each setting as read, resolves references, then runs loaded(): root first,
  // then each component in creation order.
  // Every component is marked loading() from its creation until just before its loaded().
  // On failure the components already created stay owned by root (and die with it), and
  // none is left marked loading.
  static void read(TComponent& root, std::string_view text, const ClassRegistry& classes);

  // During setProperty: resolve a component name after the whole layout was read.
  // An unknown name fails the read with LayoutError.
  void resolveLater(const LayoutValue& componentName, std::function<void(TComponent&)> bind);
  // During setProperty: the root's event handler of that name; LayoutError if it has none.
  NotifyEvent method(const LayoutValue& methodName);
  // For messages: "Form1.Button1".
  std::string currentObjectPath() const;

 private:
  LayoutReader(TComponent& root, const ClassRegistry& classes) : root_(root), classes_(classes) {}
  // "Form1.Button1.Caption, line 5: " for the setting being applied, if any.
  std::string place(int line) const;
  void resolveReferences();
  void runLoaded();
  void endLoading();

  TComponent& root_;
  const ClassRegistry& classes_;
  std::vector<std::string> path_;
  std::string property_;              // the setting being applied, for messages
  std::vector<TComponent*> created_;  // in creation order, the root not included
  struct Fixup {
    std::string name;
    int sourceLine;
    std::string where;
    std::function<void(TComponent&)> bind;
  };
  std::vector<Fixup> fixups_;
  friend class LayoutParser;
};

}  // namespace runtime
