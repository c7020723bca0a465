/*
 * Reads a field's value from its query's record set at the current row, and formats it with the
 * environment's decimal separator and the query's setting.
 */
#include "data/field.h"

#include "data/ado_query.h"
#include "data/environment.h"
#include "data/field_text.h"

namespace data {

const jet::Value& Field::value() const {
  static const jet::Value null;
  const dataaccess::Recordset* records = query_.recordsetObject();
  // With no record set, or past the last row, the result is the static NULL value.
  if (records == nullptr || records->eof()) return null;
  return records->value(index_);
}

std::string Field::asString() const {
  return fieldText(value(), column_,
                   FieldTextOptions{query_.environment().decimalSeparator, query_.enableBcd()});
}

}  // namespace data
