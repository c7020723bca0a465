#pragma once
// The catalogue (MSysObjects): every object of the database, read at each fresh look at the
// file.

#include <cstdint>
#include <string>
#include <vector>

#include "jet/database_file.h"

namespace jet {

struct CatalogueEntry {
  std::string name;
  int64_t type = 0;
  uint32_t flags = 0;
  uint32_t tableDefPage = 0;  // for local tables

  bool isLocalTable() const;
  bool isLinkedTable() const;
  bool isSystem() const;
  bool operator==(const CatalogueEntry&) const = default;
};

// Throws jet::Error(Corrupt) if the catalogue cannot be read.
std::vector<CatalogueEntry> readCatalogue(std::shared_ptr<const DatabaseFile> file);

}  // namespace jet
