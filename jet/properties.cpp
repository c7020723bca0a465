#include "jet/properties.h"

#include <cstring>

#include "base/utf.h"
#include "jet/format.h"
#include "jet/text.h"

namespace jet {

const Property* PropertySet::find(std::string_view name) const {
  for (const Property& property : properties) {
    if (base::equalsIgnoringCase(property.name, name)) return &property;
  }
  return nullptr;
}

namespace {

std::vector<std::string> readNames(const ByteCursor& chunk, size_t at) {
  std::vector<std::string> names;
  while (at < chunk.size()) {
    const uint16_t length = chunk.u16(at, "property name length");
    std::string name;
    appendUcs2(chunk.bytes(at + 2, length, "property name"), name);
    names.push_back(std::move(name));
    at += 2 + size_t{length};
  }
  return names;
}

PropertySet readSet(const ByteCursor& chunk, size_t at, bool isColumn,
                    const std::vector<std::string>& names) {
  PropertySet set;
  set.isColumn = isColumn;
  // The name block: [its length:4][name length:2][name]; a short block means no name.
  const uint32_t blockLength = chunk.u32(at, "property set name block");
  chunk.check(at, blockLength, "property set name block");
  if (blockLength >= 6) {
    const uint16_t nameLength = chunk.u16(at + 4, "property set name length");
    if (size_t{nameLength} + 6 > blockLength) chunk.fail("property set name overruns its block");
    appendUcs2(chunk.bytes(at + 6, nameLength, "property set name"), set.objectName);
  }
  at += blockLength;
  while (at < chunk.size()) {
    const uint16_t entryLength = chunk.u16(at, "property length");
    if (entryLength < format::kPropertyEntryHeaderLength) chunk.fail("property entry too short");
    const ByteCursor entry = chunk.sub(at, entryLength, "property entry", chunk.place());
    Property property;
    property.dataType = entry.u8(3, "property type");
    const uint16_t nameIndex = entry.u16(4, "property name index");
    const uint16_t size = entry.u16(6, "property size");
    if (nameIndex >= names.size())
      chunk.fail("property name " + std::to_string(nameIndex) + " is not listed");
    property.name = names[nameIndex];
    const auto value = entry.bytes(format::kPropertyEntryHeaderLength, size, "property value");
    property.value.assign(value.begin(), value.end());
    set.properties.push_back(std::move(property));
    at += entryLength;
  }
  return set;
}

}  // namespace

std::vector<PropertySet> readProperties(std::span<const uint8_t> blob, const Place& place) {
  std::vector<PropertySet> sets;
  if (blob.empty()) return sets;
  const ByteCursor cursor(blob, place);
  const auto signature = cursor.bytes(0, format::kPropertiesSignatureLength, "property signature");
  if (std::memcmp(signature.data(), format::kPropertiesSignature, 4) != 0 &&
      std::memcmp(signature.data(), format::kJet3PropertiesSignature, 4) != 0) {
    cursor.fail("the property blob has no signature");
  }
  std::vector<std::string> names;
  for (size_t at = format::kPropertiesSignatureLength; at < cursor.size();) {
    const uint32_t length = cursor.u32(at, "property chunk length");
    if (length < format::kPropertyChunkHeaderLength) cursor.fail("property chunk too short");
    const ByteCursor chunk = cursor.sub(at, length, "property chunk", place);
    const uint16_t kind = chunk.u16(4, "property chunk kind");
    if (kind == format::kPropertyChunkNames) {
      names = readNames(chunk, format::kPropertyChunkHeaderLength);
    } else if (kind == format::kPropertyChunkTable || kind == format::kPropertyChunkColumn) {
      sets.push_back(readSet(chunk, format::kPropertyChunkHeaderLength,
                             kind == format::kPropertyChunkColumn, names));
    }
    at += length;
  }
  return sets;
}

}  // namespace jet
