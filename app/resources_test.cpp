// The manifest and the version information of population.exe, read back from the built file
// with the functions Windows itself uses (the loader's resource lookup, the version API).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class Module {
 public:
  explicit Module(const wchar_t* path)
      : module_(LoadLibraryExW(path, nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~Module() {
    if (module_) FreeLibrary(module_);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

const std::wstring kExe = [] {
  const std::string path = POPULATION_EXE;
  return std::wstring(path.begin(), path.end());  // a build path: ASCII
}();

BOOL CALLBACK countName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

std::string manifestText(HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
}

TEST(ResourcesTest, ManifestAsksForWhatTheProgramNeeds) {
  const Module exe(kExe.c_str());
  ASSERT_NE(exe.get(), nullptr) << "cannot load " << POPULATION_EXE;
  int manifests = 0;
  EnumResourceNamesW(exe.get(), MAKEINTRESOURCEW(24), countName,
                     reinterpret_cast<LONG_PTR>(&manifests));
  EXPECT_EQ(manifests, 1);  // the loader reads only one: a second would be a toolchain's default
  const std::string manifest = manifestText(exe.get());
  ASSERT_FALSE(manifest.empty());
  const char* const expected[] = {
      R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
      R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
      R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">false</dpiAware>)",
  };
  for (const char* text : expected) EXPECT_NE(manifest.find(text), std::string::npos) << text;
  EXPECT_EQ(manifest.find("<activeCodePage"), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
}

std::wstring versionString(const std::string& block, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = L"\\StringFileInfo\\040904B0\\" + std::wstring(name);
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return L"";
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // without the NUL
}

TEST(ResourcesTest, VersionInformationAsTheFilePropertiesShowIt) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(kExe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version information in " << POPULATION_EXE;
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(kExe.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD major = POPULATION_VERSION_MAJOR, minor = POPULATION_VERSION_MINOR,
              patch = POPULATION_VERSION_PATCH;
  EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_TRUE(versionString(block, L"FileDescription") == L"Population total");
  EXPECT_TRUE(versionString(block, L"OriginalFilename") == L"population.exe");
  EXPECT_TRUE(versionString(block, L"FileVersion") == L"" POPULATION_VERSION);
  EXPECT_TRUE(versionString(block, L"ProductVersion") == L"" POPULATION_VERSION);
}

}  // namespace
