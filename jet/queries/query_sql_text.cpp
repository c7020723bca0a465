#include "jet/queries/query_sql_text.h"

#include <cctype>
#include <optional>

#include "base/utf.h"
#include "jet/error.h"

namespace jet {

namespace {

[[noreturn]] void fail(const QueryDefinition& query, const std::string& detail) {
  throw Error(ErrorCode::Corrupt, "saved query '" + query.name + "': " + detail);
}

// A name that needs no brackets: letters (any script), digits and '_', not starting with a
// digit.
bool isPlainName(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && !std::isalnum(byte) && c != '_') return false;
  }
  return true;
}

// A table, query, alias or parameter name; Access sometimes stores a parameter's name with
// its brackets already.
std::string objectName(std::string_view name) {
  if (isPlainName(name) || (name.size() >= 2 && name.front() == '[' && name.back() == ']'))
    return std::string(name);
  return "[" + std::string(name) + "]";
}

// A column written by an append or update query: a bare name, or already a reference such
// as Table1.col1 or [Table2].[col1].
std::string columnReference(std::string_view name) {
  if (name.find_first_of(".[") != std::string_view::npos) return std::string(name);
  return objectName(name);
}

std::string_view parameterTypeName(uint16_t type) {
  switch (type) {
    case 0: return "Value";
    case 1: return "Bit";
    case 2: return "Byte";
    case 3: return "Short";
    case 4: return "Long";
    case 5: return "Currency";
    case 6: return "IEEESingle";
    case 7: return "IEEEDouble";
    case 8: return "DateTime";
    case 9: return "Binary";
    case 10: return "Text";
    case 11: return "LongBinary";
    case 12: return "Memo";
    case 15: return "Guid";
    case 16: return "Decimal";
    default: return {};
  }
}

void appendParameters(std::string& out, const QueryDefinition& query) {
  if (query.parameters.empty()) return;
  out += "PARAMETERS ";
  for (size_t i = 0; i < query.parameters.size(); ++i) {
    const QueryParameter& parameter = query.parameters[i];
    const std::string_view type = parameterTypeName(parameter.type);
    if (type.empty()) fail(query, "a parameter of unknown type " + std::to_string(parameter.type));
    if (i > 0) out += ", ";
    out += objectName(parameter.name);
    out += ' ';
    out += type;
    // Access 2007 and later show the size of a Text parameter; older files store none.
    if (parameter.type == 10 && parameter.textSize > 0)
      out += " ( " + std::to_string(parameter.textSize) + " )";
  }
  out += ";\n";
}

// DISTINCT or DISTINCTROW, then TOP n [PERCENT]: they combine.
std::string predicate(const QueryDefinition& query) {
  std::string words;
  if (query.options & query_option::kDistinct) {
    words += " DISTINCT";
  } else if (query.options & query_option::kDistinctRow) {
    words += " DISTINCTROW";
  }
  if ((query.options & query_option::kTop) && !query.top.empty()) {
    words += " TOP " + query.top;
    if (query.options & query_option::kPercent) words += " PERCENT";
  }
  return words;
}

void appendColumn(std::string& out, const QueryColumn& column) {
  out += column.expression;
  if (!column.alias.empty()) out += " AS " + objectName(column.alias);
}

// " col, col AS alias, ..." after a verb; nothing when there are no columns.
void appendOutputList(std::string& out, const std::vector<const QueryColumn*>& columns,
                      bool allFields) {
  const char* separator = " ";
  if (allFields) {
    out += " *";
    separator = ", ";
  }
  for (const QueryColumn* column : columns) {
    out += separator;
    appendColumn(out, *column);
    separator = ", ";
  }
}

// The FROM list: the sources, folded together by the joins in their stored order. A join
// between two sources already in one joined group adds a term to that group's ON; sources
// no join reaches are listed with commas, each group where its first source stood.
class FromList {
 public:
  explicit FromList(const QueryDefinition& query) : query_(query) {
    for (size_t i = 0; i < query.sources.size(); ++i) {
      nodes_.push_back({i, -1, -1, JoinType::Inner, {}});
      rootOf_.push_back(static_cast<int>(i));
    }
    for (const QueryJoin& join : query.joins) fold(join);
  }

  void append(std::string& out) const {
    std::vector<bool> written(nodes_.size(), false);
    const char* separator = "";
    for (size_t i = 0; i < rootOf_.size(); ++i) {
      const auto root = static_cast<size_t>(rootOf_[i]);
      if (written[root]) continue;
      written[root] = true;
      out += separator;
      appendNode(out, root);
      separator = ", ";
    }
  }

