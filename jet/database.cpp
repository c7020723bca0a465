#include "jet/database.h"

#include "base/utf.h"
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
  explicit FileDatabase(std::shared_ptr<const DatabaseFile> file)
      : file_(std::move(file)), catalogue_(readCatalogue(file_)) {}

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
        auto definition =
            std::make_shared<const TableDef>(readTableDef(*file_, entry.tableDefPage));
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

 private:
  std::shared_ptr<const DatabaseFile> file_;
  std::vector<CatalogueEntry> catalogue_;
};

std::unique_ptr<Database> openSource(std::unique_ptr<ByteSource> source,
                                     const OpenOptions& options) {
  return std::make_unique<FileDatabase>(DatabaseFile::open(std::move(source), options));
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::string& path, const OpenOptions& options) {
  return openSource(openFileSource(path), options);
}

std::unique_ptr<Database> Database::openBytes(std::vector<uint8_t> bytes,
                                              const OpenOptions& options) {
  return openSource(memorySource(std::move(bytes), "(in memory)"), options);
}

}  // namespace jet
