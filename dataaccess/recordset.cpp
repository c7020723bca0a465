#include "dataaccess/recordset.h"

#include <algorithm>

#include "dataaccess/command.h"
#include "dataaccess/connection.h"
#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"

namespace dataaccess {

Recordset::~Recordset() { close(); }

void Recordset::open(Command& source, CursorType cursorType, LockType lockType,
                     CommandType options) {
  if (connection_) {
    throw Error("Operation is not allowed when the object is open", codes::kObjectOpen);
  }
  Connection* connection = source.activeConnection();
  if (!connection) {
    throw Error(
        "The connection cannot be used to perform this operation. It is either closed "
        "or invalid in this context",
        codes::kObjectClosed);
  }
  if (options != CommandType::Text || source.commandType() != CommandType::Text) {
    throw Error("Only text commands are supported", codes::kNotSupported);
  }
  if (source.commandText().empty()) {
    throw Error("Command text was not set for the command object", codes::kNoCommandText);
  }
  Session& session = connection->session();
  results_ = translateFailures(connection->systemMessages(),
                               [&] { return session.execute(source.commandText()); });
  cursorType_ = cursorType;
  lockType_ = lockType;
  connection_ = connection;
  connection_->openRecordsets_.push_back(this);
  current_ = 0;
  try {
    enterCurrentResult();
  } catch (...) {
    close();
    throw;
  }
}

bool Recordset::isRowSet() const {
  return connection_ && current_ < results_.size() && results_[current_] != nullptr;
}

bool Recordset::nextResult() {
  if (!connection_) return false;
  if (current_ < results_.size()) results_[current_].reset();
  ++current_;
  if (current_ >= results_.size()) {
    close();
    return false;
  }
  try {
    enterCurrentResult();
  } catch (...) {
    close();
    throw;
  }
  return true;
}

void Recordset::enterCurrentResult() {
  columns_.clear();
  hasRow_ = false;
  rowsRead_ = 0;
  if (!isRowSet()) return;
  for (const auto& column : results_[current_]->columns()) {
    columns_.push_back({column.name, column.type, column.precision, column.scale});
  }
  fetch();
}

void Recordset::fetch() {
  if (maxRecords_ != 0 && rowsRead_ >= maxRecords_) {
    hasRow_ = false;
    return;
  }
  sql::ResultSet& rows = *results_[current_];
  hasRow_ = translateFailures(connection_->systemMessages(), [&] { return rows.next(); });
  if (hasRow_) ++rowsRead_;
}

void Recordset::moveNext() {
  if (!hasRow_) {
    throw Error(
        "Either BOF or EOF is True, or the current record has been deleted. Requested "
        "operation requires a current record",
        codes::kNoCurrentRecord);
  }
  fetch();
}

const jet::Value& Recordset::value(size_t column) const {
  if (!hasRow_) {
    throw Error(
        "Either BOF or EOF is True, or the current record has been deleted. Requested "
        "operation requires a current record",
        codes::kNoCurrentRecord);
  }
  if (column >= columns_.size()) {
    throw Error(
        "Item cannot be found in the collection corresponding to the requested name or "
        "ordinal",
        codes::kInvalidArgument);
  }
  return results_[current_]->value(column);
}

void Recordset::close() {
  results_.clear();
  columns_.clear();
  hasRow_ = false;
  current_ = 0;
  if (connection_) std::erase(connection_->openRecordsets_, this);
  connection_ = nullptr;
}

}  // namespace dataaccess
