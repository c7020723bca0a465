#pragma once
// The connection object: one open session with a data source.
//
// Use: set the connection string, access mode and provider; open(); state(); close().
// Closing (or destroying) the connection closes the record sets opened through it and
// unbinds the commands bound to it, so nothing outlives the session it reads from.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.h"
#include "dataaccess/error_text.h"
#include "dataaccess/provider.h"
#include "dataaccess/types.h"

namespace dataaccess {

class Command;
class Recordset;

class Connection {
 public:
  // Failures without a description of their own take their text from systemMessages (an
  // empty one: the built-in table).
  explicit Connection(std::shared_ptr<const ProviderRegistry> providers,
                      SystemMessageLookup systemMessages = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // While open, the string as kept after opening: without the password unless
  // "Persist Security Info" is true. Reopening with an empty string still has the password.
  const std::string& connectionString() const { return connectionString_; }
  void setConnectionString(std::string text);
  ConnectMode mode() const { return mode_; }
  void setMode(ConnectMode mode);
  // Used when the connection string names no provider.
  const std::string& provider() const { return provider_; }
  void setProvider(std::string name);
  int connectionTimeoutSeconds() const { return connectionTimeoutSeconds_; }
  void setConnectionTimeoutSeconds(int seconds) { connectionTimeoutSeconds_ = seconds; }

  // An empty connectionString means the one set before, or last opened with, passwords
  // included. Never prompts for a sign-in.
  // Fails with dataaccess::Error; the connection then stays closed.
  void open(std::string_view connectionString, std::string_view user, std::string_view password,
            ConnectOption options);
  ObjectState state() const { return session_ ? ObjectState::Open : ObjectState::Closed; }
  void close();

  // For commands and record sets: the open session. Error (object closed) when closed.
  Session& session();
  const SystemMessageLookup& systemMessages() const { return systemMessages_; }

 private:
  friend class Command;
  friend class Recordset;
  void failIfOpen(const char* what) const;

  std::shared_ptr<const ProviderRegistry> providers_;
  SystemMessageLookup systemMessages_;
  std::string connectionString_;
  // What an open without a string opens: the string as set or as last opened, whole.
  base::SecretText openString_;
  std::string provider_;
  ConnectMode mode_ = ConnectMode::Unknown;
  int connectionTimeoutSeconds_ = 15;
  std::unique_ptr<Session> session_;
  std::vector<Command*> boundCommands_;
  std::vector<Recordset*> openRecordsets_;
};

// Creating the connection object: the step that fails when the layer is not set up. The
// program's factory builds connections over ProviderRegistry::standard(); tests choose their
// own. Throws CreationError when the factory fails, makes nothing, or is empty.
using ConnectionFactory = std::function<std::unique_ptr<Connection>()>;
std::unique_ptr<Connection> createConnection(const ConnectionFactory& factory);

}  // namespace dataaccess
