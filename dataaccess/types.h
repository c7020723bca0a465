#pragma once
// The settings of the data-access objects, named as the layer names them.

#include <cstdint>
#include <string>

#include "values/value.h"

namespace dataaccess {

enum class ObjectState { Closed, Open };

enum class ConnectMode {
  Unknown,
  Read,
  Write,
  ReadWrite,
  ShareDenyRead,
  ShareDenyWrite,
  ShareExclusive,
  ShareDenyNone
};

enum class ConnectOption { Unspecified, Asynchronous };

enum class CursorType { Unspecified, ForwardOnly, Keyset, Dynamic, Static };

enum class LockType { Unspecified, ReadOnly, Pessimistic, Optimistic, BatchOptimistic };

enum class CursorLocation { Server, Client };

enum class CommandType { Unknown, Text, Table, StoredProcedure, File, TableDirect };

// A column of a row set as the data source describes it.
struct ColumnInfo {
  std::string name;  // UTF-8
  jet::DataType type = jet::DataType::Long;
  uint8_t precision = 0;
  uint8_t scale = 0;
};

// A parameter of a command as the data source describes it.
struct ParameterInfo {
  std::string name;  // UTF-8; may be empty for positional markers
  jet::DataType type = jet::DataType::Text;
};

}  // namespace dataaccess
