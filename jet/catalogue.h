#pragma once
// The catalogue (MSysObjects): every object of the database, read at each fresh look at the
// file.

#include <cstdint>
#include <string>
#include <vector>

#include "base/secret.h"
#include "jet/data_page.h"
#include "jet/database_file.h"

namespace jet {

struct CatalogueEntry {
  std::string name;
  int64_t type = 0;
  uint32_t flags = 0;
  uint32_t tableDefPage = 0;  // for local tables
  // For linked tables: the target's path, its connection text (which may hold the back end's
  // password, so it is kept as a secret) and the table's name there.
  std::string linkedDatabase;
  base::SecretText connect;
  std::string foreignName;
  RowPosition row;  // its row in MSysObjects, to read more of it when needed

  bool isLocalTable() const;
  bool isLinkedTable() const;
  bool isOdbcLink() const;
  bool isSystem() const;
  bool operator==(const CatalogueEntry&) const = default;
};

// Throws jet::Error(Corrupt) if the catalogue cannot be read.
std::vector<CatalogueEntry> readCatalogue(std::shared_ptr<const DatabaseFile> file);

}  // namespace jet
