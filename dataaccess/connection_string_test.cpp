/*
 * Tests parsing, fault messages, lookup, editing and round-tripping of ConnectionString, together
 * with the isPasswordKey and isTrueSetting helpers. The fault tests call faultOf, which returns
 * the message of a parse that must fail. They compare whole messages, or the part from " at
 * character", to check the character count, the bounded window and the hiding of password values.
 */
#include "dataaccess/connection_string.h"

#include <gtest/gtest.h>

#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"

namespace dataaccess {
namespace {

using Entries = std::vector<ConnectionString::Entry>;

TEST(ConnectionString, ParsesKeysValuesAndQuotes) {
  struct Case {
    std::string text;
    Entries expected;
  };
  // Covers trimming around keys and values, both quote styles with doubled quotes, "=" inside a
  // value, empty segments, keys the parser does not know, multi-byte text and an empty password.
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db1.mdb;Persist Security Info=False",
       {{"Provider", "Microsoft.Jet.OLEDB.4.0"},
        {"Data Source", "db1.mdb"},
        {"Persist Security Info", "False"}}},
      {"  Data Source =  C:\\My Data\\db1.mdb  ;", {{"Data Source", "C:\\My Data\\db1.mdb"}}},
      {"Data Source='a;b.mdb';Password=\"x\"\"y\"",
       {{"Data Source", "a;b.mdb"}, {"Password", "x\"y"}}},
      {"Data Source='it''s.mdb' ; Mode=Read", {{"Data Source", "it's.mdb"}, {"Mode", "Read"}}},
      {"Extended Properties=a=b;;Unknown Key=kept",
       {{"Extended Properties", "a=b"}, {"Unknown Key", "kept"}}},
      {"Data Source=人口.mdb", {{"Data Source", "人口.mdb"}}},
      {"Password=", {{"Password", ""}}},
      {"", {}},
      {" ; ;", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConnectionString::parse(c.text).entries(), c.expected) << c.text;
}

TEST(ConnectionString, RejectsMalformedTextNamingWhere) {
  // Each text is short enough that the quoted window holds all of it, so the message is expected
  // to contain the text itself.
  for (const std::string text : {"Provider", "=value", "Data Source='open", "Data Source='a' b;"}) {
    try {
      ConnectionString::parse(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), codes::kBadConnectionString);
      EXPECT_NE(std::string(error.message()).find(text), std::string::npos) << error.message();
    }
  }
}

std::string faultOf(const std::string& text) {
  try {
    ConnectionString::parse(text);
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), codes::kBadConnectionString);
    // Returns the message for the caller to compare. A text that parses counts as a test failure
    // and yields an empty string.
    return error.message();
  }
  ADD_FAILURE() << "accepted " << text.substr(0, 80);
  return {};
}

TEST(ConnectionString, FaultNeverShowsAPassword) {
  struct Case {
    std::string text;
    std::string expected;  // the whole message
  };
  const std::string start = "Format of the initialization string is not valid: ";
  // In the first case "Mode" starts at byte 70 and is reported as character 71. The window begins
  // 40 bytes earlier, at byte 30 inside "4.0", so "." and ".0" follow the cut mark, and the
  // password value shows as ***.
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=S3cretPW;Mode",
       start + "'Mode' has no '=' at character 71 of '....0;Jet OLEDB:Database Password=***;Mode'"},
      {"Data Source=db1.mdb;Password='S3cretPW",
       start + "unterminated quoted value at character 30 of 'Data Source=db1.mdb;Password=***'"},
      {"PWD = \"S3cret\"\"PW\" x;Mode=Read;Bad",
       start + "text after a quoted value at character 20 of 'PWD =***;Mode=Read;Bad'"},
      {"Data Source=a.mdb;pwd S3cretPW;Mode=Read",
       start + "a setting naming a password has no '=' at character 19 of "
               "'Data Source=a.mdb;***;Mode=Read'"},
      {"Jet OLEDB:New Database Password=S3cretPW;=x",
       start + "a value without a key at character 42 of "
               "'...et OLEDB:New Database Password=***;=x'"},
      // A quoted password may hold ";" and "=": the value is hidden to its closing quote.
      {"User Password='S3c;ret=PW';Mode",
       start + "'Mode' has no '=' at character 28 of 'User Password=***;Mode'"},
      // A quote left open does not hide a password setting after it.
      {"Data Source='x;Password=S3cretPW;Mode=Read",
       start + "unterminated quoted value at character 13 of "
               "'Data Source='x;Password=***;Mode=Read'"},
      // Characters, not bytes, are counted.
      {"Data Source=人口.mdb;Mode",
       start + "'Mode' has no '=' at character 20 of 'Data Source=人口.mdb;Mode'"},
  };
  for (const Case& c : cases) {
    const std::string message = faultOf(c.text);
    EXPECT_EQ(message, c.expected) << c.text;
    // Checked apart from the exact text: no message may hold any part of the password.
    EXPECT_EQ(message.find("S3c"), std::string::npos) << message;
  }
}

