// Every table of every file in the corpus of real Access files, exported by `mdbtool export`
// and by mdbtools' mdb-export, compared value by value. Where the two readers are known to
// differ, the rules below say so for that one file or cell, and why; nothing else is loosened.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "jet/database.h"
#include "jet/testing/mdb_export.h"
#include "jet/writer.h"
#include "tests/conformance/csv_reader.h"

namespace conformance {
namespace {

namespace fs = std::filesystem;

// ---- Known differences -------------------------------------------------------------------

// How a whole file is read, where the two readers have to be told something or part ways.
struct FileRule {
  const char* file;
  const char* ourOptions;        // extra options of mdbtool
  const char* mdbEnvironment;    // extra environment of mdb-export
  const char* weRefuseWith;      // when set: mdbtool must fail with a message holding this
  bool sameRowsInAnotherOrder = false;
  const char* password = nullptr;  // the database password, given to us (mdbtools needs none)
};

const FileRule kFileRules[] = {
    // Jet 3 text is in the writer's ANSI code page, which the header does not reliably name
    // (this one says 1252 but holds GBK text, "GBK编码"): both readers are told the code page.
    {"charsetGBK.mdb", "--codepage 936", "MDB_JET3_CHARSET=GBK", nullptr},
    // The owner gave this database the password "password". mdbtools ignores passwords; we
    // read it with the password (and refuse it without, see Passwords below).
    {"V2000_with-password.mdb", "", "", nullptr, false, "password"},
    // Access 2007 format (ACE): mdbtools reads part of it, we refuse it with a clear message.
    {"testV2007.accdb", "", "", "Access 2007 or later"},
    // Two rows were moved to other pages when they grew: the row stays in place as an overflow
    // pointer (flag 0x4000) and the moved copy carries the deleted flag (0x8000). mdbtools 1.0
    // reads these flags the wrong way round (fixed after 1.0.1): it skips the pointers and
    // reads the moved copies where they lie, so it gives the same rows in another order. We
    // follow the pointers and keep the table's order.
    {"overflowTestV2000.mdb", "", "", nullptr, true},
};

const FileRule* fileRule(const std::string& file) {
  for (const FileRule& rule : kFileRules) {
    if (file == rule.file) return &rule;
  }
  return nullptr;
}

// ---- Running the two tools ---------------------------------------------------------------

using jet::testing::haveMdbtools;
using jet::testing::mdbExport;
using jet::testing::runCommand;
using jet::testing::shellQuote;
using jet::testing::ToolRun;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// ---- Normalising both sides to one form --------------------------------------------------

constexpr const char* kNull = "<NULL>";

// Exact decimal text without a plus sign, leading zeros, trailing zeros or "-0".
std::string exactDecimal(std::string text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.erase(0, 1);
  }
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.erase(0, 1);
  if (text.empty() || text == "0") return "0";
  return (negative ? "-" : "") + text;
}

// mdb-export prints Single with 8 and Double with 16 significant digits, which do not always
// read back as the same number; ours are the shortest exact form. Compare by printing our
// number mdbtools' way.
std::string mdbtoolsFloat(const std::string& ours, bool single) {
  char buffer[64];
  if (single) {
    std::snprintf(buffer, sizeof buffer, "%.8g", static_cast<double>(std::strtof(ours.c_str(), nullptr)));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.16g", std::strtod(ours.c_str(), nullptr));
  }
  return buffer;
}

std::string normalise(jet::DataType type, const CsvField& field, bool ours) {
  // An unquoted empty field is NULL for both tools.
  if (field.text.empty() && !field.quoted) return kNull;
  switch (type) {
    case jet::DataType::Currency:
    case jet::DataType::Numeric:
      return exactDecimal(field.text);
    case jet::DataType::Single:
      return ours ? mdbtoolsFloat(field.text, true) : field.text;
    case jet::DataType::Double:
      return ours ? mdbtoolsFloat(field.text, false) : field.text;
    case jet::DataType::Guid: {
      // mdbtools leaves out the fourth dash ({8-4-4-16}); the digits are what count.
      std::string digits;
      for (char c : field.text) {
        if (c != '-') digits += c;
      }
      return digits;
    }
    default:
      return field.text;
  }
}

// ---- The test ----------------------------------------------------------------------------

std::vector<std::string> corpusFiles() {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(JET_CORPUS_DIR, error)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".mdb" || ext == ".accdb") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) files.push_back("(none)");
  return files;
}

