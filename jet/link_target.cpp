#include "jet/link_target.h"

#include "base/utf.h"
#include "jet/error.h"

namespace jet {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A drive-letter path (C:\db, C:/db) or a UNC or rooted one (\\server\share, \db, /db).
bool isAbsolute(std::string_view path) {
  if (!path.empty() && isSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Paths that Windows wrote, in the separator of this system. Windows takes both; elsewhere a
// backslash is part of a name, so a relative path's backslashes become slashes. A Windows
// absolute path stays as it is: it names nothing here, and must not be found as a relative one.
std::string here(std::string path) {
#ifndef _WIN32
  if (!isAbsolute(path)) {
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
  }
#endif
  return path;
}

std::string folderOf(const std::string& path) {
  const size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string fileNameOf(const std::string& path) {
  const size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? path : path.substr(last + 1);
}

// Whether path starts with prefix, without regard to case and with \ and / alike.
bool startsWithPath(std::string_view path, std::string_view prefix) {
  if (prefix.size() > path.size()) return false;
  std::string a(path.substr(0, prefix.size())), b(prefix);
  for (std::string* s : {&a, &b}) {
    for (char& c : *s) {
      if (c == '\\') c = '/';
    }
  }
  return base::equalsIgnoringCase(a, b);
}

std::string joined(const std::string& folder, std::string rest) {
  if (folder.empty()) return rest;
  if (!rest.empty() && isSeparator(rest.front()) && isSeparator(folder.back())) rest.erase(0, 1);
  if (!rest.empty() && !isSeparator(rest.front()) && !isSeparator(folder.back()))
    return folder + "/" + rest;
  return folder + rest;
}

}  // namespace

std::vector<std::string> linkTargetPaths(const std::string& storedPath, const std::string& frontEnd,
                                         const std::vector<PathRemap>& remaps) {
  std::vector<std::string> paths;
  for (const PathRemap& remap : remaps) {
    if (remap.from.empty() || !startsWithPath(storedPath, remap.from)) continue;
    std::string rest = storedPath.substr(remap.from.size());
#ifndef _WIN32
    for (char& c : rest) {
      if (c == '\\') c = '/';
    }
#endif
    paths.push_back(joined(remap.to, std::move(rest)));
    break;
  }
  const std::string folder = folderOf(frontEnd);
  paths.push_back(isAbsolute(storedPath) ? here(storedPath) : joined(folder, here(storedPath)));
  const std::string sameFolder = folder + fileNameOf(storedPath);
  if (!fileNameOf(storedPath).empty() && sameFolder != paths.back()) paths.push_back(sameFolder);
  return paths;
}

std::unique_ptr<ByteSource> openLinkTarget(const std::string& storedPath,
                                           const std::vector<std::string>& candidates,
                                           bool listTried) {
  for (const std::string& path : candidates) {
    try {
      return openFileSource(path);
    } catch (const Error& error) {
      if (error.code() != ErrorCode::FileNotFound) throw;
    }
  }
  std::string message = "Could not find file '" + storedPath + "'.";
  if (listTried) {
    message += " Looked for it at";
    for (size_t i = 0; i < candidates.size(); ++i) {
      message += (i == 0 ? " '" : (i + 1 == candidates.size() ? "' and '" : "', '"));
      message += candidates[i];
    }
    message += "'.";
  }
  throw Error(ErrorCode::FileNotFound, message);
}

}  // namespace jet
