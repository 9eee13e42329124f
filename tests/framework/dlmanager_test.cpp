// The colour-profile download tool: its App Paths registration in the 32-bit registry view, the
// file it names, the model's own tool name, and the export of ZEDQ_PRC.DLL that asks for it.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colour/dlmanager.h"
#include "modeldata/capability.h"
#include "startstrings.h"
#include "temp_model.h"
#include "vdfc/builder.h"

namespace {

const char16_t kAppPaths[] = u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

class DLManagerTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ResetStartStrings();
    // The tool is installed in the system folder: only a tool there or in the driver's folder runs.
    tools_ = HostRoot() + "/windows/system32";
    std::filesystem::create_directories(tools_);
  }
  void TearDown() override {
    ResetStartStrings();
    HostTest::TearDown();
  }
  // Registers the tool under its App Paths key; a null folder writes no "Path" value.
  static void Register(const std::u16string& fileName, const char16_t* pszFolder) {
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kAppPaths + fileName).c_str(), 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &hKey, nullptr));
    if (pszFolder)
      RegSetValueExW(hKey, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszFolder),
                     DWORD(std::char_traits<char16_t>::length(pszFolder) + 1) * 2);
    RegCloseKey(hKey);
  }
  void MakeTool(const std::string& name) { std::ofstream(tools_ + "/" + name) << "tool"; }
  std::u16string ToolsFolder() const { return zplat::WindowsPathFromLinux(tools_); }
  static std::u16string Path() {
    WCHAR buf[DLMANAGER_PATH_SIZE];
    std::memset(buf, 0xAB, sizeof buf);
    GetDLManagerPath(buf, DLMANAGER_PATH_SIZE);
    return std::u16string(buf);
  }
  // Makes the model name the tool (an empty name keeps the default).
  static void ModelToolName(const std::string& name) {
    vdfc::ModelBuilder b;
    auto section = b.section("DLManagerSetting", "raw:300");
    auto e = section.entry("Pairs");
    e.i32At(0, 1);
    const std::string key = "DLFileName";
    e.bytesAt(12, std::vector<uint8_t>(key.begin(), key.end()));
    if (!name.empty()) e.bytesAt(12 + 32, std::vector<uint8_t>(name.begin(), name.end()));
    std::vector<uint8_t> bytes = b.bytes();
    // The first record points at its pairs, which follow the 12-byte head.
    {
      rulestest::TempDataFile file(bytes);
      auto f = rulestest::Open(file);
      ASSERT_NE(f, nullptr);
      DWORD sectionOffset = FindModelSection(f.get(), "DLManagerSetting");
      ModelSectionInfo info;
      DWORD record = 0;
      ASSERT_TRUE(ReadSectionInfo(f.get(), sectionOffset + MODEL_SECTION_INFO_OFFSET, &info));
      ASSERT_TRUE(ReadModelDword(f.get(), info.dwArray, &record));
      uint32_t pairs = record + 12;
      std::memcpy(&bytes[record + 8], &pairs, 4);
    }
    rulestest::TempDataFile file(bytes);
    auto f = rulestest::Open(file);
    ASSERT_NE(f, nullptr);
    LoadVendorSections(f.get());
  }
  std::string tools_;
};

TEST_F(DLManagerTest, RegisteredFolderAndFile) {
  const std::u16string folder = ToolsFolder();
  struct Case {
    const char* what;
    bool registered;
    std::u16string pathValue;  // u"-" writes no "Path" value
    bool fileThere;
    std::u16string expectedPath;
    BOOL installed;
  } cases[] = {
      {"not registered", false, u"", true, u"", FALSE},
      {"registered, file there", true, folder, true, folder + u"\\TRProfDL.EXE", TRUE},
      {"folder ending in a backslash", true, folder + u"\\", true, folder + u"\\TRProfDL.EXE", TRUE},
      {"registered, file deleted", true, folder, false, folder + u"\\TRProfDL.EXE", FALSE},
      {"registered without a folder", true, u"-", true, u"", FALSE},
      {"registered with an empty folder", true, u"", true, u"", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::u16string(kAppPaths) + u"TRProfDL.EXE").c_str());
    std::filesystem::remove(tools_ + "/TRProfDL.EXE");
    if (c.registered) Register(u"TRProfDL.EXE", c.pathValue == u"-" ? nullptr : c.pathValue.c_str());
    if (c.fileThere) MakeTool("TRProfDL.EXE");
    EXPECT_EQ(c.expectedPath, Path());
    EXPECT_EQ(c.installed, IsInstalledDLManager());
  }
}

// The model may name another tool: its own App Paths entry is looked up, not the default's.
TEST_F(DLManagerTest, ModelNamesTheTool) {
  const std::u16string folder = ToolsFolder();
  Register(u"TRProfDL.EXE", folder.c_str());
  MakeTool("TRProfDL.EXE");
  ModelToolName("ProfTool.exe");
  WCHAR name[64] = {};
  GetDLManagerFileName(name, 64);
  EXPECT_EQ(std::u16string(u"ProfTool.exe"), std::u16string(name));
  GetDLManagerFileName(name, 5);  // too small for the model's name: no name, not the default one
  EXPECT_EQ(std::u16string(u""), std::u16string(name));
  EXPECT_EQ(u"", Path());
  EXPECT_FALSE(IsInstalledDLManager());
  Register(u"ProfTool.exe", (folder + u"\\").c_str());
  MakeTool("ProfTool.exe");
  EXPECT_EQ(folder + u"\\ProfTool.exe", Path());
  EXPECT_TRUE(IsInstalledDLManager());
}

