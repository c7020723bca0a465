// A database file that another program rewrites while it is being read: every read gives the
// total of one version of the file, or fails saying that the file kept changing; never a
// total mixed from two versions.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "jet/file/byte_source.h"
#include "jet/database.h"
#include "jet/error.h"
#include "jet/file/page_watch.h"
#include "jet/writer/writer.h"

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

// How another program's writes show in the file's look.
enum class Stamp {
  Moves,  // each rewrite moves the file's times on
  // Times that have not ticked on (coarse clocks, lazy updates): size and times stay as they
  // were, and the stamp shows a write just now.
  StaysWhileWriting,
  StaysWhileIdle,  // the same, with the last write long ago as far as the stamp shows
};

// Another program's rewrites, seen through the reader's source: the first read that reaches
// `rewriteAt` (a byte offset) finds the next version of the file in place, as if it had been
// rewritten just before. Re-armed, it does so on every such read.
class RewrittenSource : public ByteSource {
 public:
  RewrittenSource(Versions versions, uint64_t rewriteAt, bool rearmed, Stamp stamp = Stamp::Moves)
      : versions_(std::move(versions)), rewriteAt_(rewriteAt), rearmed_(rearmed), stamp_(stamp) {}

  SourceStamp stamp() const override {
    const int64_t time = stamp_ == Stamp::Moves ? rewrites_ : 0;
    return {current().size(), time, time};
  }
  bool writtenWithin(const SourceStamp&, std::chrono::milliseconds) const override {
    return stamp_ == Stamp::StaysWhileWriting;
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
  // Another program's rewrite between two reads.
  void rewriteNow() { ++rewrites_; }

 private:
  const std::vector<uint8_t>& current() const { return versions_[rewrites_ % versions_.size()]; }

  Versions versions_;
  uint64_t rewriteAt_;
  bool rearmed_;
  Stamp stamp_;
  mutable bool armed_ = false;  // armed once the database is open
  mutable int rewrites_ = 0;
  std::string name_ = "test.mdb";

  friend void arm(RewrittenSource& source) { source.armed_ = true; }
};

// The total of N, worked out inside one read of the database as it is now.
int64_t totalOf(Database& database, int* runs = nullptr) {
  int64_t total = 0;
  database.readOneVersion([&](const Database& tables) {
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

// Two versions of the same size and header page, one summing N to 20,000 and one to 40,000.
Versions sameLookingVersions() {
  Versions versions{countsFile(20000, 1), countsFile(20000, 2)};
  EXPECT_EQ(versions[0].size(), versions[1].size());
  EXPECT_TRUE(std::equal(versions[0].begin(), versions[0].begin() + kPage, versions[1].begin()));
  return versions;
}

TEST(DatabaseChange, AWriterAtWorkUnderAnEqualLookNeverMixesTwoVersions) {
  const Versions versions = sameLookingVersions();
  const uint64_t midScan = versions[0].size() / 2;
  for (const bool rearmed : {false, true}) {
    SCOPED_TRACE(rearmed ? "the writer keeps swapping them" : "the writer swaps them once");
    auto source =
        std::make_shared<RewrittenSource>(versions, midScan, rearmed, Stamp::StaysWhileWriting);
    auto database = Database::openSource(source);
    arm(*source);
    try {
      const int64_t total = totalOf(*database);
      EXPECT_TRUE(total == 20000 || total == 40000) << total;
      EXPECT_FALSE(rearmed) << "a total from a file that never stood still";
    } catch (const Error& error) {
      EXPECT_TRUE(rearmed) << error.message();
      EXPECT_EQ(error.code(), ErrorCode::Changed) << error.message();
    }
  }
}

// A writer taken off the processor half-way through rewriting one version into the other:
// the file holds the new first half and the old second half, unchanged for a while, so that
// a read and its check of every page agree on a state that is no version; then it goes on.
class StoppedWriterSource : public ByteSource {
 public:
  StoppedWriterSource(std::vector<uint8_t> halfWritten, std::vector<uint8_t> written)
      : halfWritten_(std::move(halfWritten)), written_(std::move(written)) {}

  SourceStamp stamp() const override { return {current().size(), 0, 0}; }
  bool writtenWithin(const SourceStamp&, std::chrono::milliseconds) const override { return true; }
  void readAt(uint64_t offset, uint8_t* out, size_t length) const override {
    const std::vector<uint8_t>& bytes = current();
    if (offset > bytes.size() || length > bytes.size() - offset) {
      throw Error(ErrorCode::Corrupt, "'test' became shorter while being read.");
    }
    std::memcpy(out, bytes.data() + offset, length);
  }
  const std::string& name() const override { return name_; }
  // From now, the writer goes on after `stopped`.
  void stopFor(std::chrono::milliseconds stopped) {
    resumesAt_ = std::chrono::steady_clock::now() + stopped;
  }

 private:
  const std::vector<uint8_t>& current() const {
    return std::chrono::steady_clock::now() < resumesAt_ ? halfWritten_ : written_;
  }

  std::vector<uint8_t> halfWritten_;
  std::vector<uint8_t> written_;
  std::chrono::steady_clock::time_point resumesAt_ = std::chrono::steady_clock::time_point::max();
  std::string name_ = "test.mdb";
};

TEST(DatabaseChange, AWriterStoppedHalfWayIsWaitedForNotTakenForAVersion) {
  const std::vector<uint8_t> before = countsFile(4000, 1);
  const std::vector<uint8_t> after = countsFile(4000, 2);
  ASSERT_EQ(before.size(), after.size());
  std::vector<uint8_t> halfWritten = after;
  const size_t half = before.size() / kPage / 2 * kPage;
  std::copy(before.begin() + half, before.end(), halfWritten.begin() + half);
  auto source = std::make_shared<StoppedWriterSource>(halfWritten, after);
  auto database = Database::openSource(source);
  // Stopped for less than the file must stand still after a read that met a writer at work;
  // on a slow run it goes on during the read, and the check of the pages sees that.
  source->stopFor(kStandStill / 2);
  EXPECT_EQ(totalOf(*database), 8000);
}

// Rows already handed out cannot be taken back: rows that stream from a file that changes
// under them end in Error(Changed), never quietly mixed and never as damage.
TEST(DatabaseChange, StreamedRowsOfAFileThatChangesUnderThemEndAsChanged) {
  const Versions same = sameLookingVersions();
  const struct {
    const char* name;
    Versions versions;
    Stamp stamp;
  } cases[] = {
      {"same look, writer at work", same, Stamp::StaysWhileWriting},
      {"rewritten, times moved on", same, Stamp::Moves},
      {"shrunk below the page being read", {same[0], countsFile(500, 2)}, Stamp::Moves},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto source =
        std::make_shared<RewrittenSource>(c.versions, c.versions[0].size() / 2, false, c.stamp);
    auto database = Database::openSource(source);
    std::unique_ptr<Table> table;
    VersionRead version = database->readOneVersion(
        [&](const Database& tables) { table = tables.openTable("Counts"); });
    const auto rows = rowsOfOneVersion(table->scan({0}), std::move(version));
    arm(*source);
    int64_t total = 0;
    try {
      while (rows->next()) total += std::get<int64_t>(rows->value(0));
      ADD_FAILURE() << "rows went on to the end with a total of " << total;
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), ErrorCode::Changed) << error.message();
      EXPECT_EQ(std::string(error.message()),
                "The database 'test.mdb' changed while it was being read; try again.");
    }
    EXPECT_EQ(source->rewrites(), 1);
  }

  // A file that stands still gives every row, and its end is no failure.
  auto source =
      std::make_shared<RewrittenSource>(Versions{same[1]}, 0, false, Stamp::StaysWhileWriting);
  auto database = Database::openSource(source);
  std::unique_ptr<Table> table;
  VersionRead version =
      database->readOneVersion([&](const Database& tables) { table = tables.openTable("Counts"); });
  const auto rows = rowsOfOneVersion(table->scan({0}), std::move(version));
  int64_t total = 0;
  while (rows->next()) total += std::get<int64_t>(rows->value(0));
  EXPECT_EQ(total, 40000);
}

// "Counts" dropped and re-created after another table, in pages that held that table's
// rows; the file's size, times and header page stay as they were.
TEST(DatabaseChange, ATableReCreatedInReusedPagesUnderAnEqualLookIsReadAgainNotDamage) {
  const auto file = [](bool countsFirst, int64_t value) {
    Writer writer;
    const auto addCounts = [&] {
      WriterTable& counts = writer.addTable("Counts", {{"N", DataType::Long}});
      for (int i = 0; i < 300; ++i) counts.addRow({Value{value}});
    };
    if (countsFirst) addCounts();
    WriterTable& other = writer.addTable("Other", {{"M", DataType::Long}});
    for (int i = 0; i < 3000; ++i) other.addRow({Value{int64_t{i}}});
    if (!countsFirst) addCounts();
    return writer.bytes();
  };
  const Versions versions{file(false, 1), file(true, 2)};
  ASSERT_EQ(versions[0].size(), versions[1].size());
  ASSERT_TRUE(std::equal(versions[0].begin(), versions[0].begin() + kPage, versions[1].begin()));
  auto source = std::make_shared<RewrittenSource>(versions, 0, false, Stamp::StaysWhileIdle);
  auto database = Database::openSource(source);
  int runs = 0;
  EXPECT_EQ(totalOf(*database, &runs), 300);
  source->rewriteNow();
  EXPECT_EQ(totalOf(*database, &runs), 600);
  EXPECT_EQ(runs, 3);  // the stale catalogue's run, then one on a fresh look
}

TEST(DatabaseChange, AnyChangedByteChangesAPagesHash) {
  std::vector<uint8_t> page(kPage);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7);
  const uint64_t original = pageHash(page);
  for (const size_t at : {size_t{0}, size_t{7}, size_t{8}, size_t{31}, size_t{2048}, kPage - 1}) {
    for (const uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> changed = page;
      changed[at] ^= flip;
      EXPECT_NE(pageHash(changed), original) << "byte " << at << " ^ " << int{flip};
    }
  }
  std::vector<uint8_t> swapped = page;  // two words trade places
  std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
  EXPECT_NE(pageHash(swapped), original);
}

}  // namespace
}  // namespace jet
