#pragma once
// How Access stores a saved query, as the reader of saved queries and the writer both need it:
// what each row of MSysQueries describes (its Attribute), and the query's kind as its kind row
// and its catalogue row's Flags number it.

#include <cstdint>
#include <optional>

#include "jet/queries/query_definition.h"

namespace jet::query_storage {

// MSysQueries.Attribute; kStart and kEnd mark a query's first and last row.
namespace attribute {
constexpr int kStart = 0;
constexpr int kKind = 1;
constexpr int kParameter = 2;
constexpr int kOptions = 3;
constexpr int kSourceDatabase = 4;
constexpr int kSource = 5;
constexpr int kColumn = 6;
constexpr int kJoin = 7;
constexpr int kWhere = 8;
constexpr int kGroupBy = 9;
constexpr int kHaving = 10;
constexpr int kOrderBy = 11;
constexpr int kEnd = 255;
}  // namespace attribute

// MSysObjects.Flags of a query: its kind in bits 4 to 7, and whether it is hidden.
constexpr uint32_t kCatalogueKindMask = 0xF0;
constexpr uint32_t kCatalogueHidden = 0x08;

struct KindCodes {
  QueryKind kind;
  uint16_t kindRow;         // the Flag of the attribute-1 row
  uint32_t catalogueFlags;  // under kCatalogueKindMask
};

inline constexpr KindCodes kKindCodes[] = {
    {QueryKind::Select, 1, 0x00},         {QueryKind::MakeTable, 2, 0x50},
    {QueryKind::Append, 3, 0x40},         {QueryKind::Update, 4, 0x30},
    {QueryKind::Delete, 5, 0x20},         {QueryKind::Crosstab, 6, 0x10},
    {QueryKind::DataDefinition, 7, 0x60}, {QueryKind::PassThrough, 8, 0x70},
    {QueryKind::Union, 9, 0x80},
};

constexpr const KindCodes& codesOf(QueryKind kind) {
  for (const KindCodes& codes : kKindCodes) {
    if (codes.kind == kind) return codes;
  }
  return kKindCodes[0];
}

// The kind a kind row names, if any.
constexpr std::optional<QueryKind> kindFromKindRow(uint16_t flag) {
  for (const KindCodes& codes : kKindCodes) {
    if (codes.kindRow == flag) return codes.kind;
  }
  return std::nullopt;
}

// The kind the catalogue's Flags give, for queries without a kind row.
constexpr std::optional<QueryKind> kindFromCatalogue(uint32_t flags) {
  for (const KindCodes& codes : kKindCodes) {
    if (codes.catalogueFlags == (flags & kCatalogueKindMask)) return codes.kind;
  }
  return std::nullopt;
}

}  // namespace jet::query_storage
