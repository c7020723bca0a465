#include "jet/crypto/xml_element.h"

#include <algorithm>
#include <cstdint>

#include "base/utf.h"

namespace jet {

namespace {

// Deeper than any descriptor; it bounds the work and the stack of a hostile document.
constexpr size_t kMaximumDepth = 32;
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// XML's Char production.
bool isXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

std::string_view prefixOf(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? std::string_view{} : qualifiedName.substr(0, colon);
}
std::string_view localPartOf(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

struct RawAttribute {
  std::string_view qualifiedName;
  std::string value;
};

struct Binding {
  std::string_view prefix;  // empty: the default namespace
  std::string uri;
};

struct OpenElement {
  std::string_view qualifiedName;
  XmlElement element;
  size_t bindingsBefore;
};

// A reader over the whole text; each step returns false once the text is known to be
// malformed, with the first reason kept in error_.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  XmlDocument run() {
    XmlDocument document;
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
    if (checkCharacters() && prolog() && element(document) && epilogue()) return document;
    document.root.reset();
    document.error = error_;
    return document;
  }

 private:
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(pos_);
    return false;
  }
  bool at(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
  bool atEnd() const { return pos_ >= text_.size(); }
  void skipSpace() {
    while (!atEnd() && isSpace(text_[pos_])) ++pos_;
  }

  // Every character is valid UTF-8 and one XML allows.
  bool checkCharacters() {
    for (size_t i = pos_; i < text_.size();) {
      const size_t start = i;
      const char32_t c = base::nextCodePoint(text_, i);
      const bool replaced =
          c == 0xFFFD && text_.substr(start, kReplacementCharacter.size()) != kReplacementCharacter;
      if (replaced || !isXmlChar(c)) {
        pos_ = start;
        return fail("a byte that is no UTF-8 character XML allows");
      }
    }
    return true;
  }

  bool name(std::string_view& out) {
    const size_t start = pos_;
    if (atEnd() || !isNameStart(text_[pos_])) return fail("a name expected");
    while (!atEnd() && isNameChar(text_[pos_])) ++pos_;
    out = text_.substr(start, pos_ - start);
    // Namespaces allow at most one colon, with a name on either side of it.
    const size_t colon = out.find(':');
    if (colon != std::string_view::npos &&
        (colon == 0 || colon + 1 == out.size() || out.find(':', colon + 1) != out.npos ||
         !isNameStart(out[colon + 1]))) {
      pos_ = start;
      return fail("the name '" + std::string(out) + "' is not a qualified name");
    }
    return true;
  }

  bool comment() {  // at "<!--"
    pos_ += 4;
    const size_t end = text_.find("--", pos_);
    if (end == std::string_view::npos) return fail("an unterminated comment");
    pos_ = end;
    if (!at("-->")) return fail("\"--\" inside a comment");
    pos_ += 3;
    return true;
  }

  bool processingInstruction() {  // at "<?"
    pos_ += 2;
    std::string_view target;
    if (!name(target)) return false;
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return fail("an XML declaration that is not at the start");
    }
    if (!at("?>") && (atEnd() || !isSpace(text_[pos_])))
      return fail("a processing instruction's target runs on");
    const size_t end = text_.find("?>", pos_);
    if (end == std::string_view::npos) return fail("an unterminated processing instruction");
    pos_ = end + 2;
    return true;
  }

  // <?xml version="1.x" encoding="..." standalone="..."?>: only UTF-8 is read.
  bool xmlDeclaration() {
    pos_ += 5;
    std::vector<RawAttribute> pseudo;
    if (!attributes(pseudo, "?>")) return false;
    pos_ += 2;
    const auto find = [&](std::string_view name) -> const RawAttribute* {
      for (const RawAttribute& a : pseudo) {
        if (a.qualifiedName == name) return &a;
      }
      return nullptr;
    };
    const RawAttribute* version = find("version");
    if (version == nullptr || !version->value.starts_with("1."))
      return fail("an XML declaration without version 1.x");
    if (const RawAttribute* encoding = find("encoding")) {
      std::string lower = encoding->value;
      for (char& c : lower) c = static_cast<char>(c | ((c >= 'A' && c <= 'Z') ? 0x20 : 0));
      if (lower != "utf-8") return fail("the encoding " + encoding->value + ", not UTF-8");
    }
    return true;
  }

  // Comments, processing instructions and white space.
  bool misc() {
    while (true) {
      skipSpace();
      if (at("<!--")) {
        if (!comment()) return false;
      } else if (at("<?")) {
        if (!processingInstruction()) return false;
      } else {
        return true;
      }
    }
  }

