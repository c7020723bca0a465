#include "data/ado_query.h"

#include "base/utf.h"
#include "data/ado_connection.h"
#include "data/failures.h"
#include "data/layout_enums.h"
#include "data/parameter_markers.h"
#include "runtime/layout.h"

namespace data {

TADOQuery::TADOQuery(runtime::TComponent* owner, const Environment& environment)
    : runtime::TComponent(owner), environment_(environment), sql_([this] { linesChanged(); }) {}

TADOQuery::~TADOQuery() {
  closeCursor();
  setConnection(nullptr);
}

void TADOQuery::setProperty(std::string_view property, const runtime::LayoutValue& value,
                            runtime::LayoutReader& reader) {
  const auto is = [&](const char* name) { return base::equalsIgnoringCase(property, name); };
  if (is("Connection")) {
    reader.resolveLater(value, [this](runtime::TComponent& target) {
      auto* connection = dynamic_cast<TADOConnection*>(&target);
      if (connection == nullptr) {
        throw runtime::LayoutError(target.name() + " is not a TADOConnection");
      }
      setConnection(connection);
    });
    return;
  }
  if (is("SQL.Strings")) return sql_.setLines(value.asStringList());
  if (is("CursorType")) return setCursorType(cursorTypeFrom(value));
  if (is("LockType")) return setLockType(lockTypeFrom(value));
  if (is("CursorLocation")) return setCursorLocation(cursorLocationFrom(value));
  if (is("CommandType")) return setCommandType(commandTypeFrom(value));
  if (is("CacheSize") || is("MaxRecords") || is("CommandTimeout")) {
    const int64_t number = value.asInteger();
    if (number < 0 || number > 0x7FFFFFFF) {
      throw runtime::LayoutError(std::string(property) + " must be from 0 to 2147483647");
    }
    if (is("CacheSize")) return setCacheSize(static_cast<int>(number));
    if (is("MaxRecords")) return setMaxRecords(static_cast<size_t>(number));
    return setCommandTimeout(static_cast<int>(number));
  }
  if (is("ParamCheck")) return setParamCheck(value.asBoolean());
  if (is("EnableBCD")) return setEnableBcd(value.asBoolean());
  if (is("Active")) return setActive(value.asBoolean());
  runtime::TComponent::setProperty(property, value, reader);
}

void TADOQuery::loaded() {
  runtime::TComponent::loaded();
  if (streamedActive_) {
    streamedActive_ = false;
    setActive(true);
  }
}

void TADOQuery::setConnection(TADOConnection* connection) {
  if (connection == connection_) return;
  closeCursor();
  command_.setActiveConnection(nullptr);
  if (connection_ != nullptr) connection_->detach(this);
  connection_ = connection;
  if (connection_ != nullptr) connection_->attach(this);
}

void TADOQuery::linesChanged() {
  if (!loading()) close();
  setCommandText(sql_.text());
}

void TADOQuery::setCommandText(const std::string& text) {
  if (text.empty()) {
    command_.setCommandText({});
    parameters_.clear();
    return;
  }
  std::vector<Parameter> found;
  if (paramCheck_) {
    ScannedStatement scanned = scanParameterMarkers(text);
    command_.setCommandText(std::move(scanned.text));
    for (auto& name : scanned.names) found.push_back({std::move(name)});
  } else {
    command_.setCommandText(text);
  }
  parameters_ = std::move(found);
  if (loading()) return;
  try {
    // The data source's description of the parameters, when it can give one, refines
    // (or, without a scan, supplies) the list. A failure only leaves the list as scanned.
    bindCommand();
    const auto described = command_.describeParameters();
    if (parameters_.empty()) {
      for (const auto& parameter : described)
        parameters_.push_back({parameter.name, parameter.type});
    } else if (described.size() == parameters_.size()) {
      for (size_t i = 0; i < described.size(); ++i) parameters_[i].dataType = described[i].type;
    }
  } catch (const std::exception&) {
  }
}

void TADOQuery::bindCommand() {
  if (command_.activeConnection() != nullptr) return;
  if (connection_ == nullptr) {
    throw EDatabaseError(componentMessage(name(), "Missing Connection or ConnectionString"));
  }
  connection_->open();
  command_.setActiveConnection(&connection_->connectionObject());
}

void TADOQuery::setActive(bool value) {
  if (loading()) {
    streamedActive_ = value;
    return;
  }
  if (value == active()) return;
  if (value) {
    openCursor();
  } else {
    closeCursor();
  }
}

void TADOQuery::openCursor() {
  try {
    bindCommand();
    auto records = std::make_unique<dataaccess::Recordset>();
    records->setCursorLocation(cursorLocation_);
    records->setCacheSize(cacheSize_);
    records->setMaxRecords(maxRecords_);
    records->open(command_, cursorType_, lockType_, dataaccess::CommandType::Text);
    while (!records->isRowSet()) {
      if (!records->nextResult()) {
        throw EDatabaseError(componentMessage(name(), "CommandText does not return a result set"));
      }
    }
    for (size_t i = 0; i < records->columns().size(); ++i) {
      fields_.push_back(std::make_unique<Field>(*this, i, records->columns()[i]));
    }
    recordset_ = std::move(records);
  } catch (...) {
    closeCursor();
    throw;
  }
}

void TADOQuery::closeCursor() {
  const bool wasActive = recordset_ != nullptr;
  fields_.clear();
  recordset_.reset();
  if (wasActive && connection_ != nullptr) connection_->dataSetClosed();
}

void TADOQuery::next() {
  if (recordset_ && !recordset_->eof()) recordset_->moveNext();
}

Field* TADOQuery::findField(std::string_view name) const {
  for (const auto& field : fields_) {
    if (base::equalsIgnoringCase(field->fieldName(), name)) return field.get();
  }
  return nullptr;
}

Field& TADOQuery::fieldByName(std::string_view fieldName) const {
  if (Field* field = findField(fieldName)) return *field;
  throw EDatabaseError(
      componentMessage(name(), "Field '" + std::string(fieldName) + "' not found"));
}

}  // namespace data
