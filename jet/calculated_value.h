#pragma once
// The stored results of calculated columns (Access 2010 and later): a wrapper around the
// result's bytes, decoded by the column's result type.

#include <cstdint>
#include <span>

#include "values/value.h"

namespace jet {

// Replaces out with the value the wrapped bytes hold for a column of resultType (a NULL when
// the wrapper holds no data). False if the bytes are not such a wrapper or its data does not
// fit the type; out is then unspecified.
bool decodeCalculatedValue(std::span<const uint8_t> wrapped, DataType resultType, Value& out);

// Whether a calculated column may have this result type.
bool isCalculatedResultType(DataType type);

}  // namespace jet
