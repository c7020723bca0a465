#include "tools/column_warnings.h"

#include <cstdio>
#include <string>

namespace mdbtool {

void warnAboutUnknownColumns(const jet::Table& table,
                             const std::function<bool(std::string_view)>& write) {
  for (const jet::Column& column : table.columns()) {
    if (column.type != jet::DataType::Unknown) continue;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", column.typeCode);
    // A warning that cannot be written is no reason to stop the export.
    write("mdbtool: warning: column '" + column.name + "' of table '" + table.name() +
          "' has a type this program cannot read (code " + code +
          "); its values are shown as NULL\n");
  }
}

}  // namespace mdbtool
