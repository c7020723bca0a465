// Encrypted Access 2007+ databases read whole: the right password shows their data, none or
// a wrong one is refused in Jet's words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/file/byte_source.h"
#include "jet/database.h"
#include "jet/database_file.h"
#include "jet/file/file_look.h"
#include "jet/error.h"
#include "jet/format.h"
#include "jet/test_corpus.h"
#include "jet/testing/office_encryption.h"
#include "jet/testing/read_all.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

std::unique_ptr<Database> openCorpus(const std::string& file, const std::string& password) {
  OpenOptions options;
  options.password = base::SecretText(password);
  return Database::open(testing::corpusPath(file).string(), options);
}

std::vector<std::vector<Value>> tableOf(const Database& database, const std::string& table) {
  return testing::readAll(*database.openTable(table));
}

TEST(EncryptedDatabaseTest, CorpusFilesShowTheirPublishedData) {
  SKIP_WITHOUT_CORPUS("db2013-enc.accdb");
  const Value null;
  const auto text = [](const char* s) { return Value{std::string(s)}; };
  std::vector<std::vector<Value>> customers;
  const Value fields[] = {text("Test"), text("Test2"), text("a"), null,
                          text("c"),    text("d"),     text("f")};
  for (int64_t id = 1; id <= 7; ++id) customers.push_back({Value{id}, fields[id - 1]});
  EXPECT_EQ(tableOf(*openCorpus("db2013-enc.accdb", "1234"), "Customers"), customers);
  EXPECT_EQ(tableOf(*openCorpus("db2007-oldenc.accdb", "Test123"), "Table1"),
            (std::vector<std::vector<Value>>{{Value{int64_t{1}}, text("foo")}}));

  // The same data as its unencrypted twin, table by table.
  const auto encrypted = openCorpus("office-agile-4.2.accdb", "password");
  const auto plain = Database::open(testing::corpusPath("V2010_no-password.accdb").string());
  ASSERT_EQ(encrypted->userTableNames(), plain->userTableNames());
  for (const std::string& table : plain->userTableNames()) {
    EXPECT_EQ(tableOf(*encrypted, table), tableOf(*plain, table)) << table;
  }
}

TEST(EncryptedDatabaseTest, CorpusFilesRefuseAMissingOrWrongPassword) {
  SKIP_WITHOUT_CORPUS("db2013-enc.accdb");
  for (const char* file : {"db2013-enc.accdb", "db2007-oldenc.accdb", "office-agile-4.2.accdb"}) {
    for (const char* password : {"", "wrong"}) {
      SCOPED_TRACE(std::string(file) + " with \"" + password + "\"");
      try {
        openCorpus(file, password);
        ADD_FAILURE() << "opened";
      } catch (const Error& error) {
        EXPECT_EQ(error.code(), ErrorCode::PasswordProtected);
        EXPECT_EQ(std::string(error.what()).rfind("Not a valid password.", 0), 0u) << error.what();
      }
    }
  }
}

// No real file uses the Standard kind: one of our writer's files, encrypted with it.
TEST(EncryptedDatabaseTest, StandardEncryptedFileReadsWithItsPassword) {
  Writer writer;
  WriterTable& table = writer.addTable("t", {{"n", DataType::Long}, {"s", DataType::Text}});
  std::vector<std::vector<Value>> rows;
  for (int64_t i = 0; i < 500; ++i) {
    rows.push_back({Value{i}, Value{"row " + std::to_string(i)}});
    table.addRow(rows.back());
  }
  std::vector<uint8_t> file = writer.bytes();
  // Access 2007's header differs from Jet 4's only in signature and version.
  std::copy_n(format::kAceSignature, format::kSignatureLength,
              file.begin() + format::kSignatureOffset);
  file[format::kVersionOffset] = format::kVersionAce12;
  const auto encrypted = testing::encryptStandard(file, {u"Geheim"});
  OpenOptions options;
  options.password = base::SecretText("Geheim");
  EXPECT_EQ(tableOf(*Database::openBytes(encrypted, options), "t"), rows);
  options.password = base::SecretText("geheim");
  EXPECT_THROW(Database::openBytes(encrypted, options), Error);
}

// Every fresh look at a file opens its header again; a key derived from the password (seconds
// of work at the agile kind's highest spin count) is kept while the header page is the same.
TEST(EncryptedDatabaseTest, TheDerivedKeyIsKeptWhileTheHeaderPageStaysTheSame) {
  Writer writer;
  writer.addTable("t", {{"n", DataType::Long}}).addRow({Value{int64_t{42}}});
  std::vector<uint8_t> file = writer.bytes();
  std::copy_n(format::kAceSignature, format::kSignatureLength,
              file.begin() + format::kSignatureOffset);
  file[format::kVersionOffset] = format::kVersionAce12;
  const std::shared_ptr<const ByteSource> source =
      memorySource(testing::encryptStandard(file, {u"Geheim"}), "t.accdb");
  const FileLook look = lookAt(*source).value();
  OpenOptions withPassword;
  withPassword.password = base::SecretText("Geheim");
  const auto first = DatabaseFile::open(source, look, withPassword);
  std::vector<uint8_t> expected(first->pageSize());
  first->readPages(2, 1, expected.data());

  // The same header page: the key is taken over, so the password is not even needed again.
  const auto again = DatabaseFile::open(source, look, OpenOptions{}, first.get());
  std::vector<uint8_t> page(again->pageSize());
  again->readPages(2, 1, page.data());
  EXPECT_EQ(page, expected);

  // Any change in the header page (here a byte of the encryption header) derives it again.
  FileLook changed = look;
  changed.firstPage[format::kOfficeEncryptionLengthOffset + 40] ^= 1;
  try {
    DatabaseFile::open(source, changed, OpenOptions{}, first.get());
    ADD_FAILURE() << "a key taken over for another header";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::PasswordProtected) << error.message();
  }
}

}  // namespace
}  // namespace jet
