#pragma once
// Just enough XML to read the agile encryption descriptor: the attributes of one element.
// No DTDs, no entities beyond the five predefined ones; anything malformed reads as absent.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace jet {

using XmlAttributes = std::map<std::string, std::string, std::less<>>;

// The attributes of the first element whose name, after any namespace prefix, is localName
// and which has the attribute `mustHave` (when given).
std::optional<XmlAttributes> findXmlElement(std::string_view xml, std::string_view localName,
                                            std::string_view mustHave = {});

}  // namespace jet
