// The property blob: one built here reads back, and each way of breaking it fails with a
// message that names the damage, never reads outside the blob.

#include "jet/properties.h"

#include <gtest/gtest.h>

#include <functional>

#include "jet/error.h"

namespace jet {
namespace {

void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  put16(out, at, static_cast<uint16_t>(v));
  put16(out, at + 2, static_cast<uint16_t>(v >> 16));
}
void add16(std::vector<uint8_t>& out, uint16_t v) {
  out.resize(out.size() + 2);
  put16(out, out.size() - 2, v);
}
void add32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  put32(out, out.size() - 4, v);
}
// Text as the blob stores names: UCS-2, little-endian.
std::vector<uint8_t> ucs2(const std::u16string& text) {
  std::vector<uint8_t> out;
  for (char16_t c : text) add16(out, c);
  return out;
}

struct Entry {
  uint16_t nameIndex;
  uint8_t type;
  std::vector<uint8_t> value;
};

// A chunk: [length:4][kind:2][body].
std::vector<uint8_t> chunk(uint16_t kind, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  add32(out, static_cast<uint32_t>(6 + body.size()));
  add16(out, kind);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> namesChunk(const std::vector<std::u16string>& names) {
  std::vector<uint8_t> body;
  for (const auto& name : names) {
    const auto bytes = ucs2(name);
    add16(body, static_cast<uint16_t>(bytes.size()));
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  return chunk(0x80, body);
}

std::vector<uint8_t> setChunk(uint16_t kind, const std::u16string& object,
                              const std::vector<Entry>& entries) {
  std::vector<uint8_t> body;
  const auto name = ucs2(object);
  add32(body, static_cast<uint32_t>(6 + name.size()));
  add16(body, static_cast<uint16_t>(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  for (const Entry& entry : entries) {
    add16(body, static_cast<uint16_t>(8 + entry.value.size()));
    body.push_back(0);  // flags
    body.push_back(entry.type);
    add16(body, entry.nameIndex);
    add16(body, static_cast<uint16_t>(entry.value.size()));
    body.insert(body.end(), entry.value.begin(), entry.value.end());
  }
  return chunk(kind, body);
}

// A table's properties as Access stores them: the names, the table's own set, and one set
// per calculated column with its result type and expression.
std::vector<uint8_t> blob() {
  std::vector<uint8_t> out{'M', 'R', '2', 0};
  for (const auto& part :
       {namesChunk({u"ResultType", u"Expression", u"Description"}),
        setChunk(0x00, u"Orders", {{2, 10, ucs2(u"all orders")}}),
        setChunk(0x01, u"Total", {{0, 2, {7}}, {1, 12, ucs2(u"[Price]*[Amount]")}}),
        setChunk(0x01, u"Größe", {{0, 2, {10}}})}) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::vector<PropertySet> read(const std::vector<uint8_t>& bytes) {
  return readProperties(bytes, Place{"properties of table definition", 7});
}

TEST(PropertiesTest, AnAccessShapedBlobReadsBack) {
  const auto sets = read(blob());
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_FALSE(sets[0].isColumn);
  EXPECT_EQ(sets[0].objectName, "Orders");
  EXPECT_TRUE(sets[1].isColumn);
  EXPECT_EQ(sets[1].objectName, "Total");
  ASSERT_NE(sets[1].find("resulttype"), nullptr);  // names without regard to case
  EXPECT_EQ(sets[1].find("ResultType")->value, std::vector<uint8_t>{7});
  EXPECT_EQ(sets[1].find("Expression")->dataType, 12);
  EXPECT_EQ(sets[1].find("Description"), nullptr);
  EXPECT_EQ(sets[2].objectName, "Größe");
  EXPECT_TRUE(read({}).empty());
}

// Cut anywhere, the blob either ends between chunks (and reads as the chunks before the cut)
// or fails as damage.
TEST(PropertiesTest, EveryTruncationReadsAsAPrefixOrFails) {
  const auto whole = read(blob());
  const auto bytes = blob();
  for (size_t length = 1; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    try {
      const auto sets = read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
      ASSERT_LT(sets.size(), whole.size());
      for (size_t i = 0; i < sets.size(); ++i) EXPECT_EQ(sets[i].objectName, whole[i].objectName);
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), ErrorCode::Corrupt);
      EXPECT_NE(std::string(error.what()).find("properties of table definition 7"),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(PropertiesTest, BrokenBlobsFailByName) {
  // Offsets in blob(): the signature (4), the names chunk (6 + 3 names), then the sets.
  const size_t names = 4;
  const size_t table = names + 6 + (2 + 20) + (2 + 20) + (2 + 22);
  const size_t tableEntry = table + 6 + 6 + 12;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"no signature", [](auto& b) { b[0] = 'X'; }, "has no signature"},
      {"a chunk shorter than its header", [&](auto& b) { put32(b, names, 5); },
       "property chunk too short"},
      {"a chunk longer than the blob", [&](auto& b) { put32(b, names, 0xFFFFFFFF); },
       "property chunk"},
      {"a name longer than its chunk", [&](auto& b) { put16(b, names + 6, 0xFFF0); },
       "property name"},
      {"a set's name block past its chunk", [&](auto& b) { put32(b, table + 6, 0x10000); },
       "property set name block"},
      {"a set's name past its block", [&](auto& b) { put16(b, table + 10, 200); },
       "property set name overruns its block"},
      {"an entry shorter than its header", [&](auto& b) { put16(b, tableEntry, 3); },
       "property entry too short"},
      {"an entry past its chunk", [&](auto& b) { put16(b, tableEntry, 0x7FFF); }, "property entry"},
      {"a value past its entry", [&](auto& b) { put16(b, tableEntry + 6, 0x7FFF); },
       "property value"},
      {"a name index past the names", [&](auto& b) { put16(b, tableEntry + 4, 3); },
       "property name 3 is not listed"},
      {"a hostile name index", [&](auto& b) { put16(b, tableEntry + 4, 0xFFFF); },
       "property name 65535 is not listed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = blob();
    c.change(bytes);
    try {
      read(bytes);
      ADD_FAILURE() << "read";
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), ErrorCode::Corrupt);
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace jet
