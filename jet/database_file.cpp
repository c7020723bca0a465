#include "jet/database_file.h"

#include <algorithm>
#include <vector>

#include "jet/database_password.h"
#include "jet/error.h"
#include "jet/crypto/jet_page_encoding.h"
#include "jet/crypto/office_encryption.h"
#include "jet/text.h"

namespace jet {

namespace {

// Neither Jet 4 nor ACE lets a database grow past 2 GB: a larger file is something else, and
// walking what it claims to hold would only waste time.
constexpr uint64_t kLargestDatabase = uint64_t{1} << 31;

// Rounded up to a tenth, so that a file just over the limit does not read as "2.0 GB".
std::string sizeInGigabytes(uint64_t bytes) {
  constexpr uint64_t kGigabyte = uint64_t{1} << 30;
  const uint64_t rest = bytes % kGigabyte;
  const uint64_t tenths = bytes / kGigabyte * 10 + (rest * 10 + kGigabyte - 1) / kGigabyte;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
}

}  // namespace

std::shared_ptr<const DatabaseFile> DatabaseFile::open(std::shared_ptr<const ByteSource> source,
                                                       const FileLook& look,
                                                       const OpenOptions& options,
                                                       const DatabaseFile* earlier,
                                                       std::weak_ptr<PageWatch> watch) {
  if (look.stamp.size > kLargestDatabase) {
    throw Error(ErrorCode::NotADatabase, "Unrecognized database format '" + source->name() +
                                             "' (the file is " + sizeInGigabytes(look.stamp.size) +
                                             "; an Access database is at most 2 GB).");
  }
  std::vector<uint8_t> first(
      static_cast<size_t>(std::min<uint64_t>(look.stamp.size, format::kJet4PageSize)));
  source->readAt(0, first.data(), first.size());
  const Header header = readHeader(first, source->name());
  const uint64_t pages = look.stamp.size / header.pageSize;
  if (pages <= format::kCatalogueTableDefPage) {
    // Damage is described, not the file: the layer above says which file is damaged.
    throw Error(ErrorCode::Corrupt,
                "the file is cut short: it holds " + std::to_string(pages) + " whole page(s)");
  }
  // At most 2^20 pages (2 GB of Jet 3's 2 KB pages): every page number fits the 24 bits of
  // a page/row pointer.
  const auto pageCount = static_cast<uint32_t>(pages);
  std::unique_ptr<CodePage> codePage;
  if (header.version == Version::Jet3) codePage = std::make_unique<CodePage>(options.jet3CodePage);
  checkDatabasePassword(header, codePage.get(), options.password, source->name());
  std::shared_ptr<const PageCodec> codec;
  if (earlier && earlier->headerPage_ == look.firstPage) {
    codec = earlier->codec_;  // the same encryption header, so the same key
  } else if (header.officeEncrypted) {
    codec = openOfficeEncryption(first, header.databaseKey, options.password, source->name());
  } else if (header.jetPageEncoding) {
    codec = std::make_unique<JetPageEncoding>(header.databaseKey);
  }
  return std::shared_ptr<const DatabaseFile>(
      new DatabaseFile(std::move(source), header, look.firstPage, pageCount, std::move(codePage),
                       std::move(codec), std::move(watch)));
}

std::shared_ptr<const DatabaseFile> DatabaseFile::open(std::unique_ptr<ByteSource> source,
                                                       const OpenOptions& options) {
  std::shared_ptr<const ByteSource> shared = std::move(source);
  const std::optional<FileLook> look = lookAt(*shared);
  if (!look) throw Error(ErrorCode::Corrupt, "the data ended while being read");
  return open(std::move(shared), *look, options);
}

DatabaseFile::DatabaseFile(std::shared_ptr<const ByteSource> source, const Header& header,
                           std::vector<uint8_t> headerPage, uint32_t pageCount,
                           std::unique_ptr<CodePage> codePage,
                           std::shared_ptr<const PageCodec> codec, std::weak_ptr<PageWatch> watch)
    : source_(std::move(source)),
      header_(header),
      headerPage_(std::move(headerPage)),
      pageCount_(pageCount),
      codePage_(std::move(codePage)),
      codec_(std::move(codec)),
      watch_(std::move(watch)) {
  // Checked already; nothing keeps the stored password after that.
  base::wipe(header_.password.bytes.data(), header_.password.bytes.size());
}

const format::TableDefLayout& DatabaseFile::tableDefLayout() const {
  return isJet3() ? format::kJet3TableDef : format::kJet4TableDef;
}
const format::ColumnLayout& DatabaseFile::columnLayout() const {
  return isJet3() ? format::kJet3Column : format::kJet4Column;
}
const format::DataPageLayout& DatabaseFile::dataPageLayout() const {
  return isJet3() ? format::kJet3DataPage : format::kJet4DataPage;
}

void DatabaseFile::decodeText(std::span<const uint8_t> bytes, std::string& out,
                              TextForm form) const {
  if (isJet3()) {
    codePage_->decode(bytes, out);
  } else if (form == TextForm::Value) {
    decodeJet4Text(bytes, out);
  } else {
    out.clear();
    appendUcs2(bytes, out);
  }
}

void DatabaseFile::readPages(uint32_t first, uint32_t count, uint8_t* out) const {
  const size_t size = pageSize();
  try {
    source_->readAt(uint64_t{first} * size, out, size_t{count} * size);
  } catch (const Error& failure) {
    // Every page below pageCount() was there when the file was looked at.
    if (failure.code() == ErrorCode::Corrupt) throw changedWhileRead(source_->name());
    throw;
  }
  if (const std::shared_ptr<PageWatch> watch = watch_.lock()) {
    watch->record(first, std::span<const uint8_t>(out, size_t{count} * size), size);
  }
  if (!codec_) return;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t page = first + i;
    if (page == 0) continue;  // the header page is never encoded
    codec_->decode(page, std::span<uint8_t>(out + size_t{i} * size, size));
  }
}

void DatabaseFile::checkPageNumber(uint32_t page, const Place& from, const char* what) const {
  if (page >= pageCount_) {
    throwCorrupt(from, std::string(what) + " " + std::to_string(page) +
                           " is beyond the end of the file (" + std::to_string(pageCount_) +
                           " pages)");
  }
}

ByteCursor PageBuffer::load(uint32_t page) {
  if (current_ != page) {
    file_->checkPageNumber(page, Place{"page", page}, "page");
    current_.reset();
    file_->readPages(page, 1, bytes_.data());
    current_ = page;
  }
  return ByteCursor(bytes_, Place{"page", page});
}

PageWindow::PageWindow(const DatabaseFile& file, uint32_t pagesPerRead)
    : file_(&file), pagesPerRead_(std::max<uint32_t>(pagesPerRead, 1)) {}

ByteCursor PageWindow::load(uint32_t page) {
  const size_t size = file_->pageSize();
  if (page < first_ || page - first_ >= count_) {
    file_->checkPageNumber(page, Place{"page", page}, "page");
    count_ = 0;
    const uint32_t count = std::min(pagesPerRead_, file_->pageCount() - page);
    bytes_.resize(size_t{pagesPerRead_} * size);
    file_->readPages(page, count, bytes_.data());
    first_ = page;
    count_ = count;
  }
  return ByteCursor(std::span<const uint8_t>(bytes_.data() + size_t{page - first_} * size, size),
                    Place{"page", page});
}

}  // namespace jet