  bool prolog() {
    if (at("<?xml") && pos_ + 5 < text_.size() && isSpace(text_[pos_ + 5])) {
      if (!xmlDeclaration()) return false;
    }
    if (!misc()) return false;
    if (at("<!DOCTYPE")) return fail("a document type declaration");
    return true;
  }

  bool epilogue() {
    if (!misc()) return false;
    if (!atEnd()) return fail("content after the root element");
    return true;
  }

  // One reference, at '&', appended to out as its character(s).
  bool reference(std::string& out) {
    const size_t start = pos_;
    size_t end = pos_ + 1;
    if (end < text_.size() && text_[end] == '#') ++end;
    while (end < text_.size() && isNameChar(text_[end])) ++end;
    if (end >= text_.size() || text_[end] != ';') return fail("a '&' that starts no reference");
    const std::string_view body = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    if (body.starts_with('#')) {
      const bool hex = body.size() > 1 && body[1] == 'x';
      const std::string_view digits = body.substr(hex ? 2 : 1);
      uint32_t code = 0;
      for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') {
          digit = c - '0';
        } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
          digit = (c | 0x20) - 'a' + 10;
        } else {
          digit = -1;
        }
        if (digit < 0 || code > 0x10FFFF) {
          code = 0x110000;  // not a number, or too large: refused below
          break;
        }
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      }
      if (digits.empty() || !isXmlChar(code)) {
        pos_ = start;
        return fail("the character reference &" + std::string(body) + "; to no XML character");
      }
      base::appendUtf8(out, code);
      return true;
    }
    static const std::pair<std::string_view, char> kPredefined[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kPredefined) {
      if (body == entity) {
        out += c;
        return true;
      }
    }
    pos_ = start;
    return fail("the undeclared entity &" + std::string(body) + ";");
  }

  // A quoted value with its references replaced and its white space normalised.
  bool attributeValue(std::string& out) {
    if (atEnd() || (text_[pos_] != '"' && text_[pos_] != '\''))
      return fail("an attribute value without quotes");
    const char quote = text_[pos_++];
    while (true) {
      if (atEnd()) return fail("an unterminated attribute value");
      const char c = text_[pos_];
      if (c == quote) {
        ++pos_;
        return true;
      }
      if (c == '<') return fail("a '<' inside an attribute value");
      if (c == '&') {
        if (!reference(out)) return false;
        continue;
      }
      // A line break "\r\n" is one character before it becomes a space.
      if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
      out += isSpace(c) ? ' ' : c;
      ++pos_;
    }
  }

  // Name="value" pairs up to the closing text ("/>", ">" or "?>"), which is left unread.
  bool attributes(std::vector<RawAttribute>& out, std::string_view close) {
    while (true) {
      const size_t before = pos_;
      skipSpace();
      if (at(close) || (close == ">" && at("/>"))) return true;
      if (atEnd()) return fail("an unterminated tag");
      if (pos_ == before) return fail("no space between attributes");
      RawAttribute attribute;
      if (!name(attribute.qualifiedName)) return false;
      skipSpace();
      if (!at("=")) return fail("an attribute without '='");
      ++pos_;
      skipSpace();
      if (!attributeValue(attribute.value)) return false;
      for (const RawAttribute& seen : out) {
        if (seen.qualifiedName == attribute.qualifiedName)
          return fail("duplicate attribute '" + std::string(attribute.qualifiedName) + "'");
      }
      out.push_back(std::move(attribute));
    }
  }

  const std::string* namespaceOf(std::string_view prefix) const {
    for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
      if (binding->prefix == prefix) return &binding->uri;
    }
    return nullptr;
  }

  // Takes the tag's namespace declarations into scope, then names the element and its other
  // attributes by namespace.
  bool resolveNames(std::string_view qualifiedName, std::vector<RawAttribute>& raw,
                    XmlElement& element) {
    for (RawAttribute& attribute : raw) {
      const std::string_view name = attribute.qualifiedName;
      if (name != "xmlns" && prefixOf(name) != "xmlns") continue;
      const std::string_view prefix = prefixOf(name).empty() ? "" : localPartOf(name);
      if (prefix == "xmlns" || (prefix == "xml") != (attribute.value == kXmlNamespace) ||
          attribute.value == kXmlnsNamespace || (!prefix.empty() && attribute.value.empty())) {
        return fail("the namespace declaration " + std::string(name) + "=\"" + attribute.value +
                    "\"");
      }
      bindings_.push_back({prefix, std::move(attribute.value)});
    }
    const std::string_view elementPrefix = prefixOf(qualifiedName);
    if (elementPrefix == "xmlns") return fail("an element named with the prefix xmlns");
    const std::string* uri = namespaceOf(elementPrefix);
    if (uri == nullptr && !elementPrefix.empty())
      return fail("the undeclared prefix '" + std::string(elementPrefix) + "'");
    if (uri != nullptr) element.namespaceUri = *uri;
    element.localName = localPartOf(qualifiedName);
    for (RawAttribute& attribute : raw) {
      const std::string_view name = attribute.qualifiedName;
      if (name == "xmlns" || prefixOf(name) == "xmlns") continue;
      XmlAttribute resolved{{}, std::string(localPartOf(name)), std::move(attribute.value)};
      if (const std::string_view prefix = prefixOf(name); !prefix.empty()) {
        const std::string* attributeUri = namespaceOf(prefix);
        if (attributeUri == nullptr)
          return fail("the undeclared prefix '" + std::string(prefix) + "'");
        resolved.namespaceUri = *attributeUri;
      }
      for (const XmlAttribute& seen : element.attributes) {
        if (seen.namespaceUri == resolved.namespaceUri && seen.localName == resolved.localName)
          return fail("duplicate attribute '" + std::string(name) + "'");
      }
      element.attributes.push_back(std::move(resolved));
    }
    return true;
  }

  // From a start tag's '<' on; an empty-element tag closes at once.
  bool startTag(std::vector<OpenElement>& open, XmlDocument& document) {
    ++pos_;
    std::string_view qualifiedName;
    if (!name(qualifiedName)) return false;
    std::vector<RawAttribute> raw;
    if (!attributes(raw, ">")) return false;
    if (open.size() >= kMaximumDepth)
      return fail("elements nested deeper than " + std::to_string(kMaximumDepth));
    OpenElement element{qualifiedName, {}, bindings_.size()};
    if (!resolveNames(qualifiedName, raw, element.element)) return false;
    open.push_back(std::move(element));
    if (at("/>")) {
      pos_ += 2;
      close(open, document);
    } else {
      ++pos_;  // '>'
    }
    return true;
  }

  bool endTag(std::vector<OpenElement>& open, XmlDocument& document) {
    pos_ += 2;
    std::string_view qualifiedName;
    if (!name(qualifiedName)) return false;
    skipSpace();
    if (!at(">")) return fail("an end tag that runs on");
    if (qualifiedName != open.back().qualifiedName) {
      return fail("the end tag </" + std::string(qualifiedName) + "> closes <" +
                  std::string(open.back().qualifiedName) + ">");
    }
    ++pos_;
    close(open, document);
    return true;
  }

  void close(std::vector<OpenElement>& open, XmlDocument& document) {
    OpenElement done = std::move(open.back());
    open.pop_back();
    bindings_.resize(done.bindingsBefore);
    if (open.empty()) {
      document.root = std::move(done.element);
    } else {
      open.back().element.children.push_back(std::move(done.element));
    }
  }

  // The root element and everything inside it.
  bool element(XmlDocument& document) {
    if (!at("<") || at("</") || at("<!")) return fail("no root element");
    std::vector<OpenElement> open;
    if (!startTag(open, document)) return false;
    std::string ignored;  // character data is checked, not kept
    while (!open.empty()) {
      if (atEnd()) {
        return fail("the element <" + std::string(open.back().qualifiedName) + "> is not closed");
      }
      if (at("</")) {
        if (!endTag(open, document)) return false;
      } else if (at("<!--")) {
        if (!comment()) return false;
      } else if (at("<![CDATA[")) {
        const size_t end = text_.find("]]>", pos_);
        if (end == std::string_view::npos) return fail("an unterminated CDATA section");
        pos_ = end + 3;
      } else if (at("<?")) {
        if (!processingInstruction()) return false;
      } else if (at("<!")) {
        return fail("markup that is not allowed inside an element");
      } else if (at("<")) {
        if (!startTag(open, document)) return false;
      } else if (at("&")) {
        ignored.clear();
        if (!reference(ignored)) return false;
      } else if (at("]]>")) {
        return fail("\"]]>\" in character data");
      } else {
        ++pos_;
      }
    }
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
  std::vector<Binding> bindings_{{"xml", std::string(kXmlNamespace)}};
};

}  // namespace

const std::string* XmlElement::attribute(std::string_view name) const {
  for (const XmlAttribute& a : attributes) {
    if (a.namespaceUri.empty() && a.localName == name) return &a.value;
  }
  return nullptr;
}

const XmlElement* XmlElement::child(std::string_view uri, std::string_view name) const {
  const auto found = std::find_if(children.begin(), children.end(), [&](const XmlElement& e) {
    return e.namespaceUri == uri && e.localName == name;
  });
  return found == children.end() ? nullptr : &*found;
}

XmlDocument parseXml(std::string_view document) { return Parser(document).run(); }

}  // namespace jet
