// The database password of Access 97 to 2003 files: the right one opens the file, none or a
// wrong one is refused with Jet's own words, and no message shows a password.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/error.h"
#include "jet/testing/damage_fixtures.h"
#include "jet/testing/database_password.h"
#include "jet/testing/read_all.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

std::vector<uint8_t> smallDatabase() {
  Writer writer;
  writer.addTable("t", {{"n", DataType::Long}}).addRow({Value{int64_t{42}}});
  return writer.bytes();
}

// Opens with the given password and reads the one value; the failure's text otherwise.
std::string outcome(std::vector<uint8_t> bytes, const std::string& password) {
  OpenOptions options;
  options.password = base::SecretText(password);
  try {
    const auto database = Database::openBytes(std::move(bytes), options);
    const auto rows = testing::readAll(*database->openTable(database->userTableNames().at(0)));
    return rows.empty() ? "no rows" : "opened";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::PasswordProtected) << error.what();
    return error.what();
  }
}

constexpr const char* kNoneGiven =
    "Not a valid password. The database '(in memory)' has a database password, and none was "
    "given to open it.";
constexpr const char* kWrong =
    "Not a valid password. The password given does not open the database '(in memory)'.";

TEST(DatabasePasswordTest, OnlyTheExactPasswordOpensAJet4File) {
  struct Case {
    std::u16string stored;
    std::string given;
    std::string expected;
  };
  const Case cases[] = {
      {u"secret", "secret", "opened"},
      {u"secret", "", kNoneGiven},
      {u"secret", "Secret", kWrong},  // passwords are case-sensitive
      {u"secret", "secre", kWrong},   // a prefix is not enough
      {u"secret", "secret ", kWrong},
      {u"secret", "secretsecret", kWrong},
      {u"密码ü", "密码ü", "opened"},
      {u"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", "opened"},  // 20 characters fill the field
      {u"abcdefghijklmnopqrst", "abcdefghijklmnopqrstu", kWrong},
      {u"", "anything", "opened"},  // a file without a password opens with any
      {u"", "", "opened"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = smallDatabase();
    testing::setJet4Password(bytes, c.stored);
    const std::string result = outcome(std::move(bytes), c.given);
    EXPECT_EQ(result, c.expected) << "given \"" << c.given << "\"";
  }
}

TEST(DatabasePasswordTest, Jet3PasswordIsTextInTheCodePage) {
  std::vector<uint8_t> bytes = testing::jet3File();
  testing::setJet3Password(bytes, "caf\xE9");  // "café" in code page 1252
  EXPECT_EQ(outcome(bytes, "café"), "opened");
  EXPECT_EQ(outcome(bytes, "cafe"), kWrong);
  EXPECT_EQ(outcome(bytes, ""), kNoneGiven);
}

// A header whose creation date gives no mask cannot be checked: no password opens it.
TEST(DatabasePasswordTest, UnreadablePasswordRefusesEveryPassword) {
  std::vector<uint8_t> bytes = smallDatabase();
  testing::setJet4Password(bytes, u"secret");
  const std::span<uint8_t> run(bytes.data() + format::kMaskedRunOffset,
                               format::kJet4MaskedRunLength);
  rc4Apply(format::kHeaderRc4Key, run);
  for (size_t i = 0; i < 8; ++i) bytes[format::kJet4CreationDateOffset + i] = 0xFF;  // NaN
  rc4Apply(format::kHeaderRc4Key, run);
  EXPECT_EQ(outcome(bytes, "secret"), kWrong);
  EXPECT_EQ(outcome(bytes, ""), kNoneGiven);
}

}  // namespace
}  // namespace jet
