#include "jet/writer/writer_table.h"

#include <cstring>

#include "base/utf.h"
#include "values/date_time.h"
#include "jet/writer/writer_values.h"

namespace jet::writer_detail {

namespace {

constexpr size_t kMaxColumns = 255;
constexpr size_t kMaxNameLength = 64;
constexpr format::TableDefLayout kTableDef = format::kJet4TableDef;
constexpr format::ColumnLayout kDescriptor = format::kJet4Column;
constexpr size_t kDefinitionHeader = format::kTableDefPageHeaderLength;

// Bytes in the fixed area, or 0 for Boolean (the null-mask bit) and variable-length types.
uint16_t fixedLength(DataType type) {
  const int size = format::fixedSizeOfType(static_cast<uint8_t>(type));
  return static_cast<uint16_t>(size > 0 ? size : 0);
}

bool isFixed(DataType type) {
  return type != DataType::Text && type != DataType::Memo && type != DataType::Binary &&
         type != DataType::Ole;
}

bool isLongValue(DataType type) { return type == DataType::Memo || type == DataType::Ole; }

std::string typeName(DataType type) {
  switch (type) {
    case DataType::Boolean: return "Boolean";
    case DataType::Byte: return "Byte";
    case DataType::Integer: return "Integer";
    case DataType::Long: return "Long";
    case DataType::Currency: return "Currency";
    case DataType::Single: return "Single";
    case DataType::Double: return "Double";
    case DataType::DateTime: return "DateTime";
    case DataType::Binary: return "Binary";
    case DataType::Text: return "Text";
    case DataType::Ole: return "OLE";
    case DataType::Memo: return "Memo";
    case DataType::Guid: return "GUID";
    case DataType::Numeric: return "Decimal";
    case DataType::BigInt: return "BigInt";
    case DataType::ExtendedDateTime: return "Date/Time Extended";
    case DataType::Complex: return "complex";
    case DataType::Unknown: break;
  }
  return "unknown";
}

// Jet's rules for object names: 1 to 64 characters, no . ! ` [ ], no control characters,
// no leading space.
void checkName(const std::string& name, const std::string& what) {
  const std::u16string units = base::utf8ToUtf16(name);
  if (units.empty() || units.size() > kMaxNameLength) {
    throw WriteError(what + " \"" + name + "\": a name has 1 to 64 characters");
  }
  if (units.front() == u' ')
    throw WriteError(what + " \"" + name + "\": a name cannot start with a space");
  for (char16_t c : units) {
    if (c < 0x20 || c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']') {
      throw WriteError(what + " \"" + name +
                       "\": a name cannot hold . ! ` [ ] or control characters");
    }
  }
}

void appendName(std::vector<uint8_t>& out, const std::string& name) {
  const std::u16string units = base::utf8ToUtf16(name);
  append16(out, static_cast<uint32_t>(units.size() * 2));
  for (char16_t c : units) append16(out, c);
}

}  // namespace

TableBuilder::TableBuilder(PageFile& file, std::string name, std::vector<ColumnDefinition> columns,
                           bool system, FileFormat fileFormat)
    : file_(file), name_(std::move(name)), definitions_(std::move(columns)), system_(system) {
  checkName(name_, "table");
  if (definitions_.empty() || definitions_.size() > kMaxColumns) {
    throw WriteError("table \"" + name_ + "\": a table has 1 to 255 columns");
  }
  for (size_t i = 0; i < definitions_.size(); ++i) {
    const ColumnDefinition& definition = definitions_[i];
    ColumnPlacement column;
    column.definition = definition;
    column.number = static_cast<uint16_t>(i);
    checkName(definition.name, "table \"" + name_ + "\", column");
    for (size_t j = 0; j < i; ++j) {
      if (base::equalsIgnoringCase(definitions_[j].name, definition.name))
        fail(column, "the name is used twice");
    }
    switch (definition.type) {
      case DataType::Text:
      case DataType::Binary:
        if (definition.maxLength < 1 || definition.maxLength > 255)
          fail(column, "the length must be 1 to 255");
        column.length = static_cast<uint16_t>(
            definition.type == DataType::Text ? 2 * definition.maxLength : definition.maxLength);
        break;
      case DataType::Numeric:
        if (definition.precision < 1 || definition.precision > 28 ||
            definition.scale > definition.precision) {
          fail(column, "Decimal needs a precision of 1 to 28 and a scale of 0 to the precision");
        }
        column.length = format::kDecimalLength;
        break;
      case DataType::BigInt:
        if (fileFormat != FileFormat::Ace16 && fileFormat != FileFormat::Ace17) {
          fail(column, "BigInt columns need an Access 2016 or later file");
        }
        column.length = fixedLength(definition.type);
        break;
      case DataType::ExtendedDateTime:
        if (fileFormat != FileFormat::Ace17)
          fail(column, "Date/Time Extended columns need an Access 2019 file");
        column.length = fixedLength(definition.type);
        break;
      case DataType::Complex:
        if (fileFormat == FileFormat::Jet4) fail(column, "complex columns need an ACE file");
        column.length = fixedLength(definition.type);
        break;
      case DataType::Unknown:
        fail(column, "the writer cannot make " + typeName(definition.type) + " columns");
      case DataType::Boolean:
        column.length = 1;  // Access states 1 although the value lives in the null mask
        break;
      default: column.length = fixedLength(definition.type); break;
    }
    column.fixed = isFixed(definition.type);
    column.flags = static_cast<uint8_t>(format::kColumnFlagNullable |
                                        (column.fixed ? format::kColumnFlagFixed : 0) |
                                        (system_ ? format::kColumnFlagSystemTable : 0));
    // Unicode compression is Access's default for text.
    if (!system_ && (definition.type == DataType::Text || definition.type == DataType::Memo)) {
      column.extraFlags = format::kColumnExtFlagCompressedUnicode;
    }
    if (column.fixed) {
      column.fixedOffset = fixedSize_;
      fixedSize_ = static_cast<uint16_t>(fixedSize_ + fixedLength(definition.type));
    } else {
      column.varIndex = variableCount_++;
      variableOrder_.push_back(i);
    }
    if (isLongValue(definition.type)) longValues_.emplace(column.number, LongValueStore(file_));
    layout_.push_back(column);
  }
  std::map<uint16_t, std::pair<uint32_t, uint32_t>> longValueMaps;
  for (const auto& entry : longValues_) longValueMaps[entry.first] = {0, 0};
  const size_t size = definition(0, 0, longValueMaps).size();
  const size_t pages = size <= kPageSize
                           ? 1
                           : 1 + (size - kPageSize + kPageSize - kDefinitionHeader - 1) /
                                     (kPageSize - kDefinitionHeader);
  for (size_t i = 0; i < pages; ++i) definitionPages_.push_back(file_.allocate());
}

void TableBuilder::fail(const ColumnPlacement& column, const std::string& problem) const {
  throw WriteError("table \"" + name_ + "\", column \"" + column.definition.name +
                   "\": " + problem);
}

void TableBuilder::failType(const ColumnPlacement& column) const {
  fail(column, "a value of another type cannot be stored in a " + typeName(column.definition.type) +
                   " column");
}

void TableBuilder::encodeValue(const ColumnPlacement& column, const Value& value, uint8_t* fixed,
                               bool& notNull) {
  notNull = !isNull(value);
  if (!notNull) return;
  const DataType type = column.definition.type;
  switch (type) {
    case DataType::Boolean:
      if (!std::holds_alternative<bool>(value)) failType(column);
      notNull = std::get<bool>(value);
      return;
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
      if (!std::holds_alternative<int64_t>(value)) failType(column);
      if (!encodeWholeNumber(fixed, std::get<int64_t>(value), fixedLength(type))) {
        fail(column,
             std::to_string(std::get<int64_t>(value)) + " is out of range for " + typeName(type));
      }
      return;
    case DataType::Currency:
      if (!std::holds_alternative<Currency>(value)) failType(column);
      put32(fixed, static_cast<uint32_t>(std::get<Currency>(value).tenThousandths));
      put32(fixed + 4, static_cast<uint32_t>(
                           static_cast<uint64_t>(std::get<Currency>(value).tenThousandths) >> 32));
      return;
    case DataType::Single:
    case DataType::Double: {
      double d;
      if (const float* f = std::get_if<float>(&value)) {
        d = *f;
      } else if (const double* g = std::get_if<double>(&value)) {
        d = *g;
      } else {
        failType(column);
      }
      if (type == DataType::Single) {
        const float f = static_cast<float>(d);
        std::memcpy(fixed, &f, 4);
      } else {
        std::memcpy(fixed, &d, 8);
      }
      return;
    }
    case DataType::DateTime:
      if (!std::holds_alternative<DateTime>(value)) failType(column);
      std::memcpy(fixed, &std::get<DateTime>(value).days, 8);
      return;
    case DataType::Numeric:
      if (!std::holds_alternative<Decimal>(value)) failType(column);
      if (!encodeDecimal(fixed, std::get<Decimal>(value), column.definition.precision,
                         column.definition.scale)) {
        fail(column, "the value does not fit Decimal(" +
                         std::to_string(column.definition.precision) + "," +
                         std::to_string(column.definition.scale) + ")");
      }
      return;
    case DataType::Guid:
      if (!std::holds_alternative<Guid>(value)) failType(column);
      std::memcpy(fixed, std::get<Guid>(value).bytes.data(), format::kGuidLength);
      return;
    case DataType::Text:
      if (!std::holds_alternative<std::string>(value)) failType(column);
      if (appendText(row_, std::get<std::string>(value),
                     column.extraFlags & format::kColumnExtFlagCompressedUnicode) >
          column.definition.maxLength) {
        fail(column, "the text is longer than " + std::to_string(column.definition.maxLength) +
                         " characters");
      }
      return;
    case DataType::Binary:
      if (!std::holds_alternative<Bytes>(value)) failType(column);
      if (std::get<Bytes>(value).size() > column.definition.maxLength) {
        fail(column,
             "the value is longer than " + std::to_string(column.definition.maxLength) + " bytes");
      }
      row_.insert(row_.end(), std::get<Bytes>(value).begin(), std::get<Bytes>(value).end());
      return;
    case DataType::Memo:
      if (!std::holds_alternative<std::string>(value)) failType(column);
      scratch_.clear();
      appendText(scratch_, std::get<std::string>(value),
                 column.extraFlags & format::kColumnExtFlagCompressedUnicode);
      longValues_.at(column.number).append(row_, scratch_);
      return;
    case DataType::Ole:
      if (!std::holds_alternative<Bytes>(value)) failType(column);
      longValues_.at(column.number).append(row_, std::get<Bytes>(value));
      return;
    case DataType::BigInt:
      if (!std::holds_alternative<int64_t>(value)) failType(column);
      put32(fixed, static_cast<uint32_t>(std::get<int64_t>(value)));
      put32(fixed + 4,
            static_cast<uint32_t>(static_cast<uint64_t>(std::get<int64_t>(value)) >> 32));
      return;
    case DataType::ExtendedDateTime:
      if (!std::holds_alternative<ExtendedDateTime>(value)) failType(column);
      if (!storeExtendedDateTime(std::get<ExtendedDateTime>(value), fixed)) {
        fail(column, "the value is outside 0001-01-01 to 9999-12-31");
      }
      return;
    case DataType::Complex:  // the key of its values; WriterTable gives it
      if (!std::holds_alternative<int64_t>(value)) failType(column);
      put32(fixed, static_cast<uint32_t>(std::get<int64_t>(value)));
      return;
    case DataType::Unknown: break;
  }
  failType(column);
}

void TableBuilder::addRow(std::span<const Value> values) {
  if (file_.sealed)
    throw WriteError("table \"" + name_ + "\": rows cannot be added once the file is complete");
  if (values.size() != layout_.size()) {
    throw WriteError("table \"" + name_ + "\": a row needs " + std::to_string(layout_.size()) +
                     " values, not " + std::to_string(values.size()));
  }
  // [column count][fixed area][variable data][end of data][offsets, last first][variable count][null mask]
  const auto columnCount = static_cast<uint32_t>(layout_.size());
  std::vector<uint8_t> nullMask((columnCount + 7) / 8, 0);
  row_.assign(2 + fixedSize_, 0);
  put16(row_.data(), columnCount);
  bool notNull = false;
  for (const ColumnPlacement& column : layout_) {
    if (!column.fixed) continue;
    encodeValue(column, values[column.number], row_.data() + 2 + column.fixedOffset, notNull);
    if (notNull) nullMask[column.number / 8] |= static_cast<uint8_t>(1u << (column.number % 8));
  }
  std::vector<uint32_t> offsets;
  offsets.reserve(variableCount_ + 1);
  for (size_t index : variableOrder_) {
    const ColumnPlacement& column = layout_[index];
    offsets.push_back(static_cast<uint32_t>(row_.size()));
    encodeValue(column, values[column.number], nullptr, notNull);
    if (notNull) nullMask[column.number / 8] |= static_cast<uint8_t>(1u << (column.number % 8));
  }
  if (variableCount_ > 0) {
    const auto end = static_cast<uint32_t>(row_.size());
    append16(row_, end);
    for (size_t i = offsets.size(); i-- > 0;) append16(row_, offsets[i]);
    append16(row_, variableCount_);
  }
  row_.insert(row_.end(), nullMask.begin(), nullMask.end());
  if (row_.size() > kMaxRowLength) {
    throw WriteError("table \"" + name_ + "\": a row of " + std::to_string(row_.size()) +
                     " bytes does not fit a page (at most " + std::to_string(kMaxRowLength) + ")");
  }
  if (!current_ || current_->room() < row_.size()) {
    current_.emplace(file_, definitionPage());
    dataPages_.push_back(current_->number());
  }
  current_->addRow(row_);
  ++rows_;
}

std::vector<uint8_t> TableBuilder::definition(
    uint32_t usedMap, uint32_t freeMap,
    const std::map<uint16_t, std::pair<uint32_t, uint32_t>>& longValueMaps) const {
  std::vector<uint8_t> out(kTableDef.realIndexStart, 0);  // no indexes: the columns follow
  out[format::kPageTypeOffset] = format::kPageTableDef;
  out[format::kPageMarkerOffset] = format::kPageMarker;
  put32(out.data() + kTableDef.rowCount, rows_);
  out[kTableDef.tableType] = system_ ? format::kTableTypeSystem : format::kTableTypeUser;
  put16(out.data() + kTableDef.maxColumns,
        static_cast<uint32_t>(layout_.size()));  // no deleted columns
  put16(out.data() + kTableDef.varColumnCount, variableCount_);
  put16(out.data() + kTableDef.columnCount, static_cast<uint32_t>(layout_.size()));
  put32(out.data() + kTableDef.usedPagesPointer, usedMap);
  put32(out.data() + kTableDef.freePagesPointer, freeMap);
  for (const ColumnPlacement& column : layout_) {
    uint8_t d[kDescriptor.descriptorLength] = {};
    d[kDescriptor.type] = static_cast<uint8_t>(column.definition.type);
    put16(d + kDescriptor.number, column.number);
    put16(d + kDescriptor.varIndex, column.varIndex);
    put16(d + kDescriptor.numberAgain, column.number);
    if (column.definition.type == DataType::Numeric) {
      d[kDescriptor.precision] = column.definition.precision;
      d[kDescriptor.scale] = column.definition.scale;
    } else if (column.definition.type == DataType::Complex) {
      put32(d + format::kColumnComplexIdOffset, column.complexId);
    } else {
      put16(d + kDescriptor.precision, format::kSortOrderGeneral);
    }
    d[kDescriptor.flags] = column.flags;
    d[kDescriptor.extendedFlags] = column.extraFlags;
    put16(d + kDescriptor.fixedOffset, column.fixedOffset);
    put16(d + kDescriptor.length, column.length);
    out.insert(out.end(), d, d + kDescriptor.descriptorLength);
  }
  for (const ColumnPlacement& column : layout_) appendName(out, column.definition.name);
  // Each long-value column's own usage maps, ended by 0xFFFF.
  for (const auto& [number, maps] : longValueMaps) {
    append16(out, number);
    append32(out, maps.first);
    append32(out, maps.second);
  }
  append16(out, format::kLongValueMapListEnd);
  put32(out.data() + format::kJet4TableDefLengthOffset, static_cast<uint32_t>(out.size()));
  return out;
}

void TableBuilder::finish(UsageMapWriter& maps) {
  const uint32_t usedMap = maps.write(dataPages_);
  const uint32_t freeMap = maps.write({});
  std::map<uint16_t, std::pair<uint32_t, uint32_t>> longValueMaps;
  for (const auto& [number, store] : longValues_) {
    const uint32_t used = maps.write(store.pages());
    longValueMaps[number] = {used, maps.write({})};
  }
  const std::vector<uint8_t> bytes = definition(usedMap, freeMap, longValueMaps);
  // Lay the run out over the reserved pages; each continuation page has its own 8-byte header.
  size_t done = 0;
  for (size_t i = 0; i < definitionPages_.size(); ++i) {
    uint8_t* page = file_.page(definitionPages_[i]);
    const size_t skip = i == 0 ? 0 : kDefinitionHeader;
    const size_t take = std::min(bytes.size() - done, kPageSize - skip);
    std::memcpy(page + skip, bytes.data() + done, take);
    done += take;
    page[format::kPageTypeOffset] = format::kPageTableDef;
    page[format::kPageMarkerOffset] = format::kPageMarker;
    const size_t used = skip + take;
    put16(page + format::kFreeSpaceOffset,
          static_cast<uint32_t>(
              used + kDefinitionHeader <= kPageSize ? kPageSize - used - kDefinitionHeader : 0));
    put32(page + format::kTableDefNextPageOffset,
          i + 1 < definitionPages_.size() ? definitionPages_[i + 1] : 0);
  }
}

}  // namespace jet::writer_detail