class Corpus : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, ExportMatchesMdbExport) {
  const std::string file = GetParam();
  if (!fs::is_directory(JET_CORPUS_DIR) || file == "(none)") GTEST_SKIP() << "no corpus of Access files at " << JET_CORPUS_DIR;
  if (!haveMdbtools()) GTEST_SKIP() << "mdbtools (mdb-export, mdb-tables) is not installed: nothing to compare with";
  const std::string path = std::string(JET_CORPUS_DIR) + "/" + file;
  const FileRule* rule = fileRule(file);
  const std::string ourOptions = rule ? rule->ourOptions : "";
  const std::string mdbEnvironment = rule ? rule->mdbEnvironment : "";
  const std::string password = rule && rule->password ? rule->password : "";
  const std::string mdbtool = std::string(MDBTOOL) + " " + ourOptions + " " +
                              (password.empty() ? "" : "--password " + shellQuote(password) + " ");

  const ToolRun ourTables = runCommand(mdbtool + "tables " + shellQuote(path));
  if (rule && rule->weRefuseWith) {
    EXPECT_EQ(ourTables.status, 1);
    EXPECT_NE(ourTables.err.find(rule->weRefuseWith), std::string::npos) << ourTables.err;
    EXPECT_EQ(ourTables.out, "");
    return;
  }
  ASSERT_EQ(ourTables.status, 0) << ourTables.err;
  const ToolRun theirTables = runCommand(mdbEnvironment + " mdb-tables -1 " + shellQuote(path));
  ASSERT_EQ(theirTables.status, 0) << theirTables.err;
  ASSERT_EQ(lines(ourTables.out), lines(theirTables.out));

  jet::OpenOptions options;
  if (file == "charsetGBK.mdb") options.jet3CodePage = 936;
  options.password = base::SecretText(password);
  const auto database = jet::Database::open(path, options);
  for (const std::string& table : lines(ourTables.out)) {
    SCOPED_TRACE("table " + table);
    const auto columns = database->openTable(table)->columns();
    const ToolRun ours = runCommand(mdbtool + "export " + shellQuote(path) + " " + shellQuote(table));
    ASSERT_EQ(ours.status, 0) << ours.err;
    const ToolRun theirs = mdbExport(path, table, "-b hex", mdbEnvironment);
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    std::vector<CsvRow> ourRows = readCsv(ours.out);
    std::vector<CsvRow> theirRows = readCsv(theirs.out);
    if (rule && rule->sameRowsInAnotherOrder && !ourRows.empty() && !theirRows.empty()) {
      // Rows as a multiset: both sorted by their text, the header kept first.
      auto byText = [](const CsvRow& a, const CsvRow& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const CsvField& x, const CsvField& y) {
          return x.text < y.text;
        });
      };
      std::sort(ourRows.begin() + 1, ourRows.end(), byText);
      std::sort(theirRows.begin() + 1, theirRows.end(), byText);
    }
    ASSERT_FALSE(ourRows.empty());
    ASSERT_EQ(ourRows.size(), theirRows.size()) << "row counts differ";
    ASSERT_EQ(ourRows[0], theirRows[0]) << "headers differ";
    ASSERT_EQ(ourRows[0].size(), columns.size());
    int reported = 0;
    for (size_t r = 1; r < ourRows.size(); ++r) {
      ASSERT_EQ(ourRows[r].size(), columns.size()) << "row " << r;
      ASSERT_EQ(theirRows[r].size(), columns.size()) << "row " << r;
      for (size_t c = 0; c < columns.size(); ++c) {
        const std::string our = normalise(columns[c].type, ourRows[r][c], true);
        const std::string their = normalise(columns[c].type, theirRows[r][c], false);
        if (our != their && ++reported <= 10) {
          ADD_FAILURE() << "column " << columns[c].name << ", row " << r << ": mdbtool \"" << ourRows[r][c].text
                        << "\", mdb-export \"" << theirRows[r][c].text << "\"";
        }
      }
    }
    EXPECT_EQ(reported, 0) << "values differ";
  }
}

