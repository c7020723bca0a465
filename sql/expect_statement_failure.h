#pragma once
// For tests: a statement that must be refused. Its rows are read to the end, since some
// failures (a type mismatch met in a row, a subquery that returns two) come only while reading.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "jet/table.h"
#include "sql/error.h"
#include "sql/execute.h"

namespace sql::testing {

inline void expectStatementFailure(const jet::TableSource& source, std::string_view statement,
                                   std::string_view message) {
  try {
    auto result = execute(source, statement);
    while (result->next()) {
    }
    ADD_FAILURE() << "no error: " << statement;
  } catch (const Error& e) {
    EXPECT_NE(std::string_view(e.what()).find(message), std::string_view::npos)
        << statement << "\n  failed with: " << e.what() << "\n  which does not name: " << message;
  }
}

}  // namespace sql::testing
