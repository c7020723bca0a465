// Encrypted Access 2007+ files, page by page: every kind checks the password against its
// verifier, then decrypts each page with its own key.

#include "jet/crypto/office_encryption.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jet/error.h"
#include "jet/format.h"
#include "jet/crypto/rc4.h"
#include "jet/test_corpus.h"
#include "jet/testing/office_encryption.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

constexpr size_t kPage = format::kJet4PageSize;

uint32_t databaseKeyOf(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> run(file.begin() + format::kMaskedRunOffset,
                           file.begin() + format::kMaskedRunOffset + format::kJet4MaskedRunLength);
  rc4Apply(format::kHeaderRc4Key, run);
  const size_t at = format::kDatabaseKeyOffset - format::kMaskedRunOffset;
  return run[at] | (run[at + 1] << 8) | (run[at + 2] << 16) | (uint32_t{run[at + 3]} << 24);
}

// Every page of the file decrypted with the password (page 0 as it is).
std::vector<uint8_t> decrypted(std::vector<uint8_t> file, const std::string& password) {
  const auto codec = openOfficeEncryption(std::span(file).first(kPage), databaseKeyOf(file),
                                          base::SecretText(password), "x.accdb");
  for (size_t page = 1; page < file.size() / kPage; ++page) {
    codec->decode(static_cast<uint32_t>(page), std::span(file).subspan(page * kPage, kPage));
  }
  return file;
}

// The failure of opening with the password: its code and text.
std::pair<ErrorCode, std::string> failure(const std::vector<uint8_t>& file,
                                          const std::string& password) {
  try {
    decrypted(file, password);
  } catch (const Error& error) {
    return {error.code(), error.what()};
  }
  return {ErrorCode::Corrupt, "opened"};
}

constexpr const char* kWrong =
    "Not a valid password. The password given does not open the database 'x.accdb'.";
constexpr const char* kNoneGiven =
    "Not a valid password. The database 'x.accdb' is encrypted with a database password, and "
    "none was given to open it.";

// Decrypted right, page 2 is the catalogue's table definition and nearly every page starts
// with a page type (1 to 5); wrong keys give noise, where 5 types in 256 would be expected.
void expectPagesOfADatabase(const std::vector<uint8_t>& pages) {
  const size_t count = pages.size() / kPage;
  EXPECT_EQ(pages[format::kCatalogueTableDefPage * kPage], format::kPageTableDef);
  size_t typed = 0;
  for (size_t p = 1; p < count; ++p) typed += pages[p * kPage] >= 1 && pages[p * kPage] <= 5;
  EXPECT_GE(typed * 10, (count - 1) * 9) << typed << " of " << count - 1 << " pages typed";
}

TEST(OfficeEncryptionTest, CorpusFilesOpenOnlyWithTheirPassword) {
  SKIP_WITHOUT_CORPUS("office-agile-4.2.accdb");
  struct Case {
    const char* file;
    const char* password;
  };
  const Case cases[] = {
      {"db2007-oldenc.accdb", "Test123"},      // RC4 CryptoAPI, 40-bit key
      {"office-agile-4.2.accdb", "password"},  // RC4 CryptoAPI, 128-bit key
      {"db2013-enc.accdb", "1234"},            // agile: AES-256, SHA-512, 100,000 rounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> file = testing::corpusBytes(c.file);
    expectPagesOfADatabase(decrypted(file, c.password));
    const std::string password = c.password;
    EXPECT_EQ(failure(file, password + "x"),
              std::make_pair(ErrorCode::PasswordProtected, std::string(kWrong)));
    EXPECT_EQ(failure(file, "PASSWORD"),
              std::make_pair(ErrorCode::PasswordProtected, std::string(kWrong)));
    EXPECT_EQ(failure(file, ""),
              std::make_pair(ErrorCode::PasswordProtected, std::string(kNoneGiven)));
  }
}

std::vector<uint8_t> writerFile() {
  Writer writer;
  WriterTable& table = writer.addTable("t", {{"n", DataType::Long}, {"s", DataType::Text}});
  for (int64_t i = 0; i < 300; ++i)
    table.addRow({Value{i}, Value{std::string("row ") + std::to_string(i)}});
  return writer.bytes();
}

