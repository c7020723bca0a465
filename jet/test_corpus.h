#pragma once
// Access files made by Access itself, kept outside the repository (../shared/mdb-corpus).
// Tests that need them skip when the folder is absent.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/testing/read_all.h"

namespace jet::testing {

inline std::filesystem::path corpusPath(const std::string& name) {
  return std::filesystem::path(JET_CORPUS_DIR) / name;
}

inline bool corpusHas(const std::string& name) { return std::filesystem::exists(corpusPath(name)); }

inline std::vector<uint8_t> corpusBytes(const std::string& name) {
  std::ifstream in(corpusPath(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace jet::testing

#define SKIP_WITHOUT_CORPUS(name)                                                  \
  do {                                                                             \
    if (!::jet::testing::corpusHas(name))                                          \
      GTEST_SKIP() << "corpus file " << (name) << " not found in " JET_CORPUS_DIR; \
  } while (0)
