#pragma once
// XML 1.0 with namespaces, as far as the agile encryption descriptor needs it: a UTF-8
// document is read whole into its tree of elements and attributes, with comments, processing
// instructions and CDATA sections taken for what they are, character references and the five
// predefined entities replaced, and every well-formedness rule on that path checked (matching
// tags, one root, no duplicate attribute, no undeclared prefix). A document type declaration
// is refused: it could declare entities, and the descriptor never has one. Character data
// is checked but not kept.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

struct XmlAttribute {
  std::string namespaceUri;  // empty for an attribute without a prefix
  std::string localName;
  std::string value;  // references replaced, white space normalised as XML defines
};

struct XmlElement {
  std::string namespaceUri;
  std::string localName;
  std::vector<XmlAttribute> attributes;  // namespace declarations left out
  std::vector<XmlElement> children;

  // The value of the attribute without a prefix of that name, or nullptr.
  const std::string* attribute(std::string_view localName) const;
  // The first child element of that name, or nullptr.
  const XmlElement* child(std::string_view namespaceUri, std::string_view localName) const;
};

// The root element, or why the document is not well-formed ("duplicate attribute 'a' at
// byte 12").
struct XmlDocument {
  std::optional<XmlElement> root;
  std::string error;
};

XmlDocument parseXml(std::string_view document);

}  // namespace jet