TEST(OfficeEncryptionTest, StandardEncryptionOfAWriterMadeFile) {
  const std::vector<uint8_t> plain = writerFile();
  ASSERT_GT(plain.size() / kPage, 4u);
  struct Case {
    uint32_t keyBits;
    bool aesFlag;
  };
  for (const Case& c : {Case{128, true}, Case{192, true}, Case{256, true}, Case{256, false}}) {
    SCOPED_TRACE(std::to_string(c.keyBits) + (c.aesFlag ? " bits" : " bits, AES flag clear"));
    const auto encrypted =
        testing::encryptStandard(plain, {u"Geheim ß", 0x1A2B3C4D, c.keyBits, c.aesFlag});
    EXPECT_NE(std::vector(encrypted.begin() + kPage, encrypted.end()),
              std::vector(plain.begin() + kPage, plain.end()));
    const auto pages = decrypted(encrypted, "Geheim ß");
    EXPECT_TRUE(std::equal(pages.begin() + kPage, pages.end(), plain.begin() + kPage));
    EXPECT_EQ(failure(encrypted, "Geheim ss").second, kWrong);
  }
}

TEST(OfficeEncryptionTest, HeadersWeCannotReadAreNamed) {
  const auto good = testing::encryptStandard(writerFile(), {u"pw"});
  const size_t info = format::kOfficeEncryptionLengthOffset + 2;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    ErrorCode code;
    const char* message;
  };
  const Case cases[] = {
      {"extensible",
       [&](auto& f) {
         f[info] = 3;
         f[info + 2] = 3;
       },
       ErrorCode::Unsupported,
       "is encrypted with encryption version 3.3 (extensible encryption), which this program "
       "cannot decrypt."},
      {"unknown version", [&](auto& f) { f[info] = 9; }, ErrorCode::Unsupported,
       "encryption version 9.2"},
      {"RC2",
       [&](auto& f) {
         f[info + 12 + 8] = 0x02;
         f[info + 12 + 9] = 0x66;
       },
       ErrorCode::Unsupported, "algorithm 0x6602"},
      {"not CryptoAPI", [&](auto& f) { f[info + 12] = 0x20; }, ErrorCode::Unsupported,
       "not CryptoAPI"},
      {"header past the page",
       [&](auto& f) {
         f[info - 2] = 0xFF;
         f[info - 1] = 0xFF;
       },
       ErrorCode::Corrupt, "encryption header"},
      {"header length past the info", [&](auto& f) { f[info + 8] = 0xF0; }, ErrorCode::Corrupt,
       "header"},
      {"salt size", [&](auto& f) { f[info + 12 + f[info + 8]] = 8; }, ErrorCode::Corrupt,
       "encryption header: a salt of 8 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = good;
    c.change(file);
    const auto [code, message] = failure(file, "pw");
    EXPECT_EQ(code, c.code) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// A changed descriptor: the text from `from` on replaced by `to` (the first occurrence).
std::function<std::string(std::string)> replacing(std::string from, std::string to) {
  return [from, to](std::string xml) {
    const size_t at = xml.find(from);
    if (at == std::string::npos) throw std::logic_error("no " + from + " in the descriptor");
    return xml.replace(at, from.size(), to);
  };
}

TEST(OfficeEncryptionTest, AgileEncryptionOfAWriterMadeFile) {
  const std::vector<uint8_t> plain = writerFile();
  const auto encrypted = testing::encryptAgile(plain, {u"Geheim \u00DF"});
  EXPECT_NE(std::vector(encrypted.begin() + kPage, encrypted.end()),
            std::vector(plain.begin() + kPage, plain.end()));
  const auto pages = decrypted(encrypted, "Geheim \xC3\x9F");
  EXPECT_TRUE(std::equal(pages.begin() + kPage, pages.end(), plain.begin() + kPage));
  EXPECT_EQ(failure(encrypted, "Geheim ss").second, kWrong);
}

// The same descriptor written in other ways XML allows reads the same keys.
TEST(OfficeEncryptionTest, AgileDescriptorIsReadAsXml) {
  const std::vector<uint8_t> plain = writerFile();
  struct Case {
    const char* what;
    std::function<std::string(std::string)> edit;
  };
  const Case cases[] = {
      {"character references in a value",
       replacing("cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"&#x41;&#69;S\"")},
      {"a keyData in a comment before the real one",
       replacing("<keyData ",
                 "<!-- <keyData saltValue=\"AAAAAAAAAAAAAAAAAAAAAA==\"/> --><keyData ")},
      {"a keyData in a CDATA section",
       replacing("<keyData ",
                 "<![CDATA[<keyData saltValue=\"AAAAAAAAAAAAAAAAAAAAAA==\"/>]]><keyData ")},
      {"another prefix for the password's namespace",
       [](std::string xml) {
         xml = replacing("xmlns:p=", "xmlns:pw=")(xml);
         return replacing("<p:encryptedKey", "<pw:encryptedKey")(xml);
       }},
      {"a certificate's encryptor first, with a spin count of its own",
       replacing("<keyEncryptors>",
                 "<keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/"
                 "keyEncryptor/certificate\"><c:encryptedKey spinCount=\"1\"/></keyEncryptor>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::AgileEncryption how{u"pw"};
    how.editDescriptor = c.edit;
    const auto pages = decrypted(testing::encryptAgile(plain, how), "pw");
    EXPECT_TRUE(std::equal(pages.begin() + kPage, pages.end(), plain.begin() + kPage));
  }
}

TEST(OfficeEncryptionTest, BrokenAgileDescriptorsAreRefusedByName) {
  const std::vector<uint8_t> plain = writerFile();
  struct Case {
    const char* what;
    std::function<std::string(std::string)> edit;
    ErrorCode code;
    const char* message;
  };
  const Case cases[] = {
      // Refused before any hashing: the key is derived with 1,000 rounds, and the
      // 10,000,001 claimed would take seconds before failing as a wrong password.
      {"spin count above the format's limit",
       replacing("spinCount=\"1000\"", "spinCount=\"10000001\""), ErrorCode::Corrupt,
       "a spin count of 10000001, above the format's limit"},
      {"spin count past 32 bits", replacing("spinCount=\"1000\"", "spinCount=\"4294968296\""),
       ErrorCode::Corrupt, "spinCount is not a number: \"4294968296\""},
      {"negative spin count", replacing("spinCount=\"1000\"", "spinCount=\"-1\""),
       ErrorCode::Corrupt, "spinCount is not a number"},
      {"duplicate attribute", replacing("<keyData ", "<keyData saltValue=\"AAAA\" "),
       ErrorCode::Corrupt, "not well-formed XML: duplicate attribute 'saltValue'"},
      {"undeclared entity", replacing("\"AES\"", "\"&AES;\""), ErrorCode::Corrupt,
       "not well-formed XML: the undeclared entity &AES;"},
      {"cut short", [](std::string xml) { return xml.substr(0, xml.size() / 2); },
       ErrorCode::Corrupt, "not well-formed XML"},
      {"another root", replacing("<encryption ", "<encryptionInfo "), ErrorCode::Corrupt,
       "not well-formed XML: the end tag </encryption> closes <encryptionInfo>"},
      {"root in no namespace",
       replacing("xmlns=\"http://schemas.microsoft.com/office/2006/encryption\"", ""),
       ErrorCode::Corrupt, "root element is not <encryption>"},
      {"keyData only in a comment",
       [](std::string xml) {
         xml = replacing("<keyData ", "<!--<keyData ")(xml);
         return replacing("<keyEncryptors>", "--><keyEncryptors>")(xml);
       },
       ErrorCode::Corrupt, "the encryption descriptor has no keyData"},
      {"password key in the wrong namespace", replacing("<p:encryptedKey", "<c:encryptedKey"),
       ErrorCode::Corrupt, "the password's keyEncryptor has no encryptedKey"},
      {"only a certificate", replacing("keyEncryptor/password\">", "keyEncryptor/certificate\">"),
       ErrorCode::Unsupported, "a certificate and no password"},
      {"salt not base64", replacing("saltValue=\"", "saltValue=\"*"), ErrorCode::Corrupt,
       "keyData saltValue is not base64"},
      {"empty salt", replacing("saltValue=\"", "saltValue=\"\" x=\""), ErrorCode::Corrupt,
       "keyData has an empty salt"},
      {"no key bits", replacing("keyBits=\"256\" ", ""), ErrorCode::Corrupt,
       "keyData has no keyBits"},
      {"key bits not AES", replacing("keyBits=\"256\"", "keyBits=\"200\""), ErrorCode::Corrupt,
       "keyBits 200 is not AES"},
      {"block size", replacing("blockSize=\"16\"", "blockSize=\"8\""), ErrorCode::Corrupt,
       "blockSize 8"},
      {"another hash", replacing("\"SHA512\"", "\"MD5\""), ErrorCode::Unsupported,
       "hash algorithm MD5"},
      {"another chaining", replacing("ChainingModeCBC", "ChainingModeCFB"), ErrorCode::Unsupported,
       "AES chaining ChainingModeCFB"},
      {"verifier not whole blocks",
       replacing("encryptedVerifierHashInput=\"", "encryptedVerifierHashInput=\"AAAA"),
       ErrorCode::Corrupt, "not whole AES blocks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::AgileEncryption how{u"pw"};
    how.editDescriptor = c.edit;
    const auto [code, message] = failure(testing::encryptAgile(plain, how), "pw");
    EXPECT_EQ(code, c.code) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace jet