// A database password guards the file: without it, or with a wrong one, we refuse it in
// Jet's words and show no password.
TEST(Passwords, RefusedWithoutOrWithAWrongOne) {
  const std::string path = std::string(JET_CORPUS_DIR) + "/V2000_with-password.mdb";
  if (!fs::exists(path)) GTEST_SKIP() << "no V2000_with-password.mdb at " << JET_CORPUS_DIR;
  const std::string mdbtool = std::string(MDBTOOL) + " ";
  for (const std::string wrong : {"", "Password", "pass word", "tiger"}) {
    SCOPED_TRACE(wrong);
    const ToolRun refused = runCommand(mdbtool + "--password " + shellQuote(wrong) + " export " + shellQuote(path) + " Table1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("mdbtool: Not a valid password.", 0), 0u) << refused.err;
    if (!wrong.empty()) {
      EXPECT_EQ(refused.err.find(wrong), std::string::npos) << refused.err;
    }
  }
  const ToolRun none = runCommand(mdbtool + "tables " + shellQuote(path));
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err.rfind("mdbtool: Not a valid password.", 0), 0u) << none.err;
}

// mdb-export 1.0.0 errors that the corpus does not show, on a file of our own writer: it
// prints every date before 1899-12-30 or after year 9998 as "1900-01-00 00:00:00", and a
// zero-length text (which Access keeps apart from NULL) as NULL.
TEST(KnownMdbExportErrors, DatesOutsideItsRangeAndZeroLengthText) {
  if (!haveMdbtools()) GTEST_SKIP() << "mdbtools (mdb-export) is not installed: nothing to compare with";
  jet::Writer writer;
  jet::WriterTable& table = writer.addTable("D", {{"d", jet::DataType::DateTime}, {"t", jet::DataType::Text}});
  table.addRow({jet::DateTime{-1.25}, std::string("")});
  table.addRow({jet::DateTime{-72683.5}, std::string("z")});
  table.addRow({jet::DateTime{2958465.0}, jet::Value{}});
  table.addRow({jet::DateTime{1.0}, std::string("x")});
  const std::string path = testing::TempDir() + "conformance_known_errors.mdb";
  writer.save(path);
  const ToolRun ours = runCommand(std::string(MDBTOOL) + " export " + shellQuote(path) + " D");
  const ToolRun theirs = mdbExport(path, "D");
  ASSERT_EQ(ours.status, 0) << ours.err;
  EXPECT_EQ(ours.out,
            "d,t\r\n"
            "1899-12-29 06:00:00,\"\"\r\n"  // the time of day stays positive before the epoch
            "1700-12-30 12:00:00,z\r\n"
            "9999-12-31 00:00:00,\r\n"
            "1899-12-31 00:00:00,x\r\n");
  EXPECT_EQ(theirs.out,
            "d,t\n"
            "\"1900-01-00 00:00:00\",\n"
            "\"1900-01-00 00:00:00\",\"z\"\n"
            "\"1900-01-00 00:00:00\",\n"
            "\"1899-12-31 00:00:00\",\"x\"\n")
      << "mdb-export has changed: revisit the known differences";
}

INSTANTIATE_TEST_SUITE_P(AccessFiles, Corpus, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace conformance
