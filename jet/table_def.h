#pragma once
// A table's definition (TDEF): its columns and where its rows are.

#include <cstdint>
#include <vector>

#include "jet/database.h"
#include "jet/database_file.h"

namespace jet {

struct ColumnDef {
  Column column;             // as callers see it
  uint8_t typeCode = 0;      // as stored; may be a type this reader does not decode
  uint16_t number = 0;       // col_num: the column's bit in the null mask
  uint16_t varIndex = 0;     // entry in the row's variable-offset table
  uint16_t fixedOffset = 0;  // offset in the row's fixed area
  int valueSize = -1;         // format::fixedSizeOfType(typeCode), kept for the scan's hot path
  bool fixed = false;
  bool compressedUnicode = false;
};

struct TableDef {
  uint32_t page = 0;
  std::vector<ColumnDef> columns;  // in column-number order
  uint16_t maxColumns = 0;
  uint16_t varColumnCount = 0;     // 0: rows carry no variable-offset table
  uint32_t declaredRowCount = 0;   // not trustworthy (0 after an unclean close)
  std::vector<uint8_t> usageMap;   // the used-pages map row, copied
};

// Reads the definition starting on page (following its continuation pages) and its usage
// map row. Throws jet::Error(Corrupt) naming the page for anything out of place.
TableDef readTableDef(const DatabaseFile& file, uint32_t page);

}  // namespace jet
