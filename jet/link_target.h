#pragma once
// Where the file behind a linked table is looked for. Access stores the path chosen when the
// link was made (usually a drive-letter or UNC path on the machine that made it) and never
// searches for a moved back end; we look in three places, in this order:
//   1. the path given by the first remapping whose FROM starts the stored path (compared
//      without regard to case, with \ and / alike): TO followed by the rest of the stored path;
//   2. the stored path itself; a relative one is taken from the front end's folder;
//   3. only when the stored path does not exist, the file of the same name in the front end's
//      folder (what a front end copied to another folder beside its back end relies on).

#include <memory>
#include <string>
#include <vector>

#include "jet/file/byte_source.h"

namespace jet {

struct PathRemap {
  std::string from;  // the start of stored paths, as Windows wrote them
  std::string to;    // where those files are here
};

// The paths to try, in that order: the first that exists is the target. The same-folder one
// comes after the stored path, so it is read only while the stored path does not exist.
// frontEnd is the front end's path as it was opened (its folder is everything up to its last
// \ or /).
std::vector<std::string> linkTargetPaths(const std::string& storedPath, const std::string& frontEnd,
                                         const std::vector<PathRemap>& remaps);

// Opens the first of the candidate paths that exists. Throws jet::Error (FileNotFound) with Jet's words
// "Could not find file '<storedPath>'." when none does, followed by the paths tried when
// listTried is set; other failures to open (a folder, no access) are passed on as they are.
std::unique_ptr<ByteSource> openLinkTarget(const std::string& storedPath,
                                           const std::vector<std::string>& candidates,
                                           bool listTried);

}  // namespace jet
