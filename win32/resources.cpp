/*
 * Finds, loads and locks an RCDATA resource of the running executable, throwing a WindowsError
 * that names the resource at whichever step fails.
 */
#include "win32/resources.h"

#include <windows.h>

#include <string>

#include "win32/wide.h"
#include "win32/windows_error.h"

namespace win32 {

std::string_view rcdataResource(std::string_view name) {
  const std::wstring wideName = toWide(name);
  HMODULE module = GetModuleHandleW(nullptr);
  const std::string what = "Resource " + std::string(name);
  HRSRC found = FindResourceW(module, wideName.c_str(), RT_RCDATA);
  if (!found) throwLastError(what);
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) throwLastError(what);
  const void* bytes = LockResource(loaded);
  if (!bytes) throwLastError(what);
  // The view spans SizeofResource bytes from the locked pointer, and no copy is made.
  return {static_cast<const char*>(bytes), SizeofResource(module, found)};
}

}  // namespace win32
