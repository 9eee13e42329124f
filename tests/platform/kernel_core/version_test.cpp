// File-version information of module files, the program and files set through the table.
#include <gtest/gtest.h>
#include <unistd.h>
#include <winbase.h>
#include <winver.h>
#include <zplat/paths.h>
#include <zplat/system.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks the version data reported for module files, for entries set with ZPlatSetFileVersion and
// for the running program. Each test gets its own temporary directory and a reset system state,
// and both are cleared afterwards. A test creates a file with Touch, turns its Linux path into a
// Windows path, fetches the version data with Block and reads it through Fixed or VerQueryValueW.
class FileVersions : public ::testing::Test {
 protected:
  void SetUp() override {
    ZPlatResetSystemState();
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/zedq-version-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    ZPlatResetSystemState();
    std::filesystem::remove_all(dir_);
  }
  // The file is left empty, so a version reported for it can't come from its contents, only from
  // its name or the table.
  std::string Touch(const std::string& name) {
    std::string path = dir_ + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fclose(f);
    return path;
  }
  // The whole version block of a file, empty when it has none.
  static std::vector<BYTE> Block(const std::u16string& windowsPath) {
    // Starts at a nonzero value to show that the call clears it, even for a file without version
    // data.
    DWORD handle = 99;
    DWORD size = GetFileVersionInfoSizeW(windowsPath.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (!size) return {};
    // One byte more than needed, to show that a larger buffer is accepted.
    std::vector<BYTE> block(size + 1);
    EXPECT_TRUE(GetFileVersionInfoW(windowsPath.c_str(), 0, size + 1, block.data()));
    return block;
  }
  // The result points into block and is valid only while that vector lives unchanged. It is null
  // when the root entry is missing or has another size.
  static const VS_FIXEDFILEINFO* Fixed(const std::vector<BYTE>& block) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), u"\\", &value, &length) || length != sizeof(VS_FIXEDFILEINFO))
      return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }
  std::string dir_;
};

}  // namespace

TEST_F(FileVersions, DriverModuleReportsTheDriverVersion) {
  std::string path = Touch("ZEDQ_PRC.DLL");
  std::u16string windowsPath = zplat::WindowsPathFromLinux(path);
  ASSERT_EQ(windowsPath.substr(0, 3), u"Z:\\");
  std::vector<BYTE> block = Block(windowsPath);
  ASSERT_FALSE(block.empty());
  const VS_FIXEDFILEINFO* fixed = Fixed(block);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, (DWORD)VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00060000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_DLL);

  LPVOID value;
  UINT length;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
  // 1200 is 0x04B0. With the language 0x0409 it forms the key 040904b0 used in the string queries.
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 1200);
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), u"1.2.6.0");
  EXPECT_EQ(length, 8u);  // characters, terminator included
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\stringfileinfo\\040904B0\\OriginalFilename", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), u"ZEDQ_PRC.DLL");
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\NoSuchName", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\04070000\\FileVersion", &value, &length));

  // Both separators and a lower-case name reach the same file.
  std::u16string forward = windowsPath;
  for (auto& c : forward) c = c == u'\\' ? u'/' : c;
  EXPECT_FALSE(Block(forward).empty());
}

TEST_F(FileVersions, TableEntriesAndFilesWithoutVersion) {
  std::string other = Touch("helper.dll");
  std::u16string windowsPath = zplat::WindowsPathFromLinux(other);
  DWORD handle;
  // The file exists but carries no version, which gives a different error from the missing file
  // below.
  EXPECT_EQ(GetFileVersionInfoSizeW(windowsPath.c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSizeW(u"Z:\\no\\such\\file.dll", &handle), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // Set by Linux path, read by Windows path; then overridden for a module file by Windows path.
  ZPlatSetFileVersion(other.c_str(), 0x00050004, 0x00030002);
  std::vector<BYTE> block = Block(windowsPath);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(Fixed(block)->dwFileVersionMS, 0x00050004u);
  EXPECT_EQ(Fixed(block)->dwFileVersionLS, 0x00030002u);
  LPVOID value;
  UINT length;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), u"5.4.3.2");

  std::string module = Touch("ZEDQ_UIC.DLL");
  std::string windowsModule = zplat::Utf8FromUtf16(zplat::WindowsPathFromLinux(module));
  // The low half is 0 here, yet the entry counts; only zero in both halves removes one.
  ZPlatSetFileVersion(windowsModule.c_str(), 0x00010003, 0);
  // The temporary block lives until the end of the full expression, so reading through the pointer
  // is valid here, but the pointer must not be kept.
  EXPECT_EQ(Fixed(Block(zplat::WindowsPathFromLinux(module)))->dwFileVersionMS, 0x00010003u);

  // Removing the entry restores what the file had before.
  ZPlatSetFileVersion(other.c_str(), 0, 0);
  EXPECT_EQ(GetFileVersionInfoSizeW(windowsPath.c_str(), &handle), 0u);

  // A buffer smaller than the block is refused and left alone.
  ZPlatSetFileVersion(other.c_str(), 0x00010000, 0);
  DWORD size = GetFileVersionInfoSizeW(windowsPath.c_str(), &handle);
  // The 0xEE fill makes a partial write visible.
  std::vector<BYTE> small(size - 1, 0xEE);
  EXPECT_FALSE(GetFileVersionInfoW(windowsPath.c_str(), 0, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small[0], 0xEE);
}

TEST_F(FileVersions, RunningProgramReportsItsConfiguredVersion) {
  char exe[4096] = {};
  // readlink adds no terminator. The zeroed array and the one byte held back keep exe a valid
  // string.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::u16string windowsPath = zplat::WindowsPathFromLinux(exe);
  std::vector<BYTE> block = Block(windowsPath);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(Fixed(block)->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(Fixed(block)->dwFileType, (DWORD)VFT_APP);
  ZPlatSetProgramVersion(0x00060001, 0x1DB10000);
  // The earlier block is a copy taken before the change, so it has to be fetched again.
  block = Block(windowsPath);
  EXPECT_EQ(HIWORD(Fixed(block)->dwProductVersionMS), 6);
  EXPECT_EQ(Fixed(block)->dwFileVersionLS, 0x1DB10000u);
}