// A registered folder with which the full path would not fit gives no path rather than a cut one.
TEST_F(DLManagerTest, PathThatDoesNotFitIsNotGiven) {
  std::u16string longFolder = u"Z:\\" + std::u16string(505, u'd');
  Register(u"TRProfDL.EXE", longFolder.c_str());
  EXPECT_EQ(u"", Path());
  WCHAR small[8];
  std::memset(small, 0xAB, sizeof small);
  Register(u"TRProfDL.EXE", u"Z:\\t");
  GetDLManagerPath(small, 8);
  EXPECT_EQ(std::u16string(u""), std::u16string(small));
  GetDLManagerPath(small, 0);  // nothing to write into: untouched
}

// The module's export by name, on the shipped model (which names no tool of its own).
TEST_F(DLManagerTest, ExportOfTheModule) {
  std::u16string module = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL");
  HMODULE prc = LoadLibraryW(module.c_str());
  ASSERT_NE(nullptr, prc);
  auto isInstalled =
      reinterpret_cast<BOOL(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(prc, "IsInstalledDLManager")));
  ASSERT_NE(nullptr, isInstalled);
  EXPECT_FALSE(isInstalled());
  Register(u"TRProfDL.EXE", ToolsFolder().c_str());
  EXPECT_FALSE(isInstalled());
  MakeTool("TRProfDL.EXE");
  EXPECT_TRUE(isInstalled());
  FreeLibrary(prc);
}

// Starting the tool: the stand-in tool (built as TRProfDL.EXE) records how it was started. The
// model offers the tool unless it switches it off; a tool that is not registered or whose file is
// gone is not started and the answer is 0.
class DLManagerStartTest : public DLManagerTest {
 protected:
  void SetUp() override {
    DLManagerTest::SetUp();
    saved_ = g_pCmnDevCap;
    cmn_ = std::make_unique<CMNDCDATA>();
    std::memset(cmn_.get(), 0, sizeof(CMNDCDATA));
    cmn_->ColorSetting_DLMgr = 1;
    g_pCmnDevCap = cmn_.get();
  }
  void TearDown() override {
    g_pCmnDevCap = saved_;
    DLManagerTest::TearDown();
  }
  void InstallTool() {
    std::filesystem::copy_file(std::string(ZEDQ_BIN_DIR) + "/TRProfDL.EXE", tools_ + "/TRProfDL.EXE",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The record the tool wrote, once it is complete (waits up to ten seconds).
  std::string Record() const {
    const std::string path = tools_ + "/TRProfDL.EXE.started";
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(path);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("cwd=") != std::string::npos && text.back() == '\n') return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  CMNDCDATA* saved_ = nullptr;
  std::unique_ptr<CMNDCDATA> cmn_;
};

TEST_F(DLManagerStartTest, TheToolStartsWithoutArgumentsInTheDriversFolder) {
  Register(u"TRProfDL.EXE", ToolsFolder().c_str());
  InstallTool();
  EXPECT_TRUE(RunDLManager());
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  const std::string toolPath = zplat::Utf8FromUtf16(ToolsFolder() + u"\\TRProfDL.EXE");
  EXPECT_EQ("argv0=" + toolPath + "\nargc=0\ncwd=" + cwd + "\n", Record());
}

// The App Paths registration can name any program. One registered in another folder, or reached
// through a link in the system folder, is not started: the user is told the tool is not installed.
TEST_F(DLManagerStartTest, AToolOutsideTheSystemAndDriverFoldersIsNotStarted) {
  const std::string elsewhere = HostRoot() + "/downloads";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::copy_file(std::string(ZEDQ_BIN_DIR) + "/TRProfDL.EXE", elsewhere + "/TRProfDL.EXE");
  Register(u"TRProfDL.EXE", zplat::WindowsPathFromLinux(elsewhere).c_str());
  EXPECT_EQ(u"", Path());
  EXPECT_FALSE(IsInstalledDLManager());
  EXPECT_FALSE(RunDLManager());
  // A link in the system folder to that program.
  std::filesystem::create_symlink(elsewhere + "/TRProfDL.EXE", tools_ + "/TRProfDL.EXE");
  Register(u"TRProfDL.EXE", ToolsFolder().c_str());
  EXPECT_EQ(u"", Path());
  EXPECT_FALSE(RunDLManager());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(elsewhere + "/TRProfDL.EXE.started"));
  EXPECT_FALSE(std::filesystem::exists(tools_ + "/TRProfDL.EXE.started"));
}

TEST_F(DLManagerStartTest, AMissingToolIsNotStarted) {
  struct Case {
    const char* what;
    bool registered, installed;
    LONG offered;
    BOOL expected;
  } cases[] = {
      {"not registered", false, true, 1, FALSE},
      {"registered, file gone", true, false, 1, FALSE},
      {"the model offers no tool", true, true, 0, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::u16string(kAppPaths) + u"TRProfDL.EXE").c_str());
    std::filesystem::remove(tools_ + "/TRProfDL.EXE");
    if (c.registered) Register(u"TRProfDL.EXE", ToolsFolder().c_str());
    if (c.installed) InstallTool();
    cmn_->ColorSetting_DLMgr = c.offered;
    EXPECT_EQ(c.expected, RunDLManager());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(tools_ + "/TRProfDL.EXE.started"));
  }
}

}  // namespace
