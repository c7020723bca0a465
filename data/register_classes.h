#pragma once

namespace data {

// Adds TADOConnection and TADOQuery to runtime::ClassRegistry so that stored layouts can
// create them. Called once by the program before its window is read.
void registerClasses();

}  // namespace data
