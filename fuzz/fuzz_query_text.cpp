// Splits any text as a query's SQL into the rows Access stores, reads the rows back and
// writes the text again: it may be refused, never crash. Text that is accepted must come
// back stable: splitting what was written again writes it unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "jet/error.h"
#include "jet/queries/query_definition.h"
#include "jet/queries/query_sql_text.h"
#include "jet/writer/writer.h"
#include "jet/writer/writer_query_text.h"

namespace {

std::string roundTrip(std::string_view sql) {
  const jet::QueryDefinition split = jet::splitQueryText(sql);
  const jet::QueryDefinition read = jet::buildQueryDefinition(
      "fuzz", jet::catalogueFlags(split.kind), jet::storedQueryRows(split));
  return jet::querySqlText(read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view sql(reinterpret_cast<const char*>(data), size);
  std::string once;
  try {
    once = roundTrip(sql);
  } catch (const jet::WriteError&) {
    return 0;
  } catch (const jet::Error&) {
    return 0;
  }
  if (roundTrip(once) != once) std::abort();
  return 0;
}
