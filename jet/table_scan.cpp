#include "jet/table_scan.h"

#include <algorithm>
#include <cstring>

#include "jet/error.h"
#include "jet/format.h"
#include "jet/text.h"

namespace jet {

namespace {

// Pages read at once while scanning: big enough to stream, small enough to stay flat.
constexpr uint32_t kPagesPerRead = 16;
// Access writes one overflow hop; a few more are tolerated, a loop is not.
constexpr int kMaxOverflowHops = 8;

template <typename T>
T load(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);  // the file is little-endian, as are our targets
  return value;
}

std::string& textIn(Value& value) {
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  return value.emplace<std::string>();
}

// Assigns in place when the value already holds a T: no variant reset for every row.
template <typename T>
void assign(Value& out, T value) {
  if (T* held = std::get_if<T>(&out)) {
    *held = value;
  } else {
    out.emplace<T>(value);
  }
}

void setNull(Value& out) {
  if (out.index() != 0) out.emplace<std::monostate>();
}

Bytes& bytesIn(Value& value) {
  if (auto* bytes = std::get_if<Bytes>(&value)) return *bytes;
  return value.emplace<Bytes>();
}

Decimal readDecimal(std::span<const uint8_t> bytes, uint8_t scale) {
  Decimal decimal;
  decimal.negative = (bytes[0] & format::kDecimalNegative) != 0;
  decimal.scale = scale;
  for (size_t word = 0; word < 4; ++word) {
    decimal.magnitude = (decimal.magnitude << 32) | load<uint32_t>(bytes.data() + 1 + 4 * word);
  }
  return decimal;
}

bool needsVariableColumns(const TableDef& table, const std::vector<size_t>& columnIndexes) {
  bool needed = false;
  for (size_t index : columnIndexes) {
    if (index >= table.columns.size()) {
      throw Error(ErrorCode::UnknownColumn, "The table has no column number " +
                                                std::to_string(index) + " (it has " +
                                                std::to_string(table.columns.size()) + ").");
    }
    const ColumnDef& column = table.columns[index];
    needed = needed || (!column.fixed && column.column.type != DataType::Boolean);
  }
  return needed;
}

}  // namespace

TableScan::TableScan(std::shared_ptr<const DatabaseFile> file,
                     std::shared_ptr<const TableDef> table,
                     const std::vector<size_t>& columnIndexes)
    : file_(std::move(file)),
      table_(std::move(table)),
      pages_(*file_, table_->usageMap, table_->page),
      window_(*file_, kPagesPerRead),
      overflowPage_(*file_),
      longValues_(*file_),
      layout_(file_->isJet3(), *table_, needsVariableColumns(*table_, columnIndexes)) {
  for (size_t index : columnIndexes) {
    const ColumnDef& column = table_->columns[index];
    WantedColumn wanted{&column,
                        Decoding::General,
                        0,
                        column.number,
                        column.number / size_t{8},
                        static_cast<uint8_t>(column.number % 8),
                        (file_->isJet3() ? size_t{1} : size_t{2}) + column.fixedOffset};
    if (column.column.type == DataType::Boolean) {
      wanted.decoding = Decoding::Boolean;
    } else if (column.fixed && column.valueSize > 0) {
      wanted.size = static_cast<size_t>(column.valueSize);
      switch (column.column.type) {
        case DataType::Byte: wanted.decoding = Decoding::Byte; break;
        case DataType::Integer: wanted.decoding = Decoding::Integer; break;
        case DataType::Long: wanted.decoding = Decoding::Long; break;
        case DataType::Currency: wanted.decoding = Decoding::Currency; break;
        case DataType::Single: wanted.decoding = Decoding::Single; break;
        case DataType::Double: wanted.decoding = Decoding::Double; break;
        case DataType::DateTime: wanted.decoding = Decoding::DateTime; break;
        default: break;
      }
    }
    wanted_.push_back(wanted);
    if (wanted.decoding != Decoding::General) {
      straightColumnCount_ = std::max(straightColumnCount_, wanted.number + 1);
      straightFixedEnd_ = std::max(straightFixedEnd_, wanted.start + wanted.size);
    }
  }
  values_.resize(wanted_.size());
  currentValues_ = values_.data();  // never resized after this
}

bool TableScan::next() {
  while (true) {
    if (page_) {
      while (nextRow_ < page_->rowCount()) {
        const uint32_t index = nextRow_++;
        // Deleted rows include the real rows behind overflow pointers; their bytes may be
        // anything, so they are skipped before being looked at.
        RowSlot slot;
        if (!page_->liveRow(index, slot)) continue;
        if (slot.overflow) {
          const ByteCursor row = followOverflow(page_->rowBytes(slot, index));
          layout_.read(std::span<const uint8_t>(row.data(), row.size()), row.place().number,
                       row.place().row);
        } else {
          // liveRow() has checked the slot against the page.
          layout_.read(std::span<const uint8_t>(page_->bytes().data() + slot.start,
                                                slot.end - slot.start),
                       pageNumber_, static_cast<int32_t>(index));
        }
        decodeRow();
        return true;
      }
      page_.reset();
    }
    uint32_t number;
    if (!pages_.next(number)) return false;
    DataPage candidate(window_.load(number), *file_);
    // A map may mark a page that no longer holds this table's rows: skip it.
    if (!candidate.isData() || candidate.owner() != table_->page) continue;
    page_.emplace(candidate);
    pageNumber_ = number;
    nextRow_ = 0;
  }
}