 private:
  struct Node {
    size_t source = 0;  // of a leaf
    int left = -1;      // of a join: both children
    int right = -1;
    JoinType type = JoinType::Inner;
    std::vector<const std::string*> terms;  // the ON conditions, in stored order
  };

  size_t sourceNamed(const std::string& name) const {
    const auto& sources = query_.sources;
    for (size_t i = 0; i < sources.size(); ++i) {
      const std::string& seen = sources[i].alias.empty() ? sources[i].name : sources[i].alias;
      if (base::equalsIgnoringCase(seen, name)) return i;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
      if (base::equalsIgnoringCase(sources[i].name, name)) return i;
    }
    fail(query_, "a join names '" + name + "', which is not one of its sources");
  }

  void fold(const QueryJoin& join) {
    const int left = rootOf_[sourceNamed(join.left)];
    const int right = rootOf_[sourceNamed(join.right)];
    if (left == right) {
      nodes_[static_cast<size_t>(left)].terms.push_back(&join.condition);
      return;
    }
    const int joined = static_cast<int>(nodes_.size());
    nodes_.push_back({0, left, right, join.type, {&join.condition}});
    for (int& root : rootOf_) {
      if (root == left || root == right) root = joined;
    }
  }

  // A join nested inside another is bracketed; depth is at most the number of joins, which
  // the definition bounds.
  void appendNode(std::string& out, size_t index) const {
    const Node& node = nodes_[index];
    if (node.left < 0) {
      appendSource(out, query_.sources[node.source]);
      return;
    }
    appendOperand(out, static_cast<size_t>(node.left));
    switch (node.type) {
      case JoinType::Inner: out += " INNER JOIN "; break;
      case JoinType::Left: out += " LEFT JOIN "; break;
      case JoinType::Right: out += " RIGHT JOIN "; break;
    }
    appendOperand(out, static_cast<size_t>(node.right));
    out += " ON ";
    if (node.terms.size() == 1) {
      out += *node.terms.front();
      return;
    }
    // Several terms show the latest first, each in brackets.
    for (size_t i = node.terms.size(); i-- > 0;) {
      out += '(' + *node.terms[i] + ')';
      if (i > 0) out += " AND ";
    }
  }

  void appendOperand(std::string& out, size_t index) const {
    const bool nested = nodes_[index].left >= 0;
    if (nested) out += '(';
    appendNode(out, index);
    if (nested) out += ')';
  }

  static void appendSource(std::string& out, const QuerySource& source) {
    if (source.name.empty()) {
      out += '(' + source.expression + ')';  // a derived table
    } else {
      out += objectName(source.name);
    }
    if (!source.alias.empty()) out += " AS " + objectName(source.alias);
  }

  const QueryDefinition& query_;
  std::vector<Node> nodes_;
  std::vector<int> rootOf_;  // by source: the node of the group that holds it
};

void appendFrom(std::string& out, const QueryDefinition& query, const char* lead) {
  if (query.sources.empty()) return;
  out += lead;
  FromList(query).append(out);
  if (!query.sourceDatabase.empty() || !query.sourceConnect.empty()) {
    out += " IN '" + query.sourceDatabase + "'";
    if (!query.sourceConnect.empty()) out += " [" + query.sourceConnect + "]";
  }
}

void appendWhere(std::string& out, const QueryDefinition& query) {
  if (!query.where.empty()) out += "\nWHERE " + query.where;
}

// GROUP BY, HAVING and ORDER BY; a crosstab's pivot column is grouped but not listed.
void appendGroupingAndOrder(std::string& out, const QueryDefinition& query) {
  const char* separator = "\nGROUP BY ";
  for (const QueryGroupItem& item : query.groupBy) {
    if (query.kind == QueryKind::Crosstab && item.flag == crosstab_role::kColumnHeading) continue;
    out += separator + item.expression;
    separator = ", ";
  }
  if (!query.having.empty()) out += "\nHAVING " + query.having;
  separator = "\nORDER BY ";
  for (const QueryOrderItem& item : query.orderBy) {
    out += separator + item.expression;
    if (item.descending) out += " DESC";
    separator = ", ";
  }
}

void appendEnd(std::string& out, const QueryDefinition& query) {
  if (query.options & query_option::kOwnerAccess) out += "\nWITH OWNERACCESS OPTION";
  out += ';';
}

std::string tableWritten(const QueryDefinition& query) {
  std::string name = objectName(query.target);
  if (!query.targetDatabase.empty()) name += " IN '" + query.targetDatabase + "'";
  return name;
}

std::vector<const QueryColumn*> allColumns(const QueryDefinition& query) {
  std::vector<const QueryColumn*> columns;
  for (const QueryColumn& column : query.columns) columns.push_back(&column);
  return columns;
}

