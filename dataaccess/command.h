#pragma once
// The command object: a text command bound to an open connection before it is used.

#include <string>
#include <vector>

#include "dataaccess/types.h"

namespace dataaccess {

class Connection;

class Command {
 public:
  Command() = default;
  ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  CommandType commandType() const { return commandType_; }
  void setCommandType(CommandType type) { commandType_ = type; }
  int commandTimeoutSeconds() const { return commandTimeoutSeconds_; }
  void setCommandTimeoutSeconds(int seconds) { commandTimeoutSeconds_ = seconds; }
  // UTF-8.
  const std::string& commandText() const { return commandText_; }
  void setCommandText(std::string text) { commandText_ = std::move(text); }

  // Binds to an open connection (Error, object closed, otherwise); nullptr unbinds.
  // The connection unbinds its commands when it closes.
  void setActiveConnection(Connection* connection);
  Connection* activeConnection() const { return connection_; }

  // Asks the data source to prepare the text and describe its parameters.
  // Fails with dataaccess::Error, e.g. when not bound.
  std::vector<ParameterInfo> describeParameters();

 private:
  CommandType commandType_ = CommandType::Text;
  int commandTimeoutSeconds_ = 30;
  std::string commandText_;
  Connection* connection_ = nullptr;
};

}  // namespace dataaccess
