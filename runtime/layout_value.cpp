#include "base/utf.h"
#include "runtime/layout.h"

namespace runtime {

namespace {

const char* describe(LayoutValue::Kind kind) {
  switch (kind) {
    case LayoutValue::Kind::Integer: return "an integer";
    case LayoutValue::Kind::String: return "a string";
    case LayoutValue::Kind::Identifier: return "an identifier";
    case LayoutValue::Kind::StringList: return "a list of strings";
  }
  return "an unknown value";
}

void expect(const LayoutValue& value, LayoutValue::Kind wanted) {
  if (value.kind != wanted) {
    throw LayoutError(std::string("expected ") + describe(wanted) + ", found " +
                      describe(value.kind));
  }
}

}  // namespace

int64_t LayoutValue::asInteger() const {
  expect(*this, Kind::Integer);
  return integer;
}

const std::string& LayoutValue::asString() const {
  expect(*this, Kind::String);
  return text;
}

const std::string& LayoutValue::asIdentifier() const {
  expect(*this, Kind::Identifier);
  return text;
}

bool LayoutValue::asBoolean() const {
  if (kind == Kind::Identifier) {
    if (base::equalsIgnoringCase(text, "True")) return true;
    if (base::equalsIgnoringCase(text, "False")) return false;
  }
  throw LayoutError(std::string("expected True or False, found ") +
                    (kind == Kind::Identifier ? text : describe(kind)));
}

const std::vector<std::string>& LayoutValue::asStringList() const {
  expect(*this, Kind::StringList);
  return lines;
}

}  // namespace runtime