// SELECT ... [INTO ...] FROM ... WHERE ... GROUP BY ... HAVING ... ORDER BY ...
void appendSelect(std::string& out, const QueryDefinition& query,
                  const std::vector<const QueryColumn*>& columns) {
  out += "SELECT" + predicate(query);
  appendOutputList(out, columns, (query.options & query_option::kAllFields) != 0);
  if (query.kind == QueryKind::MakeTable) out += " INTO " + tableWritten(query);
  appendFrom(out, query, "\nFROM ");
  appendWhere(out, query);
  appendGroupingAndOrder(out, query);
}

void appendAppend(std::string& out, const QueryDefinition& query) {
  out += "INSERT INTO " + tableWritten(query);
  bool values = false;
  std::vector<std::string> targets;
  for (const QueryColumn& column : query.columns) {
    values = values || (column.flag & kAppendValueItem) != 0;
    if (!column.target.empty()) targets.push_back(columnReference(column.target));
  }
  if (!targets.empty()) {
    out += " (";
    for (size_t i = 0; i < targets.size(); ++i) out += (i > 0 ? ", " : "") + targets[i];
    out += ')';
  }
  out += '\n';
  if (!values) {
    appendSelect(out, query, allColumns(query));
    return;
  }
  out += "VALUES (";
  for (size_t i = 0; i < query.columns.size(); ++i) {
    out += (i > 0 ? ", " : "") + query.columns[i].expression;
  }
  out += ')';
}

void appendUpdate(std::string& out, const QueryDefinition& query) {
  out += "UPDATE" + predicate(query);
  appendFrom(out, query, " ");
  const char* separator = "\nSET ";
  for (const QueryColumn& column : query.columns) {
    out += separator + columnReference(column.target) + " = " + column.expression;
    separator = ", ";
  }
  appendWhere(out, query);
  appendGroupingAndOrder(out, query);
}

void appendDelete(std::string& out, const QueryDefinition& query) {
  out += "DELETE" + predicate(query);
  appendOutputList(out, allColumns(query), (query.options & query_option::kAllFields) != 0);
  appendFrom(out, query, "\nFROM ");
  appendWhere(out, query);
  appendGroupingAndOrder(out, query);
}

// TRANSFORM value SELECT row headings ... PIVOT column heading.
void appendCrosstab(std::string& out, const QueryDefinition& query) {
  std::vector<const QueryColumn*> values;
  std::vector<const QueryColumn*> headings;
  std::vector<const QueryColumn*> rows;
  for (const QueryColumn& column : query.columns) {
    switch (column.flag) {
      case crosstab_role::kValue: values.push_back(&column); break;
      case crosstab_role::kColumnHeading: headings.push_back(&column); break;
      default: rows.push_back(&column); break;
    }
  }
  out += "TRANSFORM";
  appendOutputList(out, values, false);
  out += '\n';
  appendSelect(out, query, rows);
  const char* separator = "\nPIVOT ";
  for (const QueryColumn* heading : headings) {
    out += separator + heading->expression;
    separator = ", ";
  }
}

// The parts are stored as text; the stored first part keeps the line break Access wrote
// before UNION.
void appendUnion(std::string& out, const QueryDefinition& query) {
  const char* separator = "";
  const std::string joiner =
      (query.options & query_option::kDistinct) ? "\nUNION " : "\nUNION ALL ";
  for (const QuerySource& part : query.sources) {
    std::string_view text = part.expression;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
      text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
      text.remove_prefix(1);
    out += separator;
    out += text;
    separator = joiner.c_str();
  }
  appendGroupingAndOrder(out, query);
}

// Access stores text as typed, with Windows line breaks.
std::string withUnixLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // A run of carriage returns before a line feed ends one line, as "\r\n" does.
      size_t end = i;
      while (end < text.size() && text[end] == '\r') ++end;
      if (end < text.size() && text[end] == '\n') {
        i = end - 1;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string querySqlText(const QueryDefinition& query) {
  if (query.kind == QueryKind::DataDefinition || query.kind == QueryKind::PassThrough)
    return withUnixLineBreaks(query.statement);
  std::string out;
  appendParameters(out, query);
  switch (query.kind) {
    case QueryKind::Select:
    case QueryKind::MakeTable: appendSelect(out, query, allColumns(query)); break;
    case QueryKind::Append: appendAppend(out, query); break;
    case QueryKind::Update: appendUpdate(out, query); break;
    case QueryKind::Delete: appendDelete(out, query); break;
    case QueryKind::Crosstab: appendCrosstab(out, query); break;
    case QueryKind::Union: appendUnion(out, query); break;
    case QueryKind::DataDefinition:
    case QueryKind::PassThrough: break;
  }
  appendEnd(out, query);
  return withUnixLineBreaks(out);
}

}  // namespace jet
