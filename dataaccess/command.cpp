/*
 * Binds a command to an open connection, keeping the connection's list of bound commands in step.
 * It also has that connection's session describe the parameters of the command text.
 */
#include "dataaccess/command.h"

#include <algorithm>

#include "dataaccess/connection.h"
#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"

namespace dataaccess {

Command::~Command() { setActiveConnection(nullptr); }

void Command::setActiveConnection(Connection* connection) {
  // Rebinding to the same connection changes nothing, so the list never holds this command twice.
  if (connection == connection_) return;
  if (connection && connection->state() != ObjectState::Open) {
    throw Error("Operation is not allowed when the object is closed", codes::kObjectClosed);
  }
  if (connection_) std::erase(connection_->boundCommands_, this);
  connection_ = connection;
  if (connection_) connection_->boundCommands_.push_back(this);
}

std::vector<ParameterInfo> Command::describeParameters() {
  if (!connection_) {
    throw Error(
        "The connection cannot be used to perform this operation. It is either closed "
        "or invalid in this context",
        codes::kObjectClosed);
  }
  Session& session = connection_->session();
  // Session failures become dataaccess::Error, worded through the connection's system messages.
  return translateFailures(connection_->systemMessages(),
                           [&] { return session.describeParameters(commandText_); });
}

}  // namespace dataaccess