TEST(ConnectionString, FaultQuotesABoundedWindowOfWholeCharacters) {
  const std::string ten = std::string(10'000'000, 'a');
  struct Case {
    std::string text;
    std::string expected;  // the message from " at character"
  };
  // In the first case "Mode" follows 12 + 10,000,000 + 1 bytes, so it is character 10,000,014, and
  // the 40 bytes before it are 39 'a' and the ";". In the second the window ends 40 bytes after
  // byte 0: the 17 bytes of "Mode;Data Source=" and 23 'a'.
  const Case cases[] = {
      {"Data Source=" + ten + ";Mode",
       " at character 10000014 of '..." + std::string(39, 'a') + ";Mode'"},
      {"Mode;Data Source=" + ten,
       " at character 1 of 'Mode;Data Source=" + std::string(40 - 17, 'a') + "...'"},
      {"Password=" + ten + ";Mode", " at character 10000011 of '...***;Mode'"},
      {"Pwd='" + std::string(5'000'000, '=') + "';Mode", " at character 5000008 of '...***;Mode'"},
      {"Provider=P;" + ten, " at character 12 of 'Provider=P;" + std::string(40, 'a') + "...'"},
      // A cut never splits a character: the window widens to the whole of it.
      {"Data Source=人人人人人人人人人人人人人人x;Mode",
       " at character 29 of '...人人人人人人人人人人人人人x;Mode'"},
      {"Mode;Data Source=人人人人人人人人人人人人人人人人人人人人",
       " at character 1 of 'Mode;Data Source=人人人人人人人人...'"},
  };
  // In the first multi-byte case each 人 is 3 bytes and "Mode" starts at byte 56. Byte 16 falls
  // inside the second 人, so the window backs up to byte 15 and shows 13 of the 14. In the last
  // case byte 40 is inside the eighth 人, so the window widens to byte 41.
  for (const Case& c : cases) {
    const std::string message = faultOf(c.text);
    // Even with a ten-million-byte text the whole message must stay under 250 bytes.
    EXPECT_LT(message.size(), 250u);
    const size_t at = message.find(" at character");
    ASSERT_NE(at, std::string::npos) << message.substr(0, 300);
    EXPECT_EQ(message.substr(at), c.expected);
  }
  // A long key without "=" is cut where the fault's text names it.
  const std::string longKey = faultOf(ten);
  // A key of 10,000,000 'a' with no "=" is named by its first 40 bytes and "...". rfind at 0
  // checks that the message starts this way.
  EXPECT_EQ(longKey.rfind("Format of the initialization string is not valid: '" +
                              std::string(40, 'a') + "...' has no '=' at character 1 of '",
                          0),
            0u)
      << longKey;
  EXPECT_LT(longKey.size(), 250u);
}

TEST(ConnectionString, FindsWithoutRegardToCaseLastOneWinning) {
  // The first two keys differ only in case, so find is expected to return the later value,
  // "b.mdb".
  const auto parsed = ConnectionString::parse("data source=a.mdb;DATA SOURCE=b.mdb;Provider=P");
  EXPECT_EQ(parsed.find("Data Source"), "b.mdb");
  EXPECT_EQ(parsed.find("provider"), "P");
  EXPECT_EQ(parsed.find("Password"), std::nullopt);
}

TEST(ConnectionString, EveryKeyNamingAPasswordIsOne) {
  // Each key here holds "password" or "pwd" in some case. None of the rejected keys holds either.
  for (const char* key : {"Password", "pwd", "Jet OLEDB:Database Password",
                          "JET OLEDB:NEW DATABASE PASSWORD", "User Password"})
    EXPECT_TRUE(isPasswordKey(key)) << key;
  for (const char* key : {"Provider", "Data Source", "User ID", "Persist Security Info"})
    EXPECT_FALSE(isPasswordKey(key)) << key;
}

TEST(ConnectionString, EditsAndWritesBackWhatReadsTheSame) {
  // remove("PWD") drops both Pwd and pwd, set keeps the first Provider entry's key spelling, and
  // "Mode" is appended. The Data Source value has blanks at its ends and a ";", so toString writes
  // it in double quotes, and reparsing gives the same entries.
  auto parsed = ConnectionString::parse("Provider=P;Pwd=secret;Data Source=' a;b ';pwd=again");
  parsed.remove("PWD");
  parsed.set("provider", "Q");
  parsed.set("Mode", "Share Deny None");
  EXPECT_EQ(parsed.toString(), "Provider=Q;Data Source=\" a;b \";Mode=Share Deny None");
  EXPECT_EQ(ConnectionString::parse(parsed.toString()).entries(), parsed.entries());
}

TEST(ConnectionString, ReadsTrueSettings) {
  for (const char* yes : {"True", "true", "YES", "1", "-1"})
    EXPECT_TRUE(isTrueSetting(std::string(yes))) << yes;
  // The empty string is a value, yet it is false.
  for (const char* no : {"False", "0", "", "no"})
    EXPECT_FALSE(isTrueSetting(std::string(no))) << no;
  EXPECT_FALSE(isTrueSetting(std::nullopt));
}

}  // namespace
}  // namespace dataaccess
