// A database file that another program rewrites while it is being read: every read gives the
// total of one version of the file, or fails saying that the file kept changing; never a
// total mixed from two versions.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "jet/byte_source.h"
#include "jet/database.h"
#include "jet/error.h"
#include "jet/writer.h"

namespace jet {
namespace {

constexpr size_t kPage = 4096;

using Versions = std::vector<std::vector<uint8_t>>;

// A file of one table "Counts" whose column "N" holds `value` in each of `rows` rows.
std::vector<uint8_t> countsFile(int rows, int64_t value) {
  Writer writer;
  WriterTable& table = writer.addTable("Counts", {{"N", DataType::Long}});
  for (int i = 0; i < rows; ++i) table.addRow({Value{value}});
  return writer.bytes();
}

// Another program's rewrites, seen through the reader's source: the first read that reaches
// `rewriteAt` (a byte offset) finds the next version of the file in place, with a new stamp,
// as if it had been rewritten just before. Re-armed, it does so on every such read.
class RewrittenSource : public ByteSource {
 public:
  RewrittenSource(Versions versions, uint64_t rewriteAt, bool rearmed)
      : versions_(std::move(versions)), rewriteAt_(rewriteAt), rearmed_(rearmed) {}

  SourceStamp stamp() const override {
    return {current().size(), int64_t{rewrites_}, int64_t{rewrites_}};
  }
  void readAt(uint64_t offset, uint8_t* out, size_t length) const override {
    if (armed_ && offset + length > rewriteAt_) {
      armed_ = rearmed_;
      ++rewrites_;
    }
    const std::vector<uint8_t>& bytes = current();
    if (offset > bytes.size() || length > bytes.size() - offset) {
      throw Error(ErrorCode::Corrupt, "'test' became shorter while being read.");
    }
    std::memcpy(out, bytes.data() + offset, length);
  }
  const std::string& name() const override { return name_; }
  int rewrites() const { return rewrites_; }

 private:
  const std::vector<uint8_t>& current() const { return versions_[rewrites_ % versions_.size()]; }

  Versions versions_;
  uint64_t rewriteAt_;
  bool rearmed_;
  mutable bool armed_ = false;  // armed once the database is open
  mutable int rewrites_ = 0;
  std::string name_ = "test.mdb";

  friend void arm(RewrittenSource& source) { source.armed_ = true; }
};

// The total of N, worked out inside one read of the database as it is now.
int64_t totalOf(Database& database, int* runs = nullptr) {
  int64_t total = 0;
  database.readAsItIsNow([&](const TableSource& tables) {
    if (runs) ++*runs;
    total = 0;
    const auto table = tables.openTable("Counts");
    const auto rows = table->scan({0});
    while (rows->next()) total += std::get<int64_t>(rows->value(0));
  });
  return total;
}

TEST(DatabaseChange, AFileRewrittenBetweenPagesOfAScanGivesTheTotalOfTheNewVersion) {
  const std::vector<uint8_t> before = countsFile(20000, 1);
  ASSERT_GT(before.size(), 40 * kPage);  // far more pages than a scan reads at once
  const uint64_t midScan = before.size() / 2;
  const struct {
    const char* name;
    std::vector<uint8_t> after;
    int64_t total;
  } cases[] = {
      {"grown", countsFile(30000, 2), 60000},
      {"shrunk below the page being read", countsFile(500, 2), 1000},
      {"same size, other values", countsFile(20000, 3), 60000},
  };
  for (const auto& c : cases) {
    auto source = std::make_shared<RewrittenSource>(Versions{before, c.after}, midScan, false);
    auto database = Database::openSource(source);
    arm(*source);
    EXPECT_EQ(totalOf(*database), c.total) << c.name;
    EXPECT_EQ(source->rewrites(), 1) << c.name;
  }
}

TEST(DatabaseChange, AFileThatKeepsChangingFailsClearlyAfterAFewTries) {
  const std::vector<uint8_t> one = countsFile(20000, 1);
  auto source =
      std::make_shared<RewrittenSource>(Versions{one, countsFile(20000, 2)}, one.size() / 2, true);
  auto database = Database::openSource(source);
  arm(*source);
  int runs = 0;
  try {
    totalOf(*database, &runs);
    ADD_FAILURE() << "a total from a file that never stood still";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::Changed);
    EXPECT_EQ(std::string(error.message()),
              "The database 'test.mdb' changed while it was being read; try again.");
  }
  EXPECT_EQ(runs, Database::kReadAttempts);

  // Once it stands still, the next read gives its total.
  source = std::make_shared<RewrittenSource>(Versions{one}, 0, false);
  database = Database::openSource(source);
  EXPECT_EQ(totalOf(*database), 20000);
}

TEST(DatabaseChange, DamageInAFileThatStandsStillIsDamageAndReadOnce) {
  std::vector<uint8_t> damaged = countsFile(20000, 1);
  size_t page = damaged.size() / kPage / 2;  // a data page of Counts half way
  while (damaged[page * kPage] != 0x01) ++page;
  damaged[page * kPage + 14] = 0x01;  // its first row now starts inside the page header
  damaged[page * kPage + 15] = 0x00;
  auto database = Database::openBytes(damaged);
  int runs = 0;
  try {
    totalOf(*database, &runs);
    ADD_FAILURE() << "a total from a damaged page";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::Corrupt) << error.message();
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace jet
