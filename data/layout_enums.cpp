/*
 * Turns identifiers read from a stored layout into the data-access enumerations for cursor type,
 * lock type, cursor location, command type and connect mode. Each converter keeps a static table
 * of identifier and member pairs. lookUp strips the table down to its names, and choiceIndex finds
 * the identifier among them without regard to case. The position it returns then picks the member
 * from the same table.
 */
#include "data/layout_enums.h"

#include <span>
#include <string>
#include <utility>

#include "base/utf.h"

namespace data {

namespace {

// The position of the value's identifier among names, compared without regard to case; an
// identifier that is none of them fails, naming the choices.
size_t choiceIndex(const runtime::LayoutValue& value, std::span<const char* const> names) {
  const std::string& identifier = value.asIdentifier();
  std::string choices;
  for (size_t i = 0; i < names.size(); ++i) {
    // Returns on the first match, and the choices text built so far is dropped.
    if (base::equalsIgnoringCase(identifier, names[i])) return i;
    // A comma goes before every name but the first.
    choices += choices.empty() ? "" : ", ";
    choices += names[i];
  }
  // An identifier such as ctFoo fails as "unknown value ctFoo (expected one of ctUnspecified,
  // ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic)", with every choice in table order.
  throw runtime::LayoutError("unknown value " + identifier + " (expected one of " + choices + ")");
}

// The member named by the value; the search and the failure are compiled once, in
// choiceIndex, not for each table.
template <typename Enum, size_t N>
Enum lookUp(const runtime::LayoutValue& value, const std::pair<const char*, Enum> (&names)[N]) {
  // A stack array of the N names in table order, so an index into it is also an index into names.
  const char* namesOnly[N];
  for (size_t i = 0; i < N; ++i) namesOnly[i] = names[i].first;
  return names[choiceIndex(value, namesOnly)].second;
}

}  // namespace

dataaccess::CursorType cursorTypeFrom(const runtime::LayoutValue& value) {
  using dataaccess::CursorType;
  // Built on the first call only. Matching ignores case, so CTSTATIC gives CursorType::Static.
  static const std::pair<const char*, CursorType> names[] = {
      {"ctUnspecified", CursorType::Unspecified},
      {"ctOpenForwardOnly", CursorType::ForwardOnly},
      {"ctKeyset", CursorType::Keyset},
      {"ctDynamic", CursorType::Dynamic},
      {"ctStatic", CursorType::Static}};
  return lookUp(value, names);
}

dataaccess::LockType lockTypeFrom(const runtime::LayoutValue& value) {
  using dataaccess::LockType;
  static const std::pair<const char*, LockType> names[] = {
      {"ltUnspecified", LockType::Unspecified},
      {"ltReadOnly", LockType::ReadOnly},
      {"ltPessimistic", LockType::Pessimistic},
      {"ltOptimistic", LockType::Optimistic},
      {"ltBatchOptimistic", LockType::BatchOptimistic}};
  return lookUp(value, names);
}

dataaccess::CursorLocation cursorLocationFrom(const runtime::LayoutValue& value) {
  using dataaccess::CursorLocation;
  static const std::pair<const char*, CursorLocation> names[] = {
      {"clUseServer", CursorLocation::Server}, {"clUseClient", CursorLocation::Client}};
  return lookUp(value, names);
}

dataaccess::CommandType commandTypeFrom(const runtime::LayoutValue& value) {
  using dataaccess::CommandType;
  static const std::pair<const char*, CommandType> names[] = {
      {"cmdUnknown", CommandType::Unknown}, {"cmdText", CommandType::Text},
      {"cmdTable", CommandType::Table},     {"cmdStoredProc", CommandType::StoredProcedure},
      {"cmdFile", CommandType::File},       {"cmdTableDirect", CommandType::TableDirect}};
  return lookUp(value, names);
}

dataaccess::ConnectMode connectModeFrom(const runtime::LayoutValue& value) {
  using dataaccess::ConnectMode;
  static const std::pair<const char*, ConnectMode> names[] = {
      {"cmUnknown", ConnectMode::Unknown},
      {"cmRead", ConnectMode::Read},
      {"cmWrite", ConnectMode::Write},
      {"cmReadWrite", ConnectMode::ReadWrite},
      {"cmShareDenyRead", ConnectMode::ShareDenyRead},
      {"cmShareDenyWrite", ConnectMode::ShareDenyWrite},
      {"cmShareExclusive", ConnectMode::ShareExclusive},
      {"cmShareDenyNone", ConnectMode::ShareDenyNone}};
  return lookUp(value, names);
}

}  // namespace data
