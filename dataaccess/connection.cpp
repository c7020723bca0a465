/*
 * Opens a session through a provider found by name and keeps a connection string that drops
 * passwords unless the string asks to keep them. On close it closes the record sets opened through
 * it and unbinds the commands bound to it. Settings change only while closed, and opening again
 * needs a close first.
 */
#include "dataaccess/connection.h"

#include <algorithm>

#include "base/secret.h"
#include "dataaccess/command.h"
#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"
#include "dataaccess/recordset.h"

namespace dataaccess {

Connection::Connection(std::shared_ptr<const ProviderRegistry> providers,
                       SystemMessageLookup systemMessages)
    : providers_(std::move(providers)), systemMessages_(std::move(systemMessages)) {}

Connection::~Connection() {
  close();
  base::wipe(connectionString_);
}

void Connection::failIfOpen(const char* what) const {
  if (session_) {
    throw Error(std::string("Operation is not allowed when the object is open (") + what + ")",
                codes::kObjectOpen);
  }
}

void Connection::setConnectionString(std::string text) {
  failIfOpen("setting the connection string");
  openString_ = base::SecretText(text);
  base::wipe(connectionString_);
  connectionString_ = std::move(text);
}

void Connection::setMode(ConnectMode mode) {
  failIfOpen("setting the access mode");
  mode_ = mode;
}

void Connection::setProvider(std::string name) {
  failIfOpen("setting the provider");
  provider_ = std::move(name);
}

void Connection::open(std::string_view connectionString, std::string_view user,
                      std::string_view password, ConnectOption /*always synchronous*/) {
  failIfOpen("opening");
  base::SecretText opened =
      connectionString.empty() ? openString_ : base::SecretText(connectionString);
  OpenRequest request;
  request.connectionString = ConnectionString::parse(opened.text());
  request.user = std::string(user);
  request.password = base::SecretText(password);
  request.mode = mode_;

  // A Provider key in the string wins over the setting: with Provider=A in the string and
  // setProvider("B"), A is opened.
  std::string providerName = request.connectionString.find("Provider").value_or(provider_);
  if (providerName.empty()) {
    throw Error("The connection string names no provider", codes::kProviderNotFound);
  }
  const std::shared_ptr<Provider> provider = providers_ ? providers_->find(providerName) : nullptr;
  if (!provider) {
    throw Error(
        "Provider cannot be found. It may not be properly installed: '" + providerName + "'",
        codes::kProviderNotFound);
  }
  // If the provider's open throws, its failure becomes Error and nothing below runs, so session_
  // stays null and the kept strings are unchanged.
  session_ = translateFailures(systemMessages_, [&] { return provider->open(request); });
  if (!session_)
    throw Error("The provider '" + providerName + "' opened no session", codes::kUnspecified);

  // Passwords are not kept unless "Persist Security Info" is true.
  ConnectionString kept = request.connectionString;
  if (!isTrueSetting(kept.find("Persist Security Info"))) {
    // Keys are gathered first and removed afterwards, so entries() is not changed while it is
    // being iterated.
    std::vector<std::string> passwordKeys;
    for (const auto& entry : kept.entries()) {
      if (isPasswordKey(entry.key)) passwordKeys.push_back(entry.key);
    }
    for (const std::string& key : passwordKeys) kept.remove(key);
  }
  // The provider actually used is written into the kept string, even when it came from the
  // setting.
  kept.set("Provider", providerName);
  base::wipe(connectionString_);
  connectionString_ = kept.toString();
  // The whole string, passwords included, is kept for a later open with an empty string.
  openString_ = std::move(opened);
  provider_ = std::move(providerName);
}

void Connection::close() {
  // Record sets read from the session and go first; commands stay, no longer bound.
  while (!openRecordsets_.empty()) openRecordsets_.back()->close();
  while (!boundCommands_.empty()) boundCommands_.back()->setActiveConnection(nullptr);
  // Reached only once both lists are empty. Each record set's close and each unbind must take its
  // item off the list, or the loops above never end.
  session_.reset();
}

Session& Connection::session() {
  if (!session_)
    throw Error("Operation is not allowed when the object is closed", codes::kObjectClosed);
  return *session_;
}

std::unique_ptr<Connection> createConnection(const ConnectionFactory& factory) {
  // An empty factory, a throwing one and one returning null all give the same CreationError, and
  // the original exception is dropped.
  if (!factory) throw CreationError();
  std::unique_ptr<Connection> connection;
  try {
    connection = factory();
  } catch (...) {
    throw CreationError();
  }
  if (!connection) throw CreationError();
  return connection;
}

}  // namespace dataaccess
