// ZEDQ_PRC.DLL loaded as its callers load it, through LoadLibraryW from a driver folder: its
// start-up finds and loads its partners in order, works without them, and its detach frees every
// partner once and every block it allocated.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/system.h>
#include <zplat/user.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "driver_folder.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"
#include "vdfc/builder.h"
#include "vdfc/layout.h"
#include "common/sanitizer.h"

#if defined(ZEDQ_TEST_ASAN)
// The sanitizer runtime's count of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using prctest::DriverFolder;
using prctest::LoadedList;

typedef HINSTANCE(WINAPI* PFN_GetImgResInst)();
typedef INT(WINAPI* PFN_SetChildInfo)(void*);
typedef void(WINAPI* PFN_GetCompanyName)(LPWSTR, DWORD);
typedef void(WINAPI* PFN_DLNK_AccessWarmUp)();
typedef LPCSTR(WINAPI* PFN_SPRINST_GetErrorMsg)(DWORD);
typedef DWORD(WINAPI* PFN_StubQuery)(const char*, char*, DWORD);
typedef BOOL(WINAPI* PFN_Prc_ResetDocDMode)(DEVMODEW*, OEMDEV*, ULONGLONG, LPCWSTR);
typedef void(WINAPI* PFN_SetUIAesKeyInfo)(HANDLE);

template <typename F>
F Bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The whole driver folder as it ships, optionally without the partner modules.
void FillDriverFolder(DriverFolder& folder, bool withPartners) {
  folder.Copy("ZEDQ_PRC.DLL")
      .Copy("ZEDQ_IMG.DLL")
      .Copy("ZEDQ_DLG.DLL")
      .Copy("ZEDQ_DEV.VDF")
      .Copy("ZEDQ_BAS.VDF");
  if (withPartners) folder.Copy("ZEDQ_DEV.DLL").Copy("ZEDQ_OAP.DLL");
}

std::string StubQuery(HMODULE stub, const char* function, const char* key) {
  auto query = Bind<PFN_StubQuery>(stub, function);
  if (!query) return "(no query)";
  char text[256] = {};
  query(key, text, sizeof text);
  return text;
}

TEST(PrcModuleTest, AttachLoadsItsPartnersInOrderAndDetachFreesEachOnce) {
  DriverFolder folder;
  FillDriverFolder(folder, true);

  HMODULE prc = LoadLibraryW(folder.WinPath("ZEDQ_PRC.DLL").c_str());
  ASSERT_NE(prc, nullptr);
  // Resource modules first, then the web-service client, then (after the model data) the
  // device-information library; each loaded once.
  EXPECT_EQ(folder.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1},
                                         {"ZEDQ_IMG.DLL", 1},
                                         {"ZEDQ_DLG.DLL", 1},
                                         {"ZEDQ_OAP.DLL", 1},
                                         {"ZEDQ_DEV.DLL", 1}}));
  EXPECT_EQ(Bind<PFN_GetImgResInst>(prc, "GetImgResInst")(),
            GetModuleHandleW(folder.WinPath("ZEDQ_IMG.DLL").c_str()));

  // The warm-up export reaches the bound client.
  HMODULE oap = GetModuleHandleW(folder.WinPath("ZEDQ_OAP.DLL").c_str());
  ASSERT_NE(oap, nullptr);
  std::string before = StubQuery(oap, "ZedqOapStub_Query", "calls.DLNKAccessWarmUp");
  Bind<PFN_DLNK_AccessWarmUp>(prc, "DLNK_AccessWarmUp")();
  EXPECT_EQ(std::stoi(StubQuery(oap, "ZedqOapStub_Query", "calls.DLNKAccessWarmUp")), std::stoi(before) + 1);

  EXPECT_TRUE(FreeLibrary(prc));
  EXPECT_EQ(folder.Loaded(), LoadedList{});
}

struct WithoutCase {
  const char* name;
  bool resources;       // ZEDQ_IMG, ZEDQ_DLG and the data files present
  const char* oapFake;  // a fake client copied in, or null
  const char* devFake;
  LoadedList loaded;  // while attached
};

class PrcWithoutPartnersTest : public ::testing::TestWithParam<WithoutCase> {};

