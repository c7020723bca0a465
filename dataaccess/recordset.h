#pragma once
// The record set: the results of one command, read row by row. Only the current row is
// held, so memory does not grow with the table whatever the cursor type.

#include <cstddef>
#include <memory>
#include <vector>

#include "dataaccess/types.h"
#include "values/value.h"
#include "sql/execute.h"

namespace dataaccess {

class Command;
class Connection;

class Recordset {
 public:
  Recordset() = default;
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  CursorLocation cursorLocation() const { return cursorLocation_; }
  void setCursorLocation(CursorLocation location) { cursorLocation_ = location; }
  int cacheSize() const { return cacheSize_; }
  void setCacheSize(int rows) { cacheSize_ = rows; }
  // 0: no limit.
  size_t maxRecords() const { return maxRecords_; }
  void setMaxRecords(size_t rows) { maxRecords_ = rows; }

  // Runs the command (bound to an open connection) and stands on the first row of its
  // first result. Only text commands are supported. Fails with dataaccess::Error.
  void open(Command& source, CursorType cursorType, LockType lockType, CommandType options);
  ObjectState state() const { return connection_ ? ObjectState::Open : ObjectState::Closed; }
  CursorType cursorType() const { return cursorType_; }
  LockType lockType() const { return lockType_; }

  // Whether the current result is a row set.
  bool isRowSet() const;
  // Moves to the statement's next result and its first row; false (and closed) when
  // there is none.
  bool nextResult();

  // Of the current row set (empty for a result that is not one).
  const std::vector<ColumnInfo>& columns() const { return columns_; }
  // True when there is no current row.
  bool eof() const { return !hasRow_; }
  void moveNext();
  // The current row's value (a NULL is std::monostate). Error without a current row.
  const jet::Value& value(size_t column) const;
  bool isNull(size_t column) const { return jet::isNull(value(column)); }

  void close();

 private:
  void enterCurrentResult();
  void fetch();

  CursorLocation cursorLocation_ = CursorLocation::Server;
  int cacheSize_ = 1;
  size_t maxRecords_ = 0;
  CursorType cursorType_ = CursorType::ForwardOnly;
  LockType lockType_ = LockType::ReadOnly;

  Connection* connection_ = nullptr;
  std::vector<std::unique_ptr<sql::ResultSet>> results_;
  size_t current_ = 0;
  std::vector<ColumnInfo> columns_;
  bool hasRow_ = false;
  size_t rowsRead_ = 0;
};

}  // namespace dataaccess
