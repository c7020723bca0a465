#pragma once
// The built-in functions of Access's SQL over values (names in upper case).

#include <string>
#include <vector>

#include "values/value.h"
#include "sql/statement_clock.h"

namespace sql {

// Whether the function is one we evaluate, and how many arguments it takes.
bool isKnownFunction(const std::string& name, size_t arguments);

// Fails with sql::Error(TypeMismatch) for arguments the function does not take. Date(), Time()
// and Now() read the statement's clock.
jet::Value callFunction(const std::string& name, const std::vector<jet::Value>& args,
                        const StatementClock& clock);

// The type of the function's result for arguments of the given types, for result columns.
jet::DataType functionType(const std::string& name, const std::vector<jet::DataType>& args);

}  // namespace sql