TEST_P(PrcWithoutPartnersTest, AttachSucceedsAndDetachLeavesNothingLoaded) {
  const WithoutCase& c = GetParam();
  DriverFolder folder;
  folder.Copy("ZEDQ_PRC.DLL");
  if (c.resources) folder.Copy("ZEDQ_IMG.DLL").Copy("ZEDQ_DLG.DLL").Copy("ZEDQ_DEV.VDF").Copy("ZEDQ_BAS.VDF");
  if (c.oapFake) folder.CopyFake(c.oapFake, "ZEDQ_OAP.DLL");
  if (c.devFake) folder.CopyFake(c.devFake, "ZEDQ_DEV.DLL");

  HMODULE prc = LoadLibraryW(folder.WinPath("ZEDQ_PRC.DLL").c_str());
  ASSERT_NE(prc, nullptr);
  EXPECT_EQ(folder.Loaded(), c.loaded);
  HINSTANCE img = Bind<PFN_GetImgResInst>(prc, "GetImgResInst")();
  EXPECT_EQ(img != nullptr, c.resources);
  EXPECT_EQ(Bind<PFN_SetChildInfo>(prc, "SetChildInfo")(reinterpret_cast<void*>(0x1234)), 0);
  // Unbound client: the warm-up does nothing.
  Bind<PFN_DLNK_AccessWarmUp>(prc, "DLNK_AccessWarmUp")();
  WCHAR company[32];
  Bind<PFN_GetCompanyName>(prc, "GetCompanyName")(company, 32);
  EXPECT_EQ(std::u16string(company), u"VALMORE ESTRIX");
  // The installer messages come from the shipped model's data file when it is there.
  EXPECT_STREQ(Bind<PFN_SPRINST_GetErrorMsg>(prc, "SPRINST_GetErrorMsg")(3),
               c.resources ? "The settings cannot be stored as the printer's default settings." : "");

  EXPECT_TRUE(FreeLibrary(prc));
  EXPECT_EQ(folder.Loaded(), LoadedList{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrcWithoutPartnersTest,
    ::testing::Values(WithoutCase{"NoPartners",
                                  true,
                                  nullptr,
                                  nullptr,
                                  {{"ZEDQ_PRC.DLL", 1}, {"ZEDQ_IMG.DLL", 1}, {"ZEDQ_DLG.DLL", 1}}},
                      WithoutCase{"ModuleAlone", false, nullptr, nullptr, {{"ZEDQ_PRC.DLL", 1}}},
                      // A client lacking one entry point is freed at once; a device library with a few entry
                      // points stays bound.
                      WithoutCase{"IncompleteClientPartialDeviceLibrary",
                                  false,
                                  "oap18",
                                  "devpart",
                                  {{"ZEDQ_PRC.DLL", 1}, {"ZEDQ_DEV.DLL", 1}}}),
    [](const ::testing::TestParamInfo<WithoutCase>& info) { return std::string(info.param.name); });

// An installer message section: keys match whole whatever their case, the first item of a key
// wins, and codes without a text of their own get the "ERMSG_XX" text.
TEST(PrcModuleTest, InstallerMessagesComeFromTheModelData) {
  vdfc::ModelBuilder withOther;
  withOther.section("DDFUM_ErrMsg")
      .entry("ERMSG_12")
      .set("btext", "Twelve")
      .section()
      .entry("ermsg_03")
      .set("btext", "Three")
      .section()
      .entry("ERMSG_1")
      .set("btext", "Single digit")
      .section()
      .entry("ERMSG_12")
      .set("btext", "Second twelve")
      .section()
      .entry("ERMSG_XX")
      .set("btext", "Other");
  vdfc::ModelBuilder withoutOther;
  withoutOther.section("DDFUM_ErrMsg").entry("ERMSG_07").set("btext", "Seven");

  struct Case {
    vdfc::ModelBuilder* model;
    DWORD code;
    const char* text;
  };
  const Case cases[] = {
      {&withOther, 12, "Twelve"}, {&withOther, 3, "Three"},
      {&withOther, 1, "Other"},   {&withOther, 0xFFFFFFFF, "Other"},
      {&withOther, 16, "Other"},  {&withoutOther, 7, "Seven"},
      {&withoutOther, 8, ""},
  };
  for (vdfc::ModelBuilder* model : {&withOther, &withoutOther}) {
    DriverFolder folder;
    folder.Copy("ZEDQ_PRC.DLL").Write("ZEDQ_DEV.VDF", model->bytes());
    HMODULE prc = LoadLibraryW(folder.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(prc, nullptr);
    auto text = Bind<PFN_SPRINST_GetErrorMsg>(prc, "SPRINST_GetErrorMsg");
    for (const Case& c : cases) {
      if (c.model != model) continue;
      EXPECT_STREQ(text(c.code), c.text) << "code " << c.code;
    }
    FreeLibrary(prc);
  }
}

// The module's default private record follows its model data: a reset through the export gives
// the model's defaults over the built-in record, with a valid checksum.
TEST(PrcModuleTest, DefaultRecordOfTheLoadedModuleFollowsTheModel) {
  vdfc::ModelBuilder model;
  model.section("Copies").range(1, 999, 3);
  DriverFolder folder;
  folder.Copy("ZEDQ_PRC.DLL").Write("ZEDQ_DEV.VDF", model.bytes());
  HMODULE prc = LoadLibraryW(folder.WinPath("ZEDQ_PRC.DLL").c_str());
  ASSERT_NE(prc, nullptr);
  auto reset = Bind<PFN_Prc_ResetDocDMode>(prc, "Prc_ResetDocDMode");
  ASSERT_NE(reset, nullptr);
  EXPECT_NE(Bind<PFN_SetUIAesKeyInfo>(prc, "SetUIAesKeyInfo"), nullptr);
  OEMDEV record = {};
  EXPECT_TRUE(reset(nullptr, &record, 0, nullptr));
  EXPECT_EQ(3, +record.nCopies);
  EXPECT_TRUE(IsValidOemDev(&record));
  FreeLibrary(prc);
}

// A rules file that is there but damaged (one changed bit of an option name, which still reads as a
// rule) is said when the module starts: the settings would otherwise go unchecked without a word.
// The shipped file says nothing.
TEST(PrcModuleTest, ADamagedRulesFileIsSaidWhenTheModuleStarts) {
  std::vector<uint8_t> flipped = vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_UIC.VDF");
  ASSERT_GT(flipped.size(), 20u);
  const size_t terms = flipped[16] | flipped[17] << 8 | flipped[18] << 16;
  ASSERT_LT(terms + 64, flipped.size());
  flipped[terms + 64] ^= 1;
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    DriverFolder folder;
    FillDriverFolder(folder, false);
    if (damaged)
      folder.Write("ZEDQ_UIC.VDF", flipped);
    else
      folder.Copy("ZEDQ_UIC.VDF");
    const size_t from = zplat::DebugOutputLog().size();
    HMODULE prc = LoadLibraryW(folder.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(prc, nullptr);
    bool said = false;
    const auto& log = zplat::DebugOutputLog();
    for (size_t i = from; i < log.size(); ++i)
      said = said || log[i].find(u"ZEDQ_UIC.VDF are damaged") != std::u16string::npos;
    EXPECT_EQ(said, damaged);
    FreeLibrary(prc);
  }
}

// Bytes the process has allocated and not freed (with the platform's large zero-filled blocks).
size_t AllocatedBytes() {
#if defined(ZEDQ_TEST_ASAN)
  return __sanitizer_get_current_allocated_bytes() + ZPlatFreshPageBytes();
#else
  return mallinfo2().uordblks + ZPlatFreshPageBytes();
#endif
}

// Load and unload cycles leave the process's allocations where they were: the message tables
// alone are more than 4 MB, so a block that detach forgot shows at once.
TEST(PrcModuleTest, RepeatedLoadAndUnloadReleasesEveryBlock) {
  for (bool withPartners : {true, false}) {
    DriverFolder folder;
    FillDriverFolder(folder, withPartners);
    const std::u16string path = folder.WinPath("ZEDQ_PRC.DLL");
    // A first cycle lets the loader and the platform set up what they keep for the process.
    FreeLibrary(LoadLibraryW(path.c_str()));
    const size_t baseline = AllocatedBytes();
    size_t attached = 0;
    for (int cycle = 0; cycle < 4; ++cycle) {
      HMODULE prc = LoadLibraryW(path.c_str());
      ASSERT_NE(prc, nullptr);
      attached = AllocatedBytes();
      FreeLibrary(prc);
    }
    EXPECT_GT(attached, baseline + 4 * 1000 * 1000) << "the attached module's tables are not seen";
    EXPECT_LT(AllocatedBytes(), baseline + 64 * 1024) << "with partners: " << withPartners;
    EXPECT_EQ(folder.Loaded(), LoadedList{});
  }
}

// A process that ends with the module attached, as a host's error exit leaves it, releases what
// attach allocated: the check runs at exit after the module's own exit work (registered first,
// it runs last).
size_t g_exitBaseline = 0;

TEST(PrcModuleTest, AProcessEndingWithTheModuleAttachedReleasesWhatAttachAllocated) {
  DriverFolder folder;
  FillDriverFolder(folder, true);
  const std::u16string path = folder.WinPath("ZEDQ_PRC.DLL");
  fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FreeLibrary(LoadLibraryW(path.c_str()));
    g_exitBaseline = AllocatedBytes();
    atexit([] { _exit(AllocatedBytes() < g_exitBaseline + 64 * 1024 ? 0 : 3); });
    if (!LoadLibraryW(path.c_str())) _exit(4);
    exit(0);  // the module is never freed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: what attach allocated is left at exit; 4: not loaded";
}

}  // namespace
