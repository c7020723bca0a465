#include "jet/crypto/xml_element.h"

namespace jet {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool endsName(char c) { return isSpace(c) || c == '/' || c == '>' || c == '='; }

std::optional<std::string> unescape(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        known = true;
        break;
      }
    }
    if (!known) return std::nullopt;
  }
  return out;
}

// Reads the attributes from pos (just past the element's name) to its ">".
std::optional<XmlAttributes> readAttributes(std::string_view xml, size_t pos) {
  XmlAttributes attributes;
  while (true) {
    while (pos < xml.size() && isSpace(xml[pos])) ++pos;
    if (pos >= xml.size()) return std::nullopt;
    if (xml[pos] == '>' || xml[pos] == '/') return attributes;
    const size_t nameStart = pos;
    while (pos < xml.size() && !endsName(xml[pos])) ++pos;
    const std::string_view name = xml.substr(nameStart, pos - nameStart);
    while (pos < xml.size() && isSpace(xml[pos])) ++pos;
    if (name.empty() || pos >= xml.size() || xml[pos] != '=') return std::nullopt;
    ++pos;
    while (pos < xml.size() && isSpace(xml[pos])) ++pos;
    if (pos >= xml.size() || (xml[pos] != '"' && xml[pos] != '\'')) return std::nullopt;
    const char quote = xml[pos++];
    const size_t end = xml.find(quote, pos);
    if (end == std::string_view::npos) return std::nullopt;
    auto value = unescape(xml.substr(pos, end - pos));
    if (!value) return std::nullopt;
    attributes.emplace(std::string(name), std::move(*value));
    pos = end + 1;
  }
}

}  // namespace

std::optional<XmlAttributes> findXmlElement(std::string_view xml, std::string_view localName,
                                            std::string_view mustHave) {
  for (size_t pos = xml.find('<'); pos != std::string_view::npos; pos = xml.find('<', pos + 1)) {
    const size_t nameStart = pos + 1;
    size_t nameEnd = nameStart;
    while (nameEnd < xml.size() && !endsName(xml[nameEnd])) ++nameEnd;
    std::string_view name = xml.substr(nameStart, nameEnd - nameStart);
    if (name.empty() || name[0] == '?' || name[0] == '!') continue;
    if (const size_t colon = name.find(':'); colon != std::string_view::npos) {
      name.remove_prefix(colon + 1);
    }
    if (name != localName) continue;
    auto attributes = readAttributes(xml, nameEnd);
    if (!attributes) return std::nullopt;
    if (mustHave.empty() || attributes->count(mustHave) != 0) return attributes;
  }
  return std::nullopt;
}

}  // namespace jet
