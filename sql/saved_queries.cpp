#include "sql/saved_queries.h"

#include "base/utf.h"
#include "jet/error.h"
#include "jet/queries/query_sql_text.h"
#include "sql/error.h"
#include "sql/query_parser.h"

namespace sql {

namespace {

// A saved query's result, seen as a table: each scan runs the plan afresh.
class QueryTable : public jet::Table {
 public:
  QueryTable(std::string name, PlannedQuery planned)
      : name_(std::move(name)), planned_(std::move(planned)) {}

  const std::string& name() const override { return name_; }
  const std::vector<jet::Column>& columns() const override { return planned_.columns; }

  std::unique_ptr<jet::RowCursor> scan(const std::vector<size_t>& columnIndexes) const override {
    std::vector<Computation> picked;
    for (size_t index : columnIndexes) {
      if (index >= planned_.columns.size()) {
        throw Error(ErrorCode::UnknownColumn,
                    "The query '" + name_ + "' has no column number " + std::to_string(index));
      }
      picked.push_back([index](const jet::RowCursor& row) { return row.value(index); });
    }
    return projectRows(planned_.open(), std::move(picked));
  }

 private:
  std::string name_;
  PlannedQuery planned_;
};

// Clears the guard's entry however planning ends.
class OpeningGuard {
 public:
  OpeningGuard(std::vector<std::string>& opening, std::string name) : opening_(opening) {
    opening_.push_back(std::move(name));
  }
  ~OpeningGuard() { opening_.pop_back(); }
  OpeningGuard(const OpeningGuard&) = delete;
  OpeningGuard& operator=(const OpeningGuard&) = delete;

 private:
  std::vector<std::string>& opening_;
};

std::string kindWord(jet::QueryKind kind) {
  switch (kind) {
    case jet::QueryKind::Append: return "an append";
    case jet::QueryKind::Update: return "an update";
    case jet::QueryKind::Delete: return "a delete";
    case jet::QueryKind::MakeTable: return "a make-table";
    case jet::QueryKind::DataDefinition: return "a data-definition";
    case jet::QueryKind::PassThrough: return "a pass-through";
    default: break;
  }
  return "a";
}

}  // namespace

SavedQueries::SavedQueries(const jet::TableSource& tables, ParameterValues parameters,
                           ClockPtr clock)
    : tables_(tables),
      parameters_(std::move(parameters)),
      clock_(clock ? std::move(clock) : std::make_shared<StatementClock>()) {}

SavedQueries::SavedQueries(std::shared_ptr<const jet::TableSource> tables,
                           ParameterValues parameters, ClockPtr clock)
    : kept_(std::move(tables)),
      tables_(*kept_),
      parameters_(std::move(parameters)),
      clock_(std::move(clock)) {}

std::shared_ptr<const jet::TableSource> SavedQueries::otherDatabase(
    const std::string& path, const base::SecretText& connect) const {
  return std::make_shared<SavedQueries>(tables_.otherDatabase(path, connect), parameters_, clock_);
}

const std::vector<jet::QueryDefinition>& SavedQueries::definitions() const {
  if (!definitions_) {
    auto read = std::make_unique<std::vector<jet::QueryDefinition>>();
    try {
      *read = jet::readQueryDefinitions(tables_);
    } catch (const jet::Error& error) {
      // A file without MSysQueries (or a source of tables only) has no saved queries.
      if (error.code() != jet::ErrorCode::UnknownTable) throw;
    }
    definitions_ = std::move(read);
  }
  return *definitions_;
}

std::unique_ptr<jet::Table> SavedQueries::openTable(std::string_view name) const {
  try {
    return tables_.openTable(name);
  } catch (const jet::Error& error) {
    if (error.code() != jet::ErrorCode::UnknownTable) throw;
    const jet::QueryDefinition* query = jet::findQuery(definitions(), name);
    if (!query) throw;
  }
  const jet::QueryDefinition& query = *jet::findQuery(definitions(), name);
  switch (query.kind) {
    case jet::QueryKind::Select:
    case jet::QueryKind::Union:
    case jet::QueryKind::Crosstab: break;
    default:
      throw Error(ErrorCode::WriteStatement,
                  "The query '" + query.name + "' is " + kindWord(query.kind) +
                      " query; only select, union and crosstab queries are read, others are never run");
  }
  for (const std::string& open : opening_) {
    if (base::equalsIgnoringCase(open, query.name)) {
      std::string chain;
      for (const std::string& step : opening_) chain += step + " -> ";
      throw Error(ErrorCode::Unsupported,
                  "The query '" + query.name + "' refers to itself: " + chain + query.name);
    }
  }
  OpeningGuard guard(opening_, query.name);
  const Query parsed = parseQuery(jet::querySqlText(query));
  return std::make_unique<QueryTable>(query.name, planQuery(parsed, *this, parameters_, clock_));
}

}  // namespace sql
