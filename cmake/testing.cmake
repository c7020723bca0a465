# Unit tests: one GoogleTest program per folder, each of its test cases a CTest test. The
# windows tree builds the same programs for Windows; CTest runs them under Wine, all against
# one Wine server that the fixture `wine` starts and stops.
#
#   population_add_test(TARGET SOURCES file... LIBRARIES target... [CORPUS])
#
# CORPUS: the program reads Access files made by Access itself from POPULATION_MDB_CORPUS
# (as the string macro JET_CORPUS_DIR).
function(population_add_test target)
  cmake_parse_arguments(PARSE_ARGV 1 test "CORPUS" "" "SOURCES;LIBRARIES")
  add_executable(${target} ${test_SOURCES})
  target_link_libraries(${target} PRIVATE ${test_LIBRARIES} GTest::gtest_main)
  if(test_CORPUS)
    target_compile_definitions(${target} PRIVATE JET_CORPUS_DIR="${POPULATION_MDB_CORPUS}")
  endif()
  if(CMAKE_CROSSCOMPILING)
    # mingw-w64's GCC 12 at -O2 warns inside the standard library's inlined vector and string
    # code of test tables (vector::insert on a fresh vector, aggregates holding strings in an
    # initializer list, "t" + std::to_string(i)); the same tests build warning-free natively.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-maybe-uninitialized
      -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
    # Listed when CTest runs, not at build time, so that building needs no Wine.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES FIXTURES_REQUIRED wine LABELS wine TIMEOUT 300)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

if(CMAKE_CROSSCOMPILING)
  add_test(NAME wine.up COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --server-up)
  add_test(NAME wine.down COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --server-down)
  set_tests_properties(wine.up PROPERTIES FIXTURES_SETUP wine LABELS wine TIMEOUT 600)
  set_tests_properties(wine.down PROPERTIES FIXTURES_CLEANUP wine LABELS wine TIMEOUT 60)
endif()
