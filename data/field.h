#pragma once
// A field of an open query: one column of its record set, read at the current row.
// Fields live from the query's open to its close.

#include <string>

#include "dataaccess/types.h"
#include "values/value.h"

namespace data {

class TADOQuery;

class Field {
 public:
  Field(const TADOQuery& query, size_t index, dataaccess::ColumnInfo column)
      : query_(query), index_(index), column_(std::move(column)) {}

  const std::string& fieldName() const { return column_.name; }
  const dataaccess::ColumnInfo& column() const { return column_; }
  size_t index() const { return index_; }

  // The value at the current row; NULL when there is no current row.
  const jet::Value& value() const;
  bool isNull() const { return jet::isNull(value()); }
  // By the field-text rule, with the environment's decimal separator.
  std::string asString() const;

 private:
  const TADOQuery& query_;
  size_t index_;
  dataaccess::ColumnInfo column_;
};

}  // namespace data