ByteCursor TableScan::followOverflow(const ByteCursor& header) {
  const Place from = header.place();
  uint32_t pointer = header.u32(0, "overflow pointer");
  for (int hop = 0;; ++hop) {
    const uint32_t page = pointerPage(pointer);
    const uint32_t row = pointerRow(pointer);
    file_->checkPageNumber(page, from, "overflow row page");
    const DataPage target(overflowPage_.load(page), *file_);
    if (!target.isData() || target.owner() != table_->page) {
      throwCorrupt(from, "overflow row points to page " + std::to_string(page) +
                             ", which holds no rows of this table");
    }
    const RowSlot slot = target.row(row);
    const ByteCursor bytes = target.rowBytes(slot, row);
    if (!slot.overflow) return bytes;
    if (hop >= kMaxOverflowHops) throwCorrupt(from, "overflow rows point on and on");
    pointer = bytes.u32(0, "overflow pointer");
  }
}

void TableScan::decodeRow() {
  // One check for the whole row in the usual case; a row that fails it (written before
  // columns were added, or damaged) is checked value by value.
  if (layout_.columnCount() >= straightColumnCount_ &&
      layout_.fixedDataEnd() >= straightFixedEnd_) {
    decodeValues<true>();
  } else {
    decodeValues<false>();
  }
}

template <bool rowHoldsAll>
void TableScan::decodeValues() {
  const uint8_t* row = layout_.data();
  const size_t columnCount = layout_.columnCount();
  const uint8_t* mask = row + layout_.maskStart();
  const size_t fixedEnd = layout_.fixedDataEnd();
  Value* out = values_.data();
  for (const WantedColumn& wanted : wanted_) {
    Value& value = *out++;
    if (wanted.decoding == Decoding::General) {
      decode(*wanted.column, value);
      continue;
    }
    // The same as RowLayout::maskBit, with the bit placed beforehand. The mask lies inside
    // the row (RowLayout::read checked it) and a stored column's bit lies inside the mask.
    const bool present = (rowHoldsAll || wanted.number < columnCount) &&
                         ((mask[wanted.maskByte] >> wanted.maskShift) & 1);
    if (wanted.decoding == Decoding::Boolean) {
      assign(value, present);
      continue;
    }
    if (!present) {
      setNull(value);
      continue;
    }
    // The same check as RowLayout::fixedBytes: the value lies inside the row's fixed data.
    if (!rowHoldsAll && wanted.start + wanted.size > fixedEnd) {
      layout_.fixedOutside(*wanted.column, wanted.start, wanted.size);
    }
    const uint8_t* bytes = row + wanted.start;
    switch (wanted.decoding) {
      case Decoding::Byte: assign(value, int64_t{bytes[0]}); break;
      case Decoding::Integer: assign(value, int64_t{load<int16_t>(bytes)}); break;
      case Decoding::Long: assign(value, int64_t{load<int32_t>(bytes)}); break;
      case Decoding::Currency: assign(value, Currency{load<int64_t>(bytes)}); break;
      case Decoding::Single: assign(value, load<float>(bytes)); break;
      case Decoding::Double: assign(value, load<double>(bytes)); break;
      case Decoding::DateTime: assign(value, DateTime{load<double>(bytes)}); break;
      case Decoding::Boolean:
      case Decoding::General: break;  // handled above
    }
  }
}

void TableScan::decode(const ColumnDef& column, Value& out) {
  const auto type = column.column.type;
  if (type == DataType::Boolean) {
    out = layout_.maskBit(column);
    return;
  }
  if (!layout_.maskBit(column)) {
    out = std::monostate{};
    return;
  }
  std::span<const uint8_t> bytes;
  const int typeSize = column.valueSize;
  if (column.fixed) {
    bytes = layout_.fixedBytes(column, typeSize >= 0 ? static_cast<size_t>(typeSize)
                                                     : column.column.length);
  } else if (!layout_.varBytes(column, bytes)) {
    out = std::monostate{};
    return;
  }
  if (typeSize > 0 && bytes.size() < static_cast<size_t>(typeSize)) {
    layout_.fail("column '" + column.column.name + "' holds " +
                       std::to_string(bytes.size()) + " bytes, too few for its type");
  }
  switch (type) {
    case DataType::Byte: out = int64_t{bytes[0]}; return;
    case DataType::Integer: out = int64_t{load<int16_t>(bytes.data())}; return;
    case DataType::Long: out = int64_t{load<int32_t>(bytes.data())}; return;
    case DataType::Currency: out = Currency{load<int64_t>(bytes.data())}; return;
    case DataType::Single: out = load<float>(bytes.data()); return;
    case DataType::Double: out = load<double>(bytes.data()); return;
    case DataType::DateTime: out = DateTime{load<double>(bytes.data())}; return;
    case DataType::Guid: {
      Guid guid;
      std::memcpy(guid.bytes.data(), bytes.data(), guid.bytes.size());
      out = guid;
      return;
    }
    case DataType::Numeric: out = readDecimal(bytes, column.column.scale); return;
    case DataType::Text:
      if (file_->isJet3()) {
        file_->textCodePage()->decode(bytes, textIn(out));
      } else {
        decodeJet4Text(bytes, textIn(out));
      }
      return;
    case DataType::Binary: {
      Bytes& target = bytesIn(out);
      target.assign(bytes.begin(), bytes.end());
      return;
    }
    case DataType::Ole:
      longValues_.read(bytes, layout_.place(), bytesIn(out));
      return;
    case DataType::Memo:
      longValues_.read(bytes, layout_.place(), scratch_);
      if (file_->isJet3()) {
        file_->textCodePage()->decode(scratch_, textIn(out));
      } else {
        decodeJet4Text(scratch_, textIn(out));
      }
      return;
    default:
      throw Error(ErrorCode::Unsupported, "Column '" + column.column.name + "' has type " +
                                              hex(column.typeCode) +
                                              ", which this program cannot read.");
  }
}

}  // namespace jet
