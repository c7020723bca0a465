#include "jet/ace_columns.h"

#include <algorithm>

#include "base/utf.h"
#include "jet/calculated_value.h"
#include "jet/complex_column.h"
#include "jet/format.h"
#include "jet/long_value.h"
#include "jet/properties.h"
#include "jet/table_scan.h"

namespace jet {

namespace {

constexpr char kComplexColumnsTable[] = "MSysComplexColumns";
constexpr char kResultTypeProperty[] = "ResultType";
constexpr char kAttachmentFileName[] = "FileName";

int64_t wholeNumber(const Value& value) {
  const auto* number = std::get_if<int64_t>(&value);
  return number != nullptr ? *number : -1;
}

// The property blob of the table whose definition starts on page.
std::vector<uint8_t> tablePropertyBlob(const std::shared_ptr<const DatabaseFile>& file,
                                       uint32_t page) {
  auto catalogue =
      std::make_shared<const TableDef>(readTableDef(*file, format::kCatalogueTableDefPage));
  TableScan scan(file, catalogue,
                 {requireColumn(*catalogue, "Id"), requireColumn(*catalogue, "Type"),
                  requireColumn(*catalogue, "LvProp")});
  while (scan.next()) {
    if (wholeNumber(scan.value(1)) != format::kObjectTypeLocalTable) continue;
    if ((static_cast<uint32_t>(wholeNumber(scan.value(0))) & format::kObjectIdPageMask) != page)
      continue;
    if (const auto* blob = std::get_if<Bytes>(&scan.value(2))) return *blob;
    return {};
  }
  return {};
}

void resolveCalculatedColumns(const std::shared_ptr<const DatabaseFile>& file, TableDef& table) {
  const std::vector<uint8_t> blob = tablePropertyBlob(file, table.page);
  const auto sets = readProperties(blob, Place{"properties of table definition", table.page});
  for (ColumnDef& column : table.columns) {
    if (!column.calculated) continue;
    for (const PropertySet& set : sets) {
      if (!set.isColumn || !base::equalsIgnoringCase(set.objectName, column.column.name)) continue;
      const Property* resultType = set.find(kResultTypeProperty);
      if (resultType == nullptr || resultType->value.size() != 1) break;
      const DataType type = typeOfCode(resultType->value[0], file->version());
      if (isCalculatedResultType(type)) {
        column.column.type = type;
        column.column.typeCode = resultType->value[0];
        if (type == DataType::Numeric) {
          column.column.precision = format::kCalculatedDecimalPrecision;
          column.column.scale = format::kCalculatedDecimalMaxScale;
          column.column.scaleVaries = true;
        }
      }
      break;
    }
  }
}

bool isMultiValueType(DataType type) {
  switch (type) {
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::Single:
    case DataType::Double:
    case DataType::Guid:
    case DataType::Numeric:
    case DataType::Text: return true;
    default: return false;
  }
}

size_t countOf(const TableDef& table, DataType type) {
  return static_cast<size_t>(
      std::count_if(table.columns.begin(), table.columns.end(),
                    [type](const ColumnDef& c) { return c.column.type == type; }));
}

// Decides the kind from the type table's columns, and finds the columns of the flat table
// that hold the key and the values to show. Empty when the layout is none of the known ones.
std::shared_ptr<const ComplexColumn> describeComplexColumn(const TableDef& typeTable,
                                                           std::shared_ptr<const TableDef> flat) {
  auto complex = std::make_shared<ComplexColumn>();
  std::vector<std::string> shown;  // names of the type table's columns to show
  const auto& types = typeTable.columns;
  if (types.size() == 1 && isMultiValueType(types[0].column.type)) {
    complex->kind = ComplexColumn::Kind::MultiValue;
    shown.push_back(types[0].column.name);
  } else if (types.size() == 2 && countOf(typeTable, DataType::Memo) == 1 &&
             countOf(typeTable, DataType::DateTime) == 1) {
    complex->kind = ComplexColumn::Kind::VersionHistory;
    const bool memoFirst = types[0].column.type == DataType::Memo;
    shown.push_back(types[memoFirst ? 0 : 1].column.name);
    shown.push_back(types[memoFirst ? 1 : 0].column.name);
  } else if (countOf(typeTable, DataType::Ole) >= 1 && countOf(typeTable, DataType::Text) >= 2) {
    complex->kind = ComplexColumn::Kind::Attachment;
    if (findColumn(typeTable, kAttachmentFileName)) {
      shown.push_back(kAttachmentFileName);
    } else {
      for (const ColumnDef& column : types) {  // the file name is the first text column
        if (column.column.type == DataType::Text) {
          shown.push_back(column.column.name);
          break;
        }
      }
    }
  } else {
    return nullptr;
  }
  for (const std::string& name : shown) {
    const auto index = findColumn(*flat, name);
    if (!index) return nullptr;
    complex->valueColumns.push_back(*index);
  }
  // The key: the one Long of the flat table that is neither a value nor the value's own id.
  std::optional<size_t> key;
  for (size_t i = 0; i < flat->columns.size(); ++i) {
    const ColumnDef& column = flat->columns[i];
    if (column.column.type != DataType::Long || column.autoNumber) continue;
    if (findColumn(typeTable, column.column.name)) continue;
    if (key) return nullptr;
    key = i;
  }
  if (!key) return nullptr;
  complex->keyColumn = *key;
  complex->flatTable = std::move(flat);
  return complex;
}

struct ComplexColumnRow {
  uint32_t id;
  uint32_t table;
  uint32_t flatTable;
  uint32_t typeTable;
};

std::vector<ComplexColumnRow> readComplexColumns(const std::shared_ptr<const DatabaseFile>& file,
                                                 const std::vector<CatalogueEntry>& catalogue) {
  std::vector<ComplexColumnRow> rows;
  for (const CatalogueEntry& entry : catalogue) {
    if (!entry.isLocalTable() || !base::equalsIgnoringCase(entry.name, kComplexColumnsTable))
      continue;
    auto table = std::make_shared<const TableDef>(readTableDef(*file, entry.tableDefPage));
    TableScan scan(
        file, table,
        {requireColumn(*table, "ComplexID"), requireColumn(*table, "ConceptualTableID"),
         requireColumn(*table, "FlatTableID"), requireColumn(*table, "ComplexTypeObjectID")});
    while (scan.next()) {
      auto id = [&](size_t i) { return static_cast<uint32_t>(wholeNumber(scan.value(i))); };
      rows.push_back({id(0), id(1) & format::kObjectIdPageMask, id(2) & format::kObjectIdPageMask,
                      id(3) & format::kObjectIdPageMask});
    }
    break;
  }
  return rows;
}

void resolveComplexColumns(const std::shared_ptr<const DatabaseFile>& file,
                           const std::vector<CatalogueEntry>& catalogue, TableDef& table) {
  const std::vector<ComplexColumnRow> rows = readComplexColumns(file, catalogue);
  for (ColumnDef& column : table.columns) {
    if (column.column.type != DataType::Complex) continue;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ComplexColumnRow& r) {
      return r.id == column.complexId && r.table == table.page;
    });
    std::shared_ptr<const ComplexColumn> complex;
    if (row != rows.end() && row->flatTable != table.page && row->typeTable != table.page) {
      const TableDef typeTable = readTableDef(*file, row->typeTable);
      complex = describeComplexColumn(
          typeTable, std::make_shared<const TableDef>(readTableDef(*file, row->flatTable)));
    }
    if (complex) {
      column.complex = std::move(complex);
    } else {
      column.column.type = DataType::Unknown;
    }
  }
}

}  // namespace

void resolveAceColumns(const std::shared_ptr<const DatabaseFile>& file,
                       const std::vector<CatalogueEntry>& catalogue, TableDef& table) {
  const auto has = [&](auto predicate) {
    return std::any_of(table.columns.begin(), table.columns.end(), predicate);
  };
  if (has([](const ColumnDef& c) { return c.calculated; })) resolveCalculatedColumns(file, table);
  if (has([](const ColumnDef& c) { return c.column.type == DataType::Complex; })) {
    resolveComplexColumns(file, catalogue, table);
  }
}

}  // namespace jet
