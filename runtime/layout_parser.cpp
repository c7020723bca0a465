/*
 * Turns the token stream into components and settings. parse checks the root header against the
 * root that already exists, then loops over 'object' headers, settings and 'end' against objects_,
 * a stack of open objects, until the root's own 'end' empties it. Each nested header creates a
 * component owned by the root, marks it loading and pushes it. Each setting is parsed into a
 * LayoutValue and handed at once to the innermost open object. The reader's path_ and property_
 * follow the stack and the current setting, so every LayoutError can begin with its place.
 */
#include "runtime/layout_parser.h"

#include "base/utf.h"

namespace runtime {

void LayoutParser::fail(int line, const std::string& what) const {
  throw LayoutError(reader_.place(line) + what);
}

LayoutToken LayoutParser::nextToken() {
  LayoutToken token = tokens_.next();
  // A tokenizer fault becomes a LayoutError that carries the tokenizer's text, so callers only
  // ever receive valid tokens.
  if (token.kind == LayoutToken::Kind::Invalid) fail(token.line, token.text);
  return token;
}

void LayoutParser::parse() {
  const LayoutToken first = nextToken();
  if (!first.isKeyword("object")) fail(first.line, "expected 'object', found " + first.describe());
  const Header root = readHeader();
  TComponent& rootComponent = reader_.root_;
  // Class names are compared without regard to case, as the format requires.
  if (!base::equalsIgnoringCase(root.className, rootComponent.className())) {
    fail(root.line, "the root object " + root.name + " is of class " + root.className +
                        ", expected " + std::string(rootComponent.className()));
  }
  // The root takes its name from the layout. It is marked loading before any of its settings are
  // applied.
  rootComponent.setName(root.name);
  rootComponent.loading_ = true;
  reader_.path_.push_back(root.name);
  // The root sits at the bottom of the stack, so the loop ends exactly when the root's 'end' is
  // read.
  objects_.push_back(&rootComponent);

  while (!objects_.empty()) {
    const LayoutToken token = nextToken();
    // Popping path_ together with objects_ keeps messages naming the object that is still open.
    if (token.isKeyword("end")) {
      objects_.pop_back();
      reader_.path_.pop_back();
    } else if (token.isKeyword("object")) {
      createComponent(readHeader());
    } else if (token.kind == LayoutToken::Kind::Identifier) {
      applySetting(token);
    } else if (token.kind == LayoutToken::Kind::EndOfText) {
      fail(token.line, "'end' missing");
    } else {
      fail(token.line, "expected a setting, 'object' or 'end', found " + token.describe());
    }
  }
  // Only blanks and comment lines may follow the root's 'end'.
  const LayoutToken rest = nextToken();
  if (rest.kind != LayoutToken::Kind::EndOfText) {
    fail(rest.line, "unexpected " + rest.describe() + " after the last 'end'");
  }
}

LayoutParser::Header LayoutParser::readHeader() {
  Header header;
  const LayoutToken name = nextToken();
  header.line = name.line;
  // Dotted identifiers are valid tokens for property names, but a component name or a class name
  // must be one part, so "A.B" is refused here.
  if (name.kind != LayoutToken::Kind::Identifier || name.text.find('.') != std::string::npos) {
    fail(name.line, "expected a component name, found " + name.describe());
  }
  const LayoutToken colon = nextToken();
  if (!colon.isSymbol(':'))
    fail(colon.line, "expected ':' after " + name.text + ", found " + colon.describe());
  const LayoutToken className = nextToken();
  if (className.kind != LayoutToken::Kind::Identifier ||
      className.text.find('.') != std::string::npos) {
    fail(className.line, "expected the class of " + name.text + ", found " + className.describe());
  }
  header.name = name.text;
  header.className = className.text;
  return header;
}

void LayoutParser::createComponent(const Header& header) {
  TComponent& root = reader_.root_;
  reader_.path_.push_back(header.name);
  if (root.findComponent(header.name) != nullptr) {
    fail(header.line, "a component named " + header.name + " already exists");
  }
  TComponent* component = nullptr;
  try {
    // The new component is created with the root as its owner. If a later step fails, the
    // component dies with the root. A LayoutError from the registry, such as "class TGrid not
    // found", gets the place prefix. Other exceptions pass through unchanged.
    component = reader_.classes_.create(header.className, &root);
  } catch (const LayoutError& error) {
    fail(header.line, error.message());
  }
  // Marked at once, so that settings see a component being loaded.
  component->loading_ = true;
  component->setName(header.name);
  // created_ fixes the order in which post-load steps run later.
  reader_.created_.push_back(component);
  objects_.push_back(component);
}

void LayoutParser::applySetting(const LayoutToken& property) {
  // property_ is set before '=' and the value are read, so faults in those also name the property,
  // for example "expected '=', found the string 'x'".
  reader_.property_ = property.text;
  const LayoutToken equals = nextToken();
  if (!equals.isSymbol('=')) fail(equals.line, "expected '=', found " + equals.describe());
  const LayoutValue value = readValue();
  try {
    // A setting goes to the innermost open object. A setting after a nested object's 'end'
    // therefore reaches the outer object again.
    objects_.back()->setProperty(property.text, value, reader_);
  } catch (const LayoutError& error) {
    // The line is where the value began. For a string list, that is the line of its '('.
    fail(value.sourceLine, error.message());
  }
  reader_.property_.clear();
}

LayoutValue LayoutParser::readValue() {
  const LayoutToken token = nextToken();
  LayoutValue value;
  value.sourceLine = token.line;
  switch (token.kind) {
    case LayoutToken::Kind::Integer:
      value.kind = LayoutValue::Kind::Integer;
      value.integer = token.integer;
      return value;
    case LayoutToken::Kind::String:
      value.kind = LayoutValue::Kind::String;
      value.text = token.text;
      return value;
    case LayoutToken::Kind::Identifier:
      // A value left out before the next line's keyword reads better as missing.
      if (token.isKeyword("end") || token.isKeyword("object")) break;
      value.kind = LayoutValue::Kind::Identifier;
      value.text = token.text;
      return value;
    default: break;
  }
  // A list may span lines and may be empty. "()" gives no lines.
  if (!token.isSymbol('(')) fail(token.line, "expected a value, found " + token.describe());
  value.kind = LayoutValue::Kind::StringList;
  for (;;) {
    LayoutToken item = nextToken();
    if (item.isSymbol(')')) return value;
    if (item.kind != LayoutToken::Kind::String) {
      fail(item.line, "expected a string or ')' in the list, found " + item.describe());
    }
    value.lines.push_back(std::move(item.text));
  }
}

}  // namespace runtime
