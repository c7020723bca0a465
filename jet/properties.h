#pragma once
// The properties Access keeps for a table and its columns (MSysObjects.LvProp), read from
// their stored blob.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jet/file/byte_cursor.h"

namespace jet {

struct Property {
  std::string name;            // UTF-8
  uint8_t dataType = 0;        // a column type code: how the value is stored
  std::vector<uint8_t> value;  // as stored
};

// The properties of one object: the table itself (name empty) or one of its columns.
struct PropertySet {
  std::string objectName;
  bool isColumn = false;
  std::vector<Property> properties;
  // The named property (without regard to case), or null.
  const Property* find(std::string_view name) const;
};

// Reads the blob; `place` names it in messages. An empty blob has no properties. Throws
// jet::Error(Corrupt) for a blob that is not one or whose parts lie outside it.
std::vector<PropertySet> readProperties(std::span<const uint8_t> blob, const Place& place);

}  // namespace jet
