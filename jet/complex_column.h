#pragma once
// Complex columns of ACE files: attachments, multi-value fields and version history. The
// row holds only a key; the values are the rows of a hidden "flat" table that carry it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "jet/database_file.h"
#include "jet/table_def.h"

namespace jet {

struct ComplexColumn {
  enum class Kind { MultiValue, Attachment, VersionHistory };
  Kind kind = Kind::MultiValue;
  std::shared_ptr<const TableDef> flatTable;
  size_t keyColumn = 0;  // in flatTable: the key the main table's cells hold
  // In flatTable. MultiValue: the value; Attachment: the file name; VersionHistory: the
  // text, then the time it was saved.
  std::vector<size_t> valueColumns;
};

// The readable form of a complex column's values, by key, each value in the plain style of
// values/value_text.h. All values are read at the first
// call of text(), in one scan of the flat table.
//  MultiValue:     the values in stored order, joined by "; "
//  Attachment:     the file names, joined by "; "
//  VersionHistory: "YYYY-MM-DD HH:MM:SS text" for each saved version, newest first, joined by "; "
// A key with no values reads as empty text.
class ComplexValues {
 public:
  ComplexValues(std::shared_ptr<const DatabaseFile> file,
                std::shared_ptr<const ComplexColumn> column)
      : file_(std::move(file)), column_(std::move(column)) {}

  const std::string& text(uint32_t key);

 private:
  void load();

  std::shared_ptr<const DatabaseFile> file_;
  std::shared_ptr<const ComplexColumn> column_;
  bool loaded_ = false;
  std::unordered_map<uint32_t, std::string> texts_;
  std::string empty_;
};

}  // namespace jet
