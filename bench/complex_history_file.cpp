// Writes the file of bench/complex_history.sh: a table T whose version-history column Notes
// has one saved text per row, every one pointing at the same stored memo, as a crafted file
// may. The file stays small; each row's value is the whole memo.
//
// Usage: complex_history_file OUT ROWS MEMO_CHARACTERS

#include <cstdio>
#include <cstdlib>
#include <string>

#include "jet/writer/writer.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: complex_history_file OUT ROWS MEMO_CHARACTERS\n");
    return 2;
  }
  const long rows = std::atol(argv[2]);
  const std::string memo(static_cast<size_t>(std::atol(argv[3])), 'm');
  jet::Writer writer(jet::FileFormat::Ace12);
  writer.storeEqualLongValuesOnce();
  jet::ColumnDefinition notes{"Notes", jet::DataType::Complex};
  notes.complexKind = jet::ComplexValue::Kind::VersionHistory;
  jet::WriterTable& table = writer.addTable("T", {{"Id", jet::DataType::Long}, notes});
  for (long i = 0; i < rows; ++i) {
    table.addRow({int64_t{i}, jet::ComplexValue{jet::ComplexValue::Kind::VersionHistory,
                                                {{memo, jet::DateTime{45000.0 + i}}}}});
  }
  writer.save(argv[1]);
  return 0;
}
