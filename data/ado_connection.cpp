#include "data/ado_connection.h"

#include <algorithm>

#include "base/utf.h"
#include "data/ado_query.h"
#include "data/environment.h"
#include "data/layout_enums.h"
#include "runtime/layout.h"

namespace data {

TADOConnection::TADOConnection(runtime::TComponent* owner, const Environment& environment)
    : runtime::TComponent(owner),
      environment_(environment),
      connection_(dataaccess::createConnection(environment.connectionFactory)) {}

TADOConnection::~TADOConnection() {
  close();
  // Queries that outlive us forget us rather than point at a dead connection.
  for (TADOQuery* query : dataSets_) query->connection_ = nullptr;
}

void TADOConnection::setProperty(std::string_view property, const runtime::LayoutValue& value,
                                 runtime::LayoutReader& reader) {
  const auto is = [&](const char* name) { return base::equalsIgnoringCase(property, name); };
  if (is("Connected")) return setConnected(value.asBoolean());
  if (is("ConnectionString")) return setConnectionString(value.asString());
  if (is("LoginPrompt")) return setLoginPrompt(value.asBoolean());
  if (is("Mode")) return setMode(connectModeFrom(value));
  if (is("Provider")) return setProvider(value.asString());
  if (is("KeepConnection")) return setKeepConnection(value.asBoolean());
  if (is("ConnectionTimeout")) return setConnectionTimeout(static_cast<int>(value.asInteger()));
  runtime::TComponent::setProperty(property, value, reader);
}

void TADOConnection::loaded() {
  runtime::TComponent::loaded();
  if (!streamedConnected_) return;
  streamedConnected_ = false;
  try {
    open();
  } catch (const std::exception& failure) {
    // Start-up goes on with the connection closed; the user sees the failure once.
    environment_.handleException(failure);
  }
}

bool TADOConnection::connected() const {
  return connection_->state() == dataaccess::ObjectState::Open;
}

void TADOConnection::setConnected(bool value) {
  if (loading()) {
    streamedConnected_ = value;
    return;
  }
  if (value) {
    open();
  } else {
    close();
  }
}

void TADOConnection::open() {
  if (connected()) return;
  // The string as set: the visible one has lost its password after the first open.
  connection_->open("", "", "", dataaccess::ConnectOption::Unspecified);
  // A copy: a query told may detach itself.
  const std::vector<TADOQuery*> told = dataSets_;
  for (TADOQuery* query : told) query->connectionOpened();
}

void TADOConnection::close() {
  for (TADOQuery* query : std::vector<TADOQuery*>(dataSets_)) query->close();
  connection_->close();
}

const std::string& TADOConnection::connectionString() const {
  return connection_->connectionString();
}
void TADOConnection::setConnectionString(std::string text) {
  connection_->setConnectionString(std::move(text));
}
const std::string& TADOConnection::provider() const { return connection_->provider(); }
void TADOConnection::setProvider(std::string name) { connection_->setProvider(std::move(name)); }
dataaccess::ConnectMode TADOConnection::mode() const { return connection_->mode(); }
void TADOConnection::setMode(dataaccess::ConnectMode mode) { connection_->setMode(mode); }
int TADOConnection::connectionTimeout() const { return connection_->connectionTimeoutSeconds(); }
void TADOConnection::setConnectionTimeout(int seconds) {
  connection_->setConnectionTimeoutSeconds(seconds);
}

void TADOConnection::attach(TADOQuery* query) {
  if (std::find(dataSets_.begin(), dataSets_.end(), query) == dataSets_.end())
    dataSets_.push_back(query);
}

void TADOConnection::detach(TADOQuery* query) { std::erase(dataSets_, query); }

void TADOConnection::dataSetClosed() {
  if (keepConnection_) return;
  const bool anyOpen =
      std::any_of(dataSets_.begin(), dataSets_.end(), [](TADOQuery* q) { return q->active(); });
  if (!anyOpen) connection_->close();
}

}  // namespace data
