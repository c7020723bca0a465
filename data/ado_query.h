#pragma once
// TADOQuery: a statement run through a TADOConnection, with its result as fields.
//
// The statement is held as lines (`SQL`); the command text is the lines, each followed by
// CR LF. A change to the lines closes the query (unless the layout is being read) and sets
// the command text; non-empty text set after loading is bound to the connection and its
// parameters described, any failure there ignored. Opening makes a new record set each
// time and stands on the first row; a failed open leaves the query closed.

#include <memory>
#include <string>
#include <vector>

#include "data/field.h"
#include "data/sql_lines.h"
#include "dataaccess/command.h"
#include "dataaccess/recordset.h"
#include "runtime/component.h"

namespace data {

struct Environment;
class TADOConnection;

struct Parameter {
  std::string name;
  jet::DataType dataType = jet::DataType::Text;
};

class TADOQuery : public runtime::TComponent {
 public:
  // Keeps the environment, whose decimal separator its fields' text uses.
  TADOQuery(runtime::TComponent* owner, const Environment& environment);
  ~TADOQuery() override;

  std::string_view className() const override { return "TADOQuery"; }
  void setProperty(std::string_view property, const runtime::LayoutValue& value,
                   runtime::LayoutReader& reader) override;
  void loaded() override;

  TADOConnection* connection() const { return connection_; }
  // Closes the query and unbinds its command if the connection changes.
  void setConnection(TADOConnection* connection);

  SqlLines& sql() { return sql_; }
  const SqlLines& sql() const { return sql_; }
  // As handed to the data source: parameter markers replaced by "?".
  const std::string& commandText() const { return command_.commandText(); }
  bool paramCheck() const { return paramCheck_; }
  void setParamCheck(bool value) { paramCheck_ = value; }
  const std::vector<Parameter>& parameters() const { return parameters_; }

  dataaccess::CursorType cursorType() const { return cursorType_; }
  void setCursorType(dataaccess::CursorType type) { cursorType_ = type; }
  dataaccess::LockType lockType() const { return lockType_; }
  void setLockType(dataaccess::LockType type) { lockType_ = type; }
  dataaccess::CursorLocation cursorLocation() const { return cursorLocation_; }
  void setCursorLocation(dataaccess::CursorLocation location) { cursorLocation_ = location; }
  int cacheSize() const { return cacheSize_; }
  void setCacheSize(int rows) { cacheSize_ = rows; }
  size_t maxRecords() const { return maxRecords_; }
  void setMaxRecords(size_t rows) { maxRecords_ = rows; }
  dataaccess::CommandType commandType() const { return command_.commandType(); }
  void setCommandType(dataaccess::CommandType type) { command_.setCommandType(type); }
  int commandTimeout() const { return command_.commandTimeoutSeconds(); }
  void setCommandTimeout(int seconds) { command_.setCommandTimeoutSeconds(seconds); }
  // Currency and exact decimals read as currency (true) or as floating point.
  bool enableBcd() const { return enableBcd_; }
  void setEnableBcd(bool value) { enableBcd_ = value; }

  bool active() const { return recordset_ != nullptr; }
  // While the layout is read, only records the wish; the post-load step acts on it.
  void setActive(bool value);
  void open() { setActive(true); }
  void close() { setActive(false); }

  // Rows: the query stands on the first after opening.
  bool eof() const { return !recordset_ || recordset_->eof(); }
  void next();

  const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
  // First match without regard to case, or nullptr.
  Field* findField(std::string_view name) const;
  // EDatabaseError "<name>: Field '<field>' not found" when absent.
  Field& fieldByName(std::string_view name) const;

  const Environment& environment() const { return environment_; }
  dataaccess::Command& commandObject() { return command_; }
  const dataaccess::Recordset* recordsetObject() const { return recordset_.get(); }

 protected:
  // Told by the connection when it opens; a query opens only when asked, so nothing to do.
  virtual void connectionOpened() {}

 private:
  friend class TADOConnection;
  void linesChanged();
  void setCommandText(const std::string& text);
  void bindCommand();
  void openCursor();
  void closeCursor();

  const Environment& environment_;
  dataaccess::Command command_;
  SqlLines sql_;
  TADOConnection* connection_ = nullptr;
  std::unique_ptr<dataaccess::Recordset> recordset_;
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<Parameter> parameters_;
  bool paramCheck_ = true;
  bool enableBcd_ = true;
  bool streamedActive_ = false;
  dataaccess::CursorType cursorType_ = dataaccess::CursorType::Keyset;
  dataaccess::LockType lockType_ = dataaccess::LockType::Optimistic;
  dataaccess::CursorLocation cursorLocation_ = dataaccess::CursorLocation::Client;
  int cacheSize_ = 1;
  size_t maxRecords_ = 0;
};

}  // namespace data
