#include "jet/catalogue.h"

#include <optional>

#include "base/utf.h"
#include "jet/format.h"
#include "jet/table_scan.h"

namespace jet {

namespace {

const std::string* text(const Value& value) { return std::get_if<std::string>(&value); }

}  // namespace

bool CatalogueEntry::isLocalTable() const { return type == format::kObjectTypeLocalTable; }

bool CatalogueEntry::isLinkedTable() const {
  return type == format::kObjectTypeLinkedAccessTable || type == format::kObjectTypeLinkedOdbcTable;
}

bool CatalogueEntry::isOdbcLink() const { return type == format::kObjectTypeLinkedOdbcTable; }

bool CatalogueEntry::isSystem() const {
  return (flags & (format::kObjectFlagSystem | format::kObjectFlagAltSystem)) != 0;
}

std::vector<CatalogueEntry> readCatalogue(std::shared_ptr<const DatabaseFile> file) {
  auto table =
      std::make_shared<const TableDef>(readTableDef(*file, format::kCatalogueTableDefPage));
  std::vector<size_t> wanted = {requireColumn(*table, "Id"), requireColumn(*table, "Name"),
                                requireColumn(*table, "Type"), requireColumn(*table, "Flags")};
  const size_t linkColumnsFrom = wanted.size();
  for (const char* name : {"Database", "Connect", "ForeignName"}) {
    if (const auto index = findColumn(*table, name)) wanted.push_back(*index);
  }
  const bool haveLinkColumns = wanted.size() == linkColumnsFrom + 3;
  TableScan scan(file, table, wanted);
  std::vector<CatalogueEntry> entries;
  while (scan.next()) {
    CatalogueEntry entry;
    const auto id = static_cast<uint32_t>(wholeNumberOr(scan.value(0), 0));
    if (const auto* name = std::get_if<std::string>(&scan.value(1))) entry.name = *name;
    entry.type = wholeNumberOr(scan.value(2), 0);
    entry.flags = static_cast<uint32_t>(wholeNumberOr(scan.value(3), 0));
    entry.tableDefPage = id & format::kObjectIdPageMask;
    if (haveLinkColumns && entry.isLinkedTable()) {
      if (const auto* path = text(scan.value(linkColumnsFrom))) entry.linkedDatabase = *path;
      if (const auto* connect = text(scan.value(linkColumnsFrom + 1)))
        entry.connect = base::SecretText(*connect);
      if (const auto* foreign = text(scan.value(linkColumnsFrom + 2))) entry.foreignName = *foreign;
    }
    entry.row = scan.position();
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace jet
