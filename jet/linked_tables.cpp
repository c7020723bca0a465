#include "jet/linked_tables.h"

#include <algorithm>

#include "base/utf.h"
#include "jet/error.h"

namespace jet {

namespace {

// Links followed from one table before we stop: Access itself follows chains this long only
// in contrived files, and a longer one is a loop whose paths are spelled in different ways.
constexpr size_t kMostLinksFollowed = 16;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         base::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// "MS Access;PWD=secret" gives "secret"; the value runs to the next ';'.
base::SecretText passwordIn(const std::string& connect) {
  size_t at = 0;
  while (at < connect.size()) {
    size_t end = connect.find(';', at);
    if (end == std::string::npos) end = connect.size();
    const std::string_view part = std::string_view(connect).substr(at, end - at);
    if (startsWithIgnoringCase(part, "PWD=")) return base::SecretText(part.substr(4));
    at = end + 1;
  }
  return {};
}

// What a link's Connect names before its first ';': "MS Access", "Excel 8.0", "Text", ...
std::string sourceKind(const std::string& connect) { return connect.substr(0, connect.find(';')); }

// A file and a table in it, as the loop guard compares them.
std::string chainKey(std::string path, std::string_view table) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path + "|" + std::string(table);
}

bool inChain(const std::vector<std::string>& chain, const std::string& key) {
  return std::any_of(chain.begin(), chain.end(),
                     [&](const std::string& k) { return base::equalsIgnoringCase(k, key); });
}

// A linked table shows its local name; its rows come straight from the back end's scan.
class LinkedTable : public Table {
 public:
  LinkedTable(std::string name, std::unique_ptr<Table> target)
      : name_(std::move(name)), target_(std::move(target)) {}
  const std::string& name() const override { return name_; }
  const std::vector<Column>& columns() const override { return target_->columns(); }
  std::unique_ptr<RowCursor> scan(const std::vector<size_t>& columnIndexes) const override {
    return target_->scan(columnIndexes);
  }

 private:
  std::string name_;
  std::unique_ptr<Table> target_;
};

}  // namespace

Error unknownTableError(std::string_view name) {
  return Error(ErrorCode::UnknownTable,
               "The Microsoft Jet database engine cannot find the input table or query '" +
                   std::string(name) +
                   "'.  Make sure it exists and that its name is spelled correctly.");
}

LinkedTables::LinkedTables(std::string frontEnd, const OpenOptions& options)
    : frontEnd_(std::move(frontEnd)), options_(options) {}

std::unique_ptr<Table> LinkedTables::open(const CatalogueEntry& link) const {
  if (link.isOdbcLink()) {
    throw Error(ErrorCode::Unsupported,
                "The table '" + link.name +
                    "' is linked to an ODBC data source: its rows are on a database server, "
                    "not in an Access file, and only links to Access files are read.");
  }
  const std::string& connect = link.connect.text();
  if (!connect.empty() && !startsWithIgnoringCase(connect, "MS Access")) {
    throw Error(ErrorCode::Unsupported,
                "The table '" + link.name + "' is linked to a source of the kind '" +
                    sourceKind(connect) + "' ('" + link.linkedDatabase +
                    "'): its rows are not in an Access file, and only links to Access files "
                    "are read.");
  }
  if (!options_.followLinks) {
    throw Error(ErrorCode::Unsupported, "The table '" + link.name + "' is linked to '" +
                                            link.linkedDatabase +
                                            "', and links are not followed from a database "
                                            "held in memory.");
  }
  const std::string& foreignName = link.foreignName.empty() ? link.name : link.foreignName;
  OpenOptions targetOptions = options_;
  targetOptions.password = passwordIn(connect);
  targetOptions.linkChain.push_back(chainKey(frontEnd_, link.name));
  if (targetOptions.linkChain.size() > kMostLinksFollowed) {
    throw Error(ErrorCode::Unsupported, "The table '" + link.name +
                                            "' is linked on through more than " +
                                            std::to_string(kMostLinksFollowed) +
                                            " databases; the links go round in a loop.");
  }

  auto source = openLinkTarget(link.linkedDatabase,
                               linkTargetPaths(link.linkedDatabase, frontEnd_, options_.linkRemaps),
                               options_.listLinkSearch);
  const std::string targetPath = source->name();
  if (inChain(targetOptions.linkChain, chainKey(targetPath, foreignName))) {
    throw Error(ErrorCode::Unsupported, "The table '" + link.name + "' is linked to '" +
                                            foreignName + "' in '" + targetPath +
                                            "', which links back to it: the links go round "
                                            "in a loop.");
  }
  const auto target = Database::openSource(std::move(source), targetOptions);
  std::unique_ptr<Table> table;
  VersionRead version = target->readOneVersion([&](const Database& tables) {
    try {
      table = tables.openTable(foreignName);
    } catch (const Error& error) {
      if (error.code() != ErrorCode::UnknownTable ||
          std::string_view(error.what()) != unknownTableError(foreignName).what())
        throw;
      throw Error(ErrorCode::UnknownTable,
                  "The Microsoft Jet database engine cannot find the input table or query '" +
                      foreignName + "' in the database '" + targetPath + "', to which the table '" +
                      link.name + "' is linked.");
    }
  });
  opened_.push_back(std::move(version));
  return std::make_unique<LinkedTable>(link.name, std::move(table));
}

void LinkedTables::forget() { opened_.clear(); }

bool LinkedTables::changed() const {
  return std::any_of(opened_.begin(), opened_.end(),
                     [](const VersionRead& version) { return version.changed(); });
}

}  // namespace jet
