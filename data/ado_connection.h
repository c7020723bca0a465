#pragma once
// TADOConnection: the program's connection component over a data-access connection object.
//
// Stored settings apply as read; `Connected = True` only records a pending open, which the
// post-load step runs, handing a failure to the environment's exception handler so that
// start-up goes on. Queries attached to the connection open it on demand. It never prompts for a sign-in
// (LoginPrompt is kept only as a setting), and it closes on destruction.

#include <memory>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "runtime/component.h"

namespace data {

struct Environment;
class TADOQuery;

class TADOConnection : public runtime::TComponent {
 public:
  // Creates the data-access connection object at once, through the environment's factory;
  // dataaccess::CreationError if the layer cannot make one. Keeps the environment.
  TADOConnection(runtime::TComponent* owner, const Environment& environment);
  ~TADOConnection() override;

  std::string_view className() const override { return "TADOConnection"; }
  void setProperty(std::string_view property, const runtime::LayoutValue& value,
                   runtime::LayoutReader& reader) override;
  void loaded() override;

  bool connected() const;
  // While the layout is read, only records the wish; afterwards opens or closes.
  void setConnected(bool value);
  // Does nothing when already open. Failures (dataaccess::Error) propagate.
  void open();
  // Closes the attached queries first, then the connection.
  void close();

  // While open: the string as the layer keeps it (no password unless asked to).
  const std::string& connectionString() const;
  void setConnectionString(std::string text);
  const std::string& provider() const;
  void setProvider(std::string name);
  dataaccess::ConnectMode mode() const;
  void setMode(dataaccess::ConnectMode mode);
  bool loginPrompt() const { return loginPrompt_; }
  void setLoginPrompt(bool value) { loginPrompt_ = value; }
  // When false, the connection closes as its last open query closes.
  bool keepConnection() const { return keepConnection_; }
  void setKeepConnection(bool value) { keepConnection_ = value; }
  int connectionTimeout() const;
  void setConnectionTimeout(int seconds);

  // The queries whose Connection is this one, in the order they were attached.
  const std::vector<TADOQuery*>& dataSets() const { return dataSets_; }
  dataaccess::Connection& connectionObject() { return *connection_; }

 private:
  friend class TADOQuery;
  void attach(TADOQuery* query);
  void detach(TADOQuery* query);
  void dataSetClosed();

  const Environment& environment_;
  std::unique_ptr<dataaccess::Connection> connection_;
  std::vector<TADOQuery*> dataSets_;
  bool streamedConnected_ = false;
  bool loginPrompt_ = true;
  bool keepConnection_ = true;
};

}  // namespace data
