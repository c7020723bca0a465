/*
 * Turns failures from the provider, the jet and sql layers and the standard library into
 * dataaccess::Error values that carry a numeric code and a text built by errorText. rethrowAsError
 * runs inside a catch block: it rethrows the current exception, passes Error and CreationError
 * through unchanged and converts the rest. The two codeOf overloads map each listed jet and sql
 * code to a code from error_codes.
 */
#include "dataaccess/error.h"

#include <new>

#include "dataaccess/error_codes.h"
#include "dataaccess/error_text.h"
#include "jet/error.h"
#include "sql/error.h"

namespace dataaccess {

namespace {

constexpr const char* kCreationMessage =
    "Error creating object.  Please verify that the Microsoft Data Access Components 2.1 (or "
    "later) have been properly installed";

uint32_t codeOf(jet::ErrorCode code) {
  switch (code) {
    case jet::ErrorCode::FileNotFound: return codes::kFileNotFound;
    case jet::ErrorCode::CannotOpen: return codes::kAccessDenied;
    case jet::ErrorCode::ReadFailed: return codes::kReadFault;
    case jet::ErrorCode::NotADatabase: return codes::kNotADatabase;
    case jet::ErrorCode::UnsupportedFormat: return codes::kUnsupportedFormat;
    case jet::ErrorCode::PasswordProtected: return codes::kAuthenticationFailed;
    case jet::ErrorCode::Corrupt: return codes::kCorrupt;
    case jet::ErrorCode::UnknownTable: return codes::kNoSuchTable;
    case jet::ErrorCode::UnknownColumn: return codes::kNoSuchColumn;
    case jet::ErrorCode::Unsupported: return codes::kNotSupported;
    case jet::ErrorCode::Changed: return codes::kUnspecified;  // the message says it all
  }
  // Reached only for values outside the listed enumerators.
  return codes::kUnspecified;
}

uint32_t codeOf(sql::ErrorCode code) {
  switch (code) {
    case sql::ErrorCode::Syntax: return codes::kErrorsInCommand;
    case sql::ErrorCode::WriteStatement: return codes::kReadOnlyStatement;
    case sql::ErrorCode::Unsupported: return codes::kNotSupported;
    case sql::ErrorCode::UnknownColumn: return codes::kNoSuchColumn;
    case sql::ErrorCode::TypeMismatch: return codes::kTypeMismatch;
    case sql::ErrorCode::Overflow: return codes::kOverflow;
    case sql::ErrorCode::MissingParameter: return codes::kNoSuchColumn;  // DB_E_PARAMNOTOPTIONAL
  }
  // Reached only for values outside the listed enumerators.
  return codes::kUnspecified;
}

}  // namespace

// The stored text comes from errorText, given the description, the code and the lookup. code_
// keeps the code as passed.
Error::Error(std::string_view description, uint32_t code, const SystemMessageLookup& systemMessages)
    : base::Failure(errorText(description, code, systemMessages)), code_(code) {}

// A fixed installation message with kClassNotRegistered, whatever caused the failure.
CreationError::CreationError()
    : base::Failure(kCreationMessage), code_(codes::kClassNotRegistered) {}

// Must be called while an exception is being handled. With none active, the bare throw calls
// std::terminate.
void rethrowAsError(const SystemMessageLookup& systemMessages) {
  try {
    throw;
  } catch (const Error&) {
    throw;
  } catch (const CreationError&) {
    throw;
  } catch (const ProviderFailure& failure) {
    throw Error(failure.message(), failure.code(), systemMessages);
  } catch (const jet::Error& failure) {
    throw Error(failure.message(), codeOf(failure.code()), systemMessages);
  } catch (const sql::Error& failure) {
    throw Error(failure.message(), codeOf(failure.code()), systemMessages);
  } catch (const std::bad_alloc&) {
    throw Error("", codes::kOutOfMemory, systemMessages);
  } catch (const std::exception& failure) {
    throw Error(failure.what(), codes::kUnspecified, systemMessages);
  } catch (...) {
    // Anything not caught above becomes kUnspecified with an empty description.
    throw Error("", codes::kUnspecified, systemMessages);
  }
}

}  // namespace dataaccess
