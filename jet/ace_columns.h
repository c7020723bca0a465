#pragma once
// What a table definition alone does not say about the columns of ACE files: the result types
// of calculated columns (a column property) and where complex columns keep their values.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "jet/catalogue.h"
#include "jet/database_file.h"
#include "jet/properties.h"
#include "jet/table_def.h"

namespace jet {

class TableScan;

// What the columns of ACE tables need beyond their definitions, read from Access's own tables
// at most once for one look of the file, and kept with its catalogue: a table's properties
// (its row of MSysObjects, found when the catalogue was read: no scan again; only the sets of
// calculated columns are kept), and the rows of MSysComplexColumns (one scan).
class AceColumns {
 public:
  // The catalogue is the file's, read in the same look; it must outlive this.
  AceColumns(std::shared_ptr<const DatabaseFile> file,
             const std::vector<CatalogueEntry>& catalogue);
  ~AceColumns();

  // Sets the type of each calculated column from its "ResultType" property and resolves each
  // complex column through MSysComplexColumns. A column whose result type or complex kind
  // cannot be told stays DataType::Unknown (it reads as NULL). Throws jet::Error(Corrupt) for
  // damage on the way.
  void resolve(TableDef& table);

 private:
  struct ComplexColumnRow {
    uint32_t id;
    uint32_t table;
    uint32_t flatTable;
    uint32_t typeTable;
  };
  const std::vector<PropertySet>& calculatedColumnProperties(uint32_t tablePage);
  const std::vector<ComplexColumnRow>& complexColumnRows();

  std::shared_ptr<const DatabaseFile> file_;
  const std::vector<CatalogueEntry>& catalogue_;
  std::unique_ptr<TableScan> catalogueRows_;  // reads single rows of MSysObjects
  std::unordered_map<uint32_t, std::vector<PropertySet>> properties_;  // by table page
  std::optional<std::vector<ComplexColumnRow>> complexColumnRows_;
};

}  // namespace jet
