#pragma once
// What a table definition alone does not say about the columns of ACE files: the result types
// of calculated columns (a column property) and where complex columns keep their values.

#include <memory>
#include <vector>

#include "jet/catalogue.h"
#include "jet/database_file.h"
#include "jet/table_def.h"

namespace jet {

// Sets the type of each calculated column from its "ResultType" property and resolves each
// complex column through MSysComplexColumns. A column whose result type or complex kind
// cannot be told stays DataType::Unknown (it reads as NULL). Throws jet::Error(Corrupt) for
// damage on the way.
void resolveAceColumns(const std::shared_ptr<const DatabaseFile>& file,
                       const std::vector<CatalogueEntry>& catalogue, TableDef& table);

}  // namespace jet
