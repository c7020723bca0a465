#pragma once
// The input of `mdbtool make`, one instruction a line:
//   table NAME            starts a table (the next `table` line starts the next one)
//   column NAME TYPE      adds a column to it (TYPE: see parseColumn)
//   row V1<TAB>V2...      adds a row; an empty field is NULL
//   generate N            adds N rows: row i (from 0) holds i mod 100 in whole-number,
//                         currency and decimal columns, (i mod 100)/4 in single and double
//                         columns, "row i" in text and memo columns, NULL in the others
//   query NAME SQL        adds a saved query of any kind but pass-through (see
//                         jet/writer/writer_query_text.h);
//                         a NAME with spaces is written in brackets
//   link NAME PATH FOREIGN_NAME [PASSWORD]
//                         adds a linked table: NAME here is table FOREIGN_NAME of the Access
//                         file at PATH (stored as given), opened with PASSWORD; a word with
//                         spaces is written in brackets or double quotes
// Empty lines and lines starting with # are skipped.

#include <string_view>

#include "jet/writer/writer.h"

namespace mdbtool {

class MakeScript {
 public:
  explicit MakeScript(jet::Writer& writer) : writer_(writer) {}

  // One line, without its line break. Failures are ToolErrors that name the line number.
  void readLine(std::string_view line);
  // After the last line: adds a table that has columns but no rows. Fails on no table or
  // query at all.
  void finish();

 private:
  void run(std::string_view line);
  jet::WriterTable& currentTable();
  void generate(uint64_t count);
  void link(std::string_view rest);

  jet::Writer& writer_;
  uint64_t lineNumber_ = 0;
  bool haveTable_ = false;
  bool haveQueryOrLink_ = false;
  std::string tableName_;
  std::vector<jet::ColumnDefinition> columns_;
  jet::WriterTable* table_ = nullptr;  // created at the first row, once the columns are known
  std::vector<jet::Value> row_;
};

}  // namespace mdbtool
