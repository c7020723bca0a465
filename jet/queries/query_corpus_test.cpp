// Saved queries of files made by Access, against the kinds and SQL texts listed for them in
// query-expected.jsonl (one file a line).

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "jet/queries/query_definition.h"
#include "jet/queries/query_sql_text.h"
#include "jet/test_corpus.h"
#include "jet/testing/json.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

using testing::Json;

std::vector<Json> expectedFiles() {
  std::ifstream in(QUERY_EXPECTED_FILE);
  std::vector<Json> files;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) files.push_back(testing::JsonParser::parse(line));
  }
  return files;
}

// The listed texts come from readers of different Access versions: line breaks may be the
// stored Windows ones, and the size of a Text parameter is shown as Text(255), Text ( 255 )
// or not at all depending on the version. Neither is part of what is compared.
std::string comparable(std::string text) {
  text = std::regex_replace(text, std::regex("\r\n"), "\n");
  if (text.starts_with("PARAMETERS ")) {
    const size_t end = text.find(";\n");
    const std::string declared =
        std::regex_replace(text.substr(0, end), std::regex(R"(Text *\( *255 *\))"), "Text");
    text = declared + text.substr(end);
  }
  return text;
}

TEST(QueryCorpus, KindsAndTextsAreThoseAccessShows) {
  if (!std::filesystem::exists(QUERY_EXPECTED_FILE))
    GTEST_SKIP() << "expected results " << QUERY_EXPECTED_FILE << " not found";
  const std::vector<Json> files = expectedFiles();
  ASSERT_FALSE(files.empty());
  size_t compared = 0;
  for (const Json& file : files) {
    const std::string& fileName = file["file"].string();
    SCOPED_TRACE(fileName);
    if (!testing::corpusHas(fileName)) {
      ADD_FAILURE() << "corpus file missing";
      continue;
    }
    const auto database = Database::openBytes(testing::corpusBytes(fileName));
    const std::vector<QueryDefinition> queries = readQueryDefinitions(*database);

    // Listed: exactly the user queries, record sources of forms and reports left out.
    std::set<std::string> listed;
    for (const QueryDefinition& query : queries) {
      if (!query.isFormSource()) listed.insert(query.name);
    }
    std::set<std::string> expectedNames;
    const Json& expectedQueries = file["queries"];
    if (!expectedQueries.isNull()) {
      for (const Json& expected : expectedQueries.array()) {
        const std::string& name = expected["name"].string();
        SCOPED_TRACE(name);
        expectedNames.insert(name);
        const QueryDefinition* query = findQuery(queries, name);
        if (query == nullptr) {
          ADD_FAILURE() << "query not read";
          continue;
        }
        EXPECT_EQ(queryKindName(query->kind), expected["kind"].string());
        EXPECT_EQ(comparable(querySqlText(*query)), comparable(expected["sql"].string()));
        ++compared;
      }
    }
    EXPECT_EQ(listed, expectedNames);
  }
  // Five files of nine queries and one of sixteen.
  EXPECT_EQ(compared, 61u);
}

// Written by our writer from the texts Access shows, every query but a pass-through one
// (which needs its connection) reads back to the same text, kind and all.
TEST(QueryCorpus, WrittenFromTheirTextTheyReadBackTheSame) {
  if (!std::filesystem::exists(QUERY_EXPECTED_FILE))
    GTEST_SKIP() << "expected results " << QUERY_EXPECTED_FILE << " not found";
  size_t written = 0;
  for (const Json& file : expectedFiles()) {
    const Json& expectedQueries = file["queries"];
    if (expectedQueries.isNull()) continue;
    Writer writer;
    std::vector<const Json*> wanted;
    for (const Json& expected : expectedQueries.array()) {
      if (expected["kind"].string() == "pass-through") continue;
      SCOPED_TRACE(expected["name"].string());
      writer.addQuery(expected["name"].string(), expected["sql"].string());
      wanted.push_back(&expected);
    }
    const auto database = Database::openBytes(writer.bytes());
    const std::vector<QueryDefinition> queries = readQueryDefinitions(*database);
    ASSERT_EQ(queries.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
      SCOPED_TRACE((*wanted[i])["name"].string());
      EXPECT_EQ(queries[i].name, (*wanted[i])["name"].string());
      EXPECT_EQ(queryKindName(queries[i].kind), (*wanted[i])["kind"].string());
      EXPECT_EQ(comparable(querySqlText(queries[i])), comparable((*wanted[i])["sql"].string()));
      ++written;
    }
  }
  EXPECT_EQ(written, 56u);  // 61 less the five pass-through queries
}

// Form and report record sources are read too, though not listed: a file with 56 of them.
TEST(QueryCorpus, RecordSourcesOfFormsAreReadButNotUserQueries) {
  SKIP_WITHOUT_CORPUS("odbcLinkerTestV2007.accdb");
  const auto database = Database::openBytes(testing::corpusBytes("odbcLinkerTestV2007.accdb"));
  const std::vector<QueryDefinition> queries = readQueryDefinitions(*database);
  ASSERT_EQ(queries.size(), 56u);
  for (const QueryDefinition& query : queries) {
    SCOPED_TRACE(query.name);
    EXPECT_TRUE(query.isFormSource());
    EXPECT_TRUE(querySqlText(query).starts_with("SELECT ") ||
                querySqlText(query).starts_with("PARAMETERS "));
  }
}

}  // namespace
}  // namespace jet
