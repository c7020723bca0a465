#pragma once
// The numeric codes our data-access failures carry: 32-bit, HRESULT-like, so that the
// system's message table on Windows can describe them where a provider gives no text.

#include <cstdint>

namespace dataaccess::codes {

constexpr uint32_t kUnspecified = 0x80004005;         // E_FAIL
constexpr uint32_t kOutOfMemory = 0x8007000E;         // E_OUTOFMEMORY
constexpr uint32_t kInvalidArgument = 0x80070057;     // E_INVALIDARG
constexpr uint32_t kClassNotRegistered = 0x80040154;  // the layer's objects cannot be created

// Files.
constexpr uint32_t kFileNotFound = 0x80030002;  // STG_E_FILENOTFOUND
constexpr uint32_t kAccessDenied = 0x80030005;  // STG_E_ACCESSDENIED
constexpr uint32_t kReadFault = 0x8003001E;     // STG_E_READFAULT
constexpr uint32_t kNotADatabase = 0x80040E4B;  // unrecognised database format
constexpr uint32_t kUnsupportedFormat = 0x80040E4C;
constexpr uint32_t kAuthenticationFailed = 0x80040E4D;  // DB_SEC_E_AUTH_FAILED
constexpr uint32_t kCorrupt = 0x80040E4E;

// Commands.
constexpr uint32_t kErrorsInCommand = 0x80040E14;    // DB_E_ERRORSINCOMMAND
constexpr uint32_t kNoCommandText = 0x80040E0C;      // DB_E_NOCOMMAND
constexpr uint32_t kNoSuchTable = 0x80040E37;        // DB_E_NOTABLE
constexpr uint32_t kNoSuchColumn = 0x80040E10;       // an unknown name in a statement
constexpr uint32_t kNotSupported = 0x80040E53;       // DB_E_NOTSUPPORTED
constexpr uint32_t kTypeMismatch = 0x80040E07;       // DB_E_CANTCONVERTVALUE
constexpr uint32_t kOverflow = 0x80040E57;           // DB_E_DATAOVERFLOW
constexpr uint32_t kReadOnlyStatement = 0x80040E09;  // DB_SEC_E_PERMISSIONDENIED: we only read

// The layer itself.
constexpr uint32_t kBadConnectionString = 0x80040E73;  // DB_E_BADINITSTRING
constexpr uint32_t kProviderNotFound = 0x800A0E7A;     // adErrProviderNotFound
constexpr uint32_t kObjectClosed = 0x800A0E78;         // adErrObjectClosed
constexpr uint32_t kObjectOpen = 0x800A0E79;           // adErrObjectOpen
constexpr uint32_t kNoCurrentRecord = 0x800A0BCD;      // adErrNoCurrentRecord

}  // namespace dataaccess::codes
