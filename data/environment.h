#pragma once
// What the program's components take from the process: built once by the entry point, before
// the application object, and handed down. The class registry passes it to the constructor
// of every data component it creates, and each keeps it for its own use. Tests build their
// own. It must outlive every component made through it, and it is never copied.

#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/error_text.h"
#include "runtime/component.h"

namespace data {

struct Environment {
  // Registers TADOConnection and TADOQuery, built over this environment, and chooses the
  // standard connection factory.
  Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // The user's decimal separator, for fields read as text.
  std::string decimalSeparator = ".";
  // The system's message for a failure's code; empty: the layer's built-in table.
  dataaccess::SystemMessageLookup systemMessages;
  // Makes each TADOConnection's connection object. The standard one builds it over
  // ProviderRegistry::standard(), its failures worded with systemMessages.
  dataaccess::ConnectionFactory connectionFactory;
  // Shows a failure handed over outside a window message, such as the connection's open
  // after the layout is read; empty: the failure goes on to the caller.
  runtime::ExceptionHandler exceptionHandler;
  // The classes a stored layout may name.
  runtime::ClassRegistry classes;

  // Hands a failure to exceptionHandler; call it from the failure's catch block.
  void handleException(const std::exception& failure) const {
    runtime::handleException(exceptionHandler, failure);
  }
};

}  // namespace data
