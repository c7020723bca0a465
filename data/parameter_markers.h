#pragma once
// Parameter markers in a statement: ":name" outside quoted text ('...', "...", [...] and
// #...# date literals). Each marker is handed to the data source as "?".

#include <string>
#include <string_view>
#include <vector>

namespace data {

struct ScannedStatement {
  std::string text;                // the statement with each marker replaced by "?"
  std::vector<std::string> names;  // the markers' names in order of appearance
};

ScannedStatement scanParameterMarkers(std::string_view statement);

}  // namespace data
