#pragma once
// What one read of a database file saw: the file's look when the read began and, when a
// writer may have been at work, every page the read used. Rows that stream from the file
// after the read returned are read from that version and checked against it when they end.

#include <memory>

#include "base/failure.h"
#include "jet/file/byte_source.h"
#include "jet/file/file_look.h"

namespace jet {

class PageWatch;
class RowCursor;

class VersionRead {
 public:
  VersionRead(std::shared_ptr<const ByteSource> source, FileLook look,
              std::shared_ptr<PageWatch> watch);
  ~VersionRead();
  VersionRead(VersionRead&&) noexcept;
  VersionRead& operator=(VersionRead&&) noexcept;

  // Whether the file no longer holds what was read from it: it looks different (size, times,
  // header page), or a watched page now holds other bytes than were used.
  bool changed() const;
  // Whether what was read can be handed out: the file has not changed and, when the read met
  // a writer at work, has then stood still for kStandStill (waiting for that if need be).
  bool heldStill() const;
  // Moves rows that stream from this version on: returns what next() returns (false at their
  // end). A failure is Error(Changed) when the file changed (bytes of two versions can fail
  // any check), else passed on as it is; the end is Error(Changed) unless heldStill(), since
  // rows of two versions may already have been handed out and cannot be taken back.
  // Every cursor over such rows moves through here, whatever its interface.
  template <typename Next>
  bool advance(Next&& next) const {
    bool more;
    try {
      more = next();
    } catch (const base::Failure&) {
      rethrowFailure();
    }
    if (!more) expectUnchanged();
    return more;
  }

 private:
  // Throws Error(Changed) unless heldStill().
  void expectUnchanged() const;
  // Inside a catch: Error(Changed) when the file changed, else the failure as it is.
  [[noreturn]] void rethrowFailure() const;

  std::shared_ptr<const ByteSource> source_;
  FileLook look_;
  std::shared_ptr<PageWatch> watch_;  // null when no writer was at work as the read began
};

// Rows of a scan of a table opened inside the read that gave version, moved on through
// version.advance().
std::unique_ptr<RowCursor> rowsOfOneVersion(std::unique_ptr<RowCursor> rows, VersionRead version);

}  // namespace jet
