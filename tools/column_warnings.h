#pragma once
// Warnings about columns mdbtool shows other than as stored.

#include <functional>
#include <string_view>

#include "jet/table.h"

namespace mdbtool {

// A column of a type this program cannot decode reads as NULL; one warning line for each such
// column of table goes to write (the console layer's writeError, which keeps the UTF-8 names
// readable on a Windows console), so that empty values are not taken for the data.
void warnAboutUnknownColumns(const jet::Table& table,
                             const std::function<bool(std::string_view)>& write);

}  // namespace mdbtool
