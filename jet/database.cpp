#include "jet/database.h"

#include "base/utf.h"
#include "jet/ace_columns.h"
#include "jet/byte_source.h"
#include "jet/catalogue.h"
#include "jet/database_file.h"
#include "jet/error.h"
#include "jet/table_def.h"
#include "jet/table_scan.h"

namespace jet {

namespace {

class LocalTable : public Table {
 public:
  LocalTable(std::shared_ptr<const DatabaseFile> file, std::string name,
             std::shared_ptr<const TableDef> definition)
      : file_(std::move(file)), name_(std::move(name)), definition_(std::move(definition)) {
    for (const ColumnDef& column : definition_->columns) columns_.push_back(column.column);
  }

  const std::string& name() const override { return name_; }
  const std::vector<Column>& columns() const override { return columns_; }
  std::unique_ptr<RowCursor> scan(const std::vector<size_t>& columnIndexes) const override {
    return std::make_unique<TableScan>(file_, definition_, columnIndexes);
  }

 private:
  std::shared_ptr<const DatabaseFile> file_;
  std::string name_;
  std::shared_ptr<const TableDef> definition_;
  std::vector<Column> columns_;
};

class FileDatabase : public Database {
 public:
  FileDatabase(std::shared_ptr<const ByteSource> source, const OpenOptions& options)
      : source_(std::move(source)), options_(options) {
    readAsItIsNow([](const TableSource&) {});  // the first look, taken as every later one
  }

  Version version() const override { return file_->version(); }

  std::vector<std::string> userTableNames() const override {
    std::vector<std::string> names;
    for (const auto& entry : catalogue_) {
      if (entry.isLocalTable() && !entry.isSystem()) names.push_back(entry.name);
    }
    return names;
  }

  std::unique_ptr<Table> openTable(std::string_view name) const override {
    for (const auto& entry : catalogue_) {
      if (!base::equalsIgnoringCase(entry.name, name)) continue;
      if (entry.isLocalTable()) {
        TableDef table = readTableDef(*file_, entry.tableDefPage);
        if (isAce(file_->version())) resolveAceColumns(file_, catalogue_, table);
        auto definition = std::make_shared<const TableDef>(std::move(table));
        return std::make_unique<LocalTable>(file_, entry.name, std::move(definition));
      }
      if (entry.isLinkedTable()) {
        throw Error(ErrorCode::Unsupported, "Table '" + entry.name +
                                                "' is linked from another database; linked "
                                                "tables cannot be read.");
      }
    }
    throw Error(ErrorCode::UnknownTable,
                "The Microsoft Jet database engine cannot find the input table or query '" +
                    std::string(name) +
                    "'.  Make sure it exists and that its name is spelled correctly.");
  }

  FileLook readAsItIsNow(const std::function<void(const TableSource&)>& read) override {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
      const std::optional<FileLook> seen = lookAt(*source_);
      if (!seen) continue;  // shrinking as we looked
      try {
        if (look_ != seen) lookAgain(*seen);
        read(*this);
      } catch (const base::Failure&) {
        // Bytes from two versions of the file can fail any check, or name a table or column
        // that neither version has.
        if (changedSince(*seen)) continue;
        throw;
      }
      if (!changedSince(*seen)) return *seen;
    }
    throw changedWhileRead(source_->name());
  }

  bool changedSince(const FileLook& look) const override {
    const std::optional<FileLook> now = lookAt(*source_);
    return !now || *now != look;
  }

 private:
  // Reads the header and catalogue as they are in the look just taken.
  void lookAgain(const FileLook& look) {
    auto file = DatabaseFile::open(source_, look, options_);
    auto catalogue = readCatalogue(file);
    file_ = std::move(file);
    catalogue_ = std::move(catalogue);
    look_ = look;
  }

  std::shared_ptr<const ByteSource> source_;
  OpenOptions options_;
  std::optional<FileLook> look_;  // what file_ and catalogue_ were read from
  std::shared_ptr<const DatabaseFile> file_;
  std::vector<CatalogueEntry> catalogue_;
};

}  // namespace

std::unique_ptr<Database> Database::open(const std::string& path, const OpenOptions& options) {
  return openSource(openFileSource(path), options);
}

std::unique_ptr<Database> Database::openBytes(std::vector<uint8_t> bytes,
                                              const OpenOptions& options) {
  return openSource(memorySource(std::move(bytes), "(in memory)"), options);
}

std::unique_ptr<Database> Database::openSource(std::shared_ptr<const ByteSource> source,
                                               const OpenOptions& options) {
  return std::make_unique<FileDatabase>(std::move(source), options);
}

}  // namespace jet
