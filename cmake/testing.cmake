# Unit tests: one GoogleTest program per folder, each of its test cases a CTest test.
#
#   population_add_test(TARGET SOURCES file... LIBRARIES target... [CORPUS])
#
# CORPUS: the program reads Access files made by Access itself from POPULATION_MDB_CORPUS
# (as the string macro JET_CORPUS_DIR).
function(population_add_test target)
  if(WIN32)
    return()  # the unit tests are built natively only
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 test "CORPUS" "" "SOURCES;LIBRARIES")
  add_executable(${target} ${test_SOURCES})
  target_link_libraries(${target} PRIVATE ${test_LIBRARIES} GTest::gtest_main)
  if(test_CORPUS)
    target_compile_definitions(${target} PRIVATE JET_CORPUS_DIR="${POPULATION_MDB_CORPUS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
