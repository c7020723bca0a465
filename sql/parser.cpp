#include "sql/parser.h"

#include <array>

#include "sql/error.h"
#include "sql/lexer.h"
#include "sql/syntax_error.h"

namespace sql {

namespace {

// Bare words that never name a column or table; [brackets] lift this.
constexpr std::array<std::string_view, 40> kReservedWords = {
    "SELECT", "FROM",   "WHERE",  "AS",       "AND",         "OR",    "NOT",   "IS",
    "NULL",   "IN",     "LIKE",   "BETWEEN",  "EXISTS",      "GROUP", "ORDER", "BY",
    "HAVING", "UNION",  "JOIN",   "INNER",    "LEFT",        "RIGHT", "FULL",  "OUTER",
    "CROSS",  "ON",     "INTO",   "DISTINCT", "DISTINCTROW", "TOP",   "ALL",   "INSERT",
    "UPDATE", "DELETE", "CREATE", "DROP",     "ALTER",       "TRUE",  "FALSE", "VALUES"};

constexpr std::array<std::string_view, 7> kWriteStatements = {
    "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "GRANT"};

constexpr std::array<std::string_view, 6> kOtherStatements = {"TRANSFORM", "PARAMETERS", "EXECUTE",
                                                              "EXEC",      "PROCEDURE",  "REVOKE"};

// Parentheses and NOTs nest at most this deep, so that no statement exhausts the stack.
constexpr int kMaxNesting = 100;

[[noreturn]] void failUnsupported(const std::string& construct) {
  throw Error(ErrorCode::Unsupported, construct + " not supported");
}

bool isArithmetic(const Token& token) {
  for (std::string_view op : {"+", "-", "*", "/", "&", "^", "\\", "%"}) {
    if (token.isSymbol(op)) return true;
  }
  return false;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class Parser {
 public:
  explicit Parser(std::string_view statement) : tokens_(tokenize(statement)) {}

  SelectStatement parseStatement() {
    rejectOtherStatements();
    expectKeyword("SELECT");
    SelectStatement statement;
    if (peek().isKeyword("DISTINCT") || peek().isKeyword("DISTINCTROW")) {
      failUnsupported("SELECT " + upper(peek().text) + " is");
    }
    if (peek().isKeyword("TOP")) failUnsupported("SELECT TOP is");
    if (peek().isKeyword("ALL")) take();
    do {
      statement.items.push_back(parseSelectItem());
    } while (takeSymbol(","));
    if (peek().isKeyword("INTO")) {
      throw Error(ErrorCode::WriteStatement,
                  "SELECT ... INTO statements change the database; that is not supported");
    }
    if (!peek().isKeyword("FROM")) failExpected(peek(), "',' or FROM");
    take();
    parseTable(statement);
    if (peek().isKeyword("WHERE")) {
      take();
      statement.where = parseOr(0);
    }
    rejectClauses();
    takeSymbol(";");
    if (peek().kind != TokenKind::End) failExpected(peek(), "the end of the statement");
    return statement;
  }

 private:
  const Token& peek(size_t ahead = 0) const {
    return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
  }
  const Token& take() {
    const Token& token = peek();
    if (at_ < tokens_.size() - 1) ++at_;
    return token;
  }
  bool takeSymbol(std::string_view symbol) {
    if (!peek().isSymbol(symbol)) return false;
    take();
    return true;
  }
  void expectSymbol(std::string_view symbol) {
    if (!takeSymbol(symbol)) failExpected(peek(), "'" + std::string(symbol) + "'");
  }
  void expectKeyword(std::string_view keyword) {
    if (!peek().isKeyword(keyword)) failExpected(peek(), std::string(keyword));
    take();
  }

  static bool isReserved(const Token& token) {
    for (std::string_view word : kReservedWords) {
      if (token.isKeyword(word)) return true;
    }
    return false;
  }
  static bool isName(const Token& token) {
    return token.kind == TokenKind::Identifier && (token.bracketed || !isReserved(token));
  }
  static bool isAggregateName(const Token& token, AggregateFunction* function) {
    static constexpr std::pair<std::string_view, AggregateFunction> kAggregates[] = {
        {"SUM", AggregateFunction::Sum},
        {"COUNT", AggregateFunction::Count},
        {"AVG", AggregateFunction::Avg},
        {"MIN", AggregateFunction::Min},
        {"MAX", AggregateFunction::Max}};
    for (const auto& [name, value] : kAggregates) {
      if (token.isKeyword(name)) {
        *function = value;
        return true;
      }
    }
    return false;
  }

  void rejectOtherStatements() {
    for (std::string_view word : kWriteStatements) {
      if (peek().isKeyword(word)) {
        throw Error(
            ErrorCode::WriteStatement,
            std::string(word) + " statements change the database; only SELECT is supported");
      }
    }
    for (std::string_view word : kOtherStatements) {
      if (peek().isKeyword(word)) {
        failUnsupported(std::string(word) + " statements are");
      }
    }
  }

  // Clauses of SELECT beyond FROM and WHERE.
  void rejectClauses() {
    const Token& token = peek();
    if (token.isKeyword("GROUP")) failUnsupported("GROUP BY is");
    if (token.isKeyword("ORDER")) failUnsupported("ORDER BY is");
    if (token.isKeyword("HAVING")) failUnsupported("HAVING is");
    if (token.isKeyword("UNION")) failUnsupported("UNION is");
  }

  void rejectJoins() {
    const Token& token = peek();
    if (token.isSymbol(",")) failUnsupported("Joins (more than one table after FROM) are");
    for (std::string_view word : {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "OUTER"}) {
      if (token.isKeyword(word)) failUnsupported("Joins (" + upper(token.text) + ") are");
    }
    if (token.isKeyword("IN")) failUnsupported("Tables of other databases (FROM ... IN) are");
  }

  ColumnName parseColumnName() {
    ColumnName column;
    column.position = peek().position;
    column.name = take().text;
    if (takeSymbol(".")) {
      if (!isName(peek())) failExpected(peek(), "a column name after '.'");
      column.qualifier = std::move(column.name);
      column.name = take().text;
    }
    return column;
  }

  void rejectArithmetic() {
    if (isArithmetic(peek())) {
      failUnsupported("Arithmetic ('" + peek().text + "') is");
    }
  }

  SelectItem parseSelectItem() {
    SelectItem item;
    AggregateFunction function;
    if (takeSymbol("*")) {
      item.kind = SelectItem::Kind::AllColumns;
    } else if (isName(peek()) && peek(1).isSymbol("(")) {
      if (!isAggregateName(peek(), &function)) {
        failUnsupported("The function '" + peek().text + "' is");
      }
      item.kind = SelectItem::Kind::Aggregate;
      item.function = function;
      const std::string name = upper(take().text);
      take();  // (
      if (peek().isKeyword("DISTINCT")) failUnsupported(name + "(DISTINCT ...) is");
      if (peek().isSymbol("*")) {
        if (function != AggregateFunction::Count) {
          failSyntax(peek().position, name + "(*) is not allowed; only COUNT(*) counts rows");
        }
        take();
        item.countsRows = true;
      } else if (isName(peek())) {
        if (peek(1).isSymbol("(")) failUnsupported("Functions inside " + name + "(...) are");
        item.column = parseColumnName();
      } else if (peek().kind == TokenKind::Number || peek().kind == TokenKind::String) {
        failUnsupported("Constants inside " + name + "(...) are");
      } else {
        failExpected(peek(), "a column name or '*'");
      }
      rejectArithmetic();
      expectSymbol(")");
    } else if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
      item.kind = SelectItem::Kind::AllColumns;
      item.column.position = peek().position;
      item.column.qualifier = take().text;
      take();  // .
      take();  // *
    } else if (isName(peek())) {
      item.kind = SelectItem::Kind::Column;
      item.column = parseColumnName();
    } else if (peek().isSymbol("(") && peek(1).isKeyword("SELECT")) {
      failUnsupported("Subqueries are");
    } else if (peek().kind == TokenKind::Number || peek().kind == TokenKind::String ||
               peek().isSymbol("-") || peek().isSymbol("(")) {
      failUnsupported("Constants and expressions in the select list are");
    } else {
      failExpected(peek(), "a column, '*' or an aggregate such as SUM(column)");
    }
    rejectArithmetic();
    if (peek().isKeyword("AS")) {
      take();
      if (!isName(peek())) failExpected(peek(), "a name after AS");
      if (item.kind == SelectItem::Kind::AllColumns) {
        failSyntax(peek().position, "'*' cannot have a name (AS)");
      }
      item.alias = take().text;
    }
    return item;
  }

  void parseTable(SelectStatement& statement) {
    if (peek().isSymbol("(")) {
      failUnsupported(peek(1).isKeyword("SELECT") ? "Subqueries are" : "Joins are");
    }
    if (!isName(peek())) failExpected(peek(), "a table name");
    statement.tablePosition = peek().position;
    statement.table = take().text;
    if (peek().isKeyword("AS")) {
      take();
      if (!isName(peek())) failExpected(peek(), "a name after AS");
      statement.tableAlias = take().text;
    } else if (isName(peek())) {
      statement.tableAlias = take().text;
    }
    rejectJoins();
  }

  std::unique_ptr<Condition> combine(Condition::Kind kind, std::unique_ptr<Condition> first,
                                     std::string_view keyword, int depth) {
    if (!peek().isKeyword(keyword)) return first;
    // One node for a whole chain of ANDs (ORs): long chains stay shallow.
    auto node = std::make_unique<Condition>();
    node->kind = kind;
    node->operands.push_back(std::move(first));
    while (peek().isKeyword(keyword)) {
      take();
      node->operands.push_back(kind == Condition::Kind::Or ? parseAnd(depth) : parseNot(depth));
    }
    return node;
  }

  std::unique_ptr<Condition> parseOr(int depth) {
    return combine(Condition::Kind::Or, parseAnd(depth), "OR", depth);
  }

  std::unique_ptr<Condition> parseAnd(int depth) {
    return combine(Condition::Kind::And, parseNot(depth), "AND", depth);
  }

  std::unique_ptr<Condition> parseNot(int depth) {
    if (depth > kMaxNesting) {
      failSyntax(peek().position,
                 "conditions nest more than " + std::to_string(kMaxNesting) + " levels deep");
    }
    if (peek().isKeyword("NOT")) {
      take();
      auto node = std::make_unique<Condition>();
      node->kind = Condition::Kind::Not;
      node->operands.push_back(parseNot(depth + 1));
      return node;
    }
    return parsePrimary(depth);
  }

  std::unique_ptr<Condition> parsePrimary(int depth) {
    if (peek().isSymbol("(")) {
      if (peek(1).isKeyword("SELECT")) failUnsupported("Subqueries are");
      take();
      auto inner = parseOr(depth + 1);
      expectSymbol(")");
      return inner;
    }
    if (peek().isKeyword("EXISTS")) failUnsupported("EXISTS (subqueries) is");
    auto node = std::make_unique<Condition>();
    node->left = parseOperand();
    rejectArithmetic();
    for (std::string_view word : {"IN", "LIKE", "BETWEEN"}) {
      if (peek().isKeyword(word) || (peek().isKeyword("NOT") && peek(1).isKeyword(word))) {
        failUnsupported("The " + std::string(word) + " operator is");
      }
    }
    if (peek().isKeyword("IS")) {
      take();
      node->kind = Condition::Kind::IsNull;
      if (peek().isKeyword("NOT")) {
        take();
        node->negated = true;
      }
      expectKeyword("NULL");
      return node;
    }
    static constexpr std::pair<std::string_view, Comparison> kComparisons[] = {
        {"=", Comparison::Equal},          {"<>", Comparison::NotEqual},
        {"!=", Comparison::NotEqual},      {"<", Comparison::Less},
        {"<=", Comparison::LessOrEqual},   {">", Comparison::Greater},
        {">=", Comparison::GreaterOrEqual}};
    for (const auto& [symbol, comparison] : kComparisons) {
      if (peek().isSymbol(symbol)) {
        take();
        node->kind = Condition::Kind::Compare;
        node->comparison = comparison;
        node->right = parseOperand();
        rejectArithmetic();
        return node;
      }
    }
    failExpected(peek(), "a comparison (=, <>, <, <=, >, >=) or IS NULL");
  }

  // The number token next, with the sign before it. Fails naming it when a Double cannot
  // hold it: a statement's numbers must mean the same in every comparison.
  NumberLiteral parseNumber(const Position& position, bool negative) {
    NumberLiteral number(take().text, negative);
    const std::string where =
        " at line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
    switch (number.range()) {
      case NumberLiteral::Range::Within: break;
      case NumberLiteral::Range::TooLarge:
        throw Error(ErrorCode::Overflow,
                    "The number " + number.shown() + where +
                        " is too large: numbers lie between -1.79769313486232E308 and "
                        "1.79769313486232E308");
      case NumberLiteral::Range::TooSmall:
        throw Error(ErrorCode::Overflow,
                    "The number " + number.shown() + where +
                        " is too close to 0: a number other than 0 is at least "
                        "4.94065645841247E-324 away from it");
    }
    return number;
  }

  Operand parseOperand() {
    Operand operand;
    const Token& token = peek();
    AggregateFunction function;
    if (isName(token) && peek(1).isSymbol("(")) {
      if (isAggregateName(token, &function)) {
        failSyntax(token.position,
                   "aggregate functions such as " + upper(token.text) + " cannot be used in WHERE");
      }
      failUnsupported("The function '" + token.text + "' is");
    }
    if (isName(token)) {
      operand.column = parseColumnName();
    } else if (token.isKeyword("NULL")) {
      take();
    } else if (token.isKeyword("TRUE") || token.isKeyword("FALSE")) {
      operand.literal = token.isKeyword("TRUE");
      take();
    } else if (token.kind == TokenKind::Number) {
      operand.number = parseNumber(token.position, false);
    } else if ((token.isSymbol("-") || token.isSymbol("+")) && peek(1).kind == TokenKind::Number) {
      const Position position = token.position;
      const bool negative = take().text == "-";
      operand.number = parseNumber(position, negative);
    } else if (token.kind == TokenKind::String) {
      operand.literal = take().text;
    } else if (token.isSymbol("(") && peek(1).isKeyword("SELECT")) {
      failUnsupported("Subqueries are");
    } else if (token.isSymbol("#")) {
      failUnsupported("Date constants (#...#) are");
    } else if (token.isSymbol("?")) {
      failUnsupported("Parameters (?) are");
    } else {
      failExpected(token, "a column or a constant");
    }
    return operand;
  }

  std::vector<Token> tokens_;
  size_t at_ = 0;
};

}  // namespace

SelectStatement parse(std::string_view statement) { return Parser(statement).parseStatement(); }

}  // namespace sql
