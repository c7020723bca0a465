// Opens arbitrary bytes as a database, lists its tables and reads every column of every
// table, then its saved queries and their SQL text. Any outcome but a jet::Error or a clean
// read is a bug.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/database.h"
#include "jet/error.h"
#include "jet/queries/query_definition.h"
#include "jet/queries/query_sql_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    jet::OpenOptions options;
    // The last byte picks the Jet 3 text code page, so multi-byte decoding is reached too.
    if (size > 0 && (data[size - 1] & 1) != 0) options.jet3CodePage = 936;
    auto database = jet::Database::openBytes(std::vector<uint8_t>(data, data + size), options);
    for (const auto& name : database->userTableNames()) {
      try {
        auto table = database->openTable(name);
        std::vector<size_t> all(table->columns().size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        auto cursor = table->scan(all);
        // A damaged map can mark every page of a large input; a bound keeps runs short.
        for (int rows = 0; rows < 100000 && cursor->next(); ++rows) {
        }
      } catch (const jet::Error&) {
      }
    }
    database->openTable("MSysObjects");
    for (const auto& query : jet::readQueryDefinitions(*database)) {
      try {
        jet::querySqlText(query);
      } catch (const jet::Error&) {
      }
    }
  } catch (const jet::Error&) {
  }
  return 0;
}
