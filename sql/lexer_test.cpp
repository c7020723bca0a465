#include "sql/lexer.h"

#include <gtest/gtest.h>

#include "sql/error.h"

namespace sql {
namespace {

TEST(Lexer, CutsThePopulationStatement) {
  const auto tokens = tokenize("select sum(人数) as 人口总数 from 人口表");
  ASSERT_EQ(tokens.size(), 10u);
  EXPECT_TRUE(tokens[0].isKeyword("SELECT"));
  EXPECT_TRUE(tokens[1].isKeyword("sum"));
  EXPECT_TRUE(tokens[2].isSymbol("("));
  EXPECT_EQ(tokens[3].kind, TokenKind::Identifier);
  EXPECT_EQ(tokens[3].text, "人数");
  EXPECT_TRUE(tokens[4].isSymbol(")"));
  EXPECT_EQ(tokens[6].text, "人口总数");
  EXPECT_EQ(tokens[8].text, "人口表");
  EXPECT_EQ(tokens[9].kind, TokenKind::End);
  // Columns count characters, not bytes.
  EXPECT_EQ(tokens[4].position.column, 14u);
  EXPECT_EQ(tokens[9].position.column, 32u);
}

TEST(Lexer, ReadsNamesStringsNumbersAndSymbols) {
  const auto tokens = tokenize("[select] 'it''s' '' 12 3.25 .5 7. <= <> != >= < > = Ünïcödé_9");
  ASSERT_EQ(tokens.size(), 16u);
  EXPECT_EQ(tokens[0].text, "select");
  EXPECT_TRUE(tokens[0].bracketed);
  EXPECT_FALSE(tokens[0].isKeyword("SELECT"));  // brackets make any word a name
  EXPECT_EQ(tokens[1].kind, TokenKind::String);
  EXPECT_EQ(tokens[1].text, "it's");
  EXPECT_EQ(tokens[2].text, "");
  const char* numbers[] = {"12", "3.25", ".5", "7."};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tokens[3 + i].kind, TokenKind::Number);
    EXPECT_EQ(tokens[3 + i].text, numbers[i]);
  }
  const char* symbols[] = {"<=", "<>", "!=", ">=", "<", ">", "="};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(tokens[7 + i].isSymbol(symbols[i])) << symbols[i];
  EXPECT_EQ(tokens[14].text, "Ünïcödé_9");
}

TEST(Lexer, CountsLinesAcrossCrLf) {
  const auto tokens = tokenize("select\r\n  x\r\nfrom\rt\n");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[1].position.line, 2u);
  EXPECT_EQ(tokens[1].position.column, 3u);
  EXPECT_EQ(tokens[2].position.line, 3u);
  EXPECT_EQ(tokens[3].position.line, 4u);
  EXPECT_EQ(tokens[4].position.line, 5u);
}

TEST(Lexer, RejectsWhatStartsNoToken) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"select 'abc", "line 1, column 8: the string is not closed"},
      {"select [abc", "line 1, column 8: the name in brackets is not closed"},
      {"select []", "empty name in brackets"},
      {"select \"x\"", "unexpected character '\"' (U+0022)"},
      {"select\n a\xe3\x80\x80", "line 2, column 3: unexpected character '\xe3\x80\x80' (U+3000)"},
      {"select \xff", "unexpected character U+FFFD"},
  };
  for (const Case& c : cases) {
    try {
      tokenize(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), ErrorCode::Syntax);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(tokenize(std::string_view("a\0b", 3)), Error);  // a NUL inside the text
}

}  // namespace
}  // namespace sql
