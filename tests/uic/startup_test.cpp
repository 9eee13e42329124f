// The start-up helpers of ZEDQ_UIC, compiled into the test: the operating-system code, opening
// printers by kind, the device-option lookup, printer names and the host stamp of handed-out
// device modes.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <compstui.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include "devicelink/cipher/drivercipher.h"
#include "settings/oemdevcore.h"
#include "uic.h"

namespace {

class UicStartupTest : public zplat::test::HostTest {};

TEST_F(UicStartupTest, OsVersionCodes) {
  struct Case {
    DWORD major, minor;
    INT code;
  } cases[] = {{4, 0, 102}, {5, 0, 103}, {5, 1, 104}, {5, 2, 105},
               {6, 0, -1},  {6, 1, -1},  {10, 0, -1}, {3, 51, -1}};
  for (const Case& c : cases) {
    zplat::test::SetWindowsVersion(c.major, c.minor, 1000);
    EXPECT_EQ(c.code, GetOsVersionCode()) << c.major << "." << c.minor;
  }
}

TEST_F(UicStartupTest, OpenPrinterByKind) {
  for (INT kind : {0, 5, -1}) {
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(OpenPrinterAs(u"QN450-3", kind, &h)) << kind;
    EXPECT_EQ(nullptr, h) << kind;
  }
  for (INT kind : {1, 2, 3, 4}) {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterAs(u"QN450-3", kind, &h)) << kind;
    WCHAR name[8];
    EXPECT_TRUE(GetPrinterLevel1Name(h, name, 8));
    EXPECT_EQ(std::u16string(u"QN450-3"), std::u16string(name));
    WCHAR cut[4];
    EXPECT_TRUE(GetPrinterLevel1Name(h, cut, 4));
    EXPECT_EQ(std::u16string(u"QN4"), std::u16string(cut));
    ClosePrinter(h);
  }
  // Without the administer right, kinds 1 and 4 fail; the default access still opens.
  zplat::test::SetUser(u"clerk", false);
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterAs(u"QN450-3", 1, &h));
  EXPECT_TRUE(OpenPrinterAs(u"QN450-3", 2, &h));
  ClosePrinter(h);
  WCHAR name[8] = u"x";
  EXPECT_FALSE(GetPrinterLevel1Name(nullptr, name, 8));
  EXPECT_EQ(0, name[0]);
}

TEST_F(UicStartupTest, DeviceOptionLookupIsCaseSensitive) {
  auto table = std::make_unique<DevOptionEntry[]>(3);
  memset(table.get(), 0, 3 * sizeof(DevOptionEntry));
  strcpy(table[0].head.szKeyword, "OpA3Unit");
  strcpy(table[1].head.szKeyword, "DevUserAuthentication");
  auto option = std::make_unique<DEVOPTION>();
  memset(option.get(), 0, sizeof *option);
  option->anOptionValue[0] = 4;
  option->anOptionValue[1] = 2;
  EXPECT_EQ(4, GetDevOptionSelected(option.get(), table.get(), "OpA3Unit"));
  EXPECT_EQ(2, GetDevOptionSelected(option.get(), table.get(), "DevUserAuthentication"));
  EXPECT_EQ(-1, GetDevOptionSelected(option.get(), table.get(), "opa3unit"));
  EXPECT_EQ(-1, GetDevOptionSelected(option.get(), table.get(), "Missing"));
  EXPECT_EQ(-1, GetDevOptionSelected(option.get(), nullptr, "OpA3Unit"));
}

TEST_F(UicStartupTest, HostAndSystemInfo) {
  zplat::test::SetWindowsVersion(10, 0, 19045);
  BYTE connection = 7;
  DWORD major = 0, minor = 9, platform = 0;
  EXPECT_FALSE(GetHostAndSystemInfo(nullptr, &connection, &major, nullptr, nullptr));
  EXPECT_FALSE(GetHostAndSystemInfo(INVALID_HANDLE_VALUE, &connection, nullptr, nullptr, nullptr));
  EXPECT_TRUE(GetHostAndSystemInfo(nullptr, nullptr, nullptr, nullptr, nullptr));
  zplat::test::OpenedPrinter printer;
  EXPECT_TRUE(GetHostAndSystemInfo(printer, &connection, &major, &minor, &platform));
  EXPECT_EQ(0, connection);
  EXPECT_EQ(10u, major);
  EXPECT_EQ(0u, minor);
  EXPECT_EQ(DWORD(VER_PLATFORM_WIN32_NT), platform);
}

// The driver-API modules are copied from the driver's folder into the system folders, where other
// programs load them. A module the system does not trust (no installed package's catalog lists
// it: one planted in the driver's folder, or changed after its package was signed) is not copied,
// and the system folder keeps what it had.
TEST_F(UicStartupTest, OnlyTrustedDriverApiModulesReachTheSystemFolder) {
  namespace fs = std::filesystem;
  const fs::path driver = fs::path(HostRoot()) / "driverfolder";
  const fs::path system = fs::path(HostRoot()) / "windows" / "system32";
  fs::create_directories(driver);
  fs::create_directories(system / "catroot");
  auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto catalogue = [&](const std::string& text) {
    BYTE digest[SHA256_DIGEST_SIZE];
    Sha256Digest(text.data(), text.size(), digest);
    char hex[2 * SHA256_DIGEST_SIZE + 1];
    for (int i = 0; i < SHA256_DIGEST_SIZE; ++i) snprintf(hex + 2 * i, 3, "%02X", digest[i]);
    std::ofstream(system / "catroot" / "zedq.cat", std::ios::app) << hex << "\n";
  };
  const fs::path source = driver / "ZEDDrvAPIIF.DLL", dest = system / "ZEDDrvAPIIF.DLL";
  const std::u16string from = zplat::WindowsPathFromLinux(source.string());
  const std::u16string to = zplat::WindowsPathFromLinux(dest.string());

  write(source, "planted module");
  EXPECT_FALSE(CopyFileIfNotOlder(from.c_str(), to.c_str()));
  EXPECT_FALSE(fs::exists(dest));

  write(source, "module 1");
  catalogue("module 1");
  EXPECT_TRUE(CopyFileIfNotOlder(from.c_str(), to.c_str()));
  EXPECT_EQ(read(dest), "module 1");

  // Changed after signing, and newer than the system folder's copy.
  write(source, "module 1, changed");
  fs::last_write_time(source, fs::last_write_time(dest) + std::chrono::hours(1));
  EXPECT_FALSE(CopyFileIfNotOlder(from.c_str(), to.c_str()));
  EXPECT_EQ(read(dest), "module 1");
  for (const auto& e : fs::directory_iterator(system)) EXPECT_NE(e.path().extension(), ".new") << e.path();
}

}  // namespace

#include "sheetbuild.h"

namespace {

std::vector<DWORD> Templates(const SheetContext* c) {
  std::vector<DWORD> ids;
  for (DWORD i = 0; i < c->PageTable.dwCount; ++i) ids.push_back(DWORD(c->PageTable.Pages[i].dwTemplateId));
  return ids;
}

class SheetBuildTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    saved_ = g_pUicCmnDevCap;
    cmn_ = std::make_unique<CMNDCDATA>();
    memset(cmn_.get(), 0, sizeof(CMNDCDATA));
    g_pUicCmnDevCap = cmn_.get();
    printer_ = std::make_unique<zplat::test::OpenedPrinter>();
  }
  void TearDown() override {
    printer_.reset();
    g_pUicCmnDevCap = saved_;
    HostTest::TearDown();
  }
  SheetContext* Document(DWORD fMode) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = *printer_;
    header.fMode = fMode;
    return BuildSheetContext(&header, nullptr);
  }
  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
  std::unique_ptr<CMNDCDATA> cmn_;
  CMNDCDATA* saved_ = nullptr;
};

TEST_F(SheetBuildTest, SheetKindAndPermissionFromTheMode) {
  struct Case {
    DWORD fMode;
    DWORD kind;
    DWORD permission;
  } cases[] = {{DM_OUT_BUFFER, SHEET_KIND_DOCUMENT, 1},
               {DM_ADVANCED, SHEET_KIND_ADVANCED, 1},
               {DM_USER_DEFAULT, SHEET_KIND_USER_DEFAULT, 1},
               {DM_ADVANCED | DM_USER_DEFAULT, SHEET_KIND_ADVANCED, 1},
               {DM_NOPERMISSION, SHEET_KIND_DOCUMENT, 0}};
  for (const Case& c : cases) {
    SheetContext* context = Document(c.fMode);
    ASSERT_NE(nullptr, context);
    EXPECT_TRUE(IsValidSheetContext(context));
    EXPECT_EQ(c.kind, DWORD(context->dwSheetKind)) << c.fMode;
    EXPECT_EQ(c.permission, DWORD(context->dwPermission)) << c.fMode;
    EXPECT_EQ(0, WORD(context->wKind));
    EXPECT_EQ(std::u16string(u"QN450-3"), std::u16string(context->szPrinterName));
    EXPECT_EQ(DWORD(c.kind == SHEET_KIND_USER_DEFAULT), DWORD(context->UiData.dwPrinterLevel));
    EXPECT_EQ(DWORD(SHEET_ITEM_STATE_COMPLETE), DWORD(context->dwItemState));
    EXPECT_EQ(0, memcmp(&context->Working, &context->Reference, sizeof(DevModeObject)));
    DevModeObject* working = context->pWorking;
    EXPECT_EQ(&context->Working, working);
    FreeSheetContext(context);
  }
  EXPECT_EQ(nullptr, BuildSheetContext(nullptr, nullptr));
}

TEST_F(SheetBuildTest, ExplorerOfWindows2000EditsTheUserDefault) {
  WCHAR szWindows[MAX_PATH] = {};
  UINT cch = GetWindowsDirectoryW(szWindows, MAX_PATH);
  ASSERT_GT(cch, 0u);
  std::u16string windows(szWindows);
  EXPECT_TRUE(IsExplorerPath((windows + u"\\EXPLORER.EXE").c_str()));
  EXPECT_FALSE(IsExplorerPath((windows + u"\\system32\\explorer.exe").c_str()));
  EXPECT_FALSE(IsExplorerPath(u"explorer.exe"));
  EXPECT_FALSE(IsExplorerPath(nullptr));
  // Any other host keeps the document kind, also on Windows 2000 with the same buffer in and out.
  zplat::test::SetWindowsVersion(5, 0, 2195);
  DEVMODEW dm{};
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = *printer_;
  header.pdmIn = header.pdmOut = &dm;
  SheetContext* context = BuildSheetContext(&header, nullptr);
  ASSERT_NE(nullptr, context);
  EXPECT_EQ(DWORD(SHEET_KIND_DOCUMENT), DWORD(context->dwSheetKind));
  FreeSheetContext(context);
}

TEST_F(SheetBuildTest, PagesFollowTheMyTabPolicyOfTheConnectionKind) {
  const std::vector<DWORD> others = {100, 101, 110, 112, 190, 105, 187};
  std::vector<DWORD> all = {800};
  all.insert(all.end(), others.begin(), others.end());
  struct Case {
    BYTE policy;
    std::vector<DWORD> pages;
    DWORD shown, only;
  } cases[] = {{0, others, 0, 0}, {1, all, 1, 0}, {2, {800}, 1, 1}};
  for (const Case& c : cases) {
    cmn_->MyTab_Open = c.policy;
    SheetContext* context = Document(DM_OUT_BUFFER);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(c.pages, Templates(context)) << int(c.policy);
    EXPECT_EQ(c.shown, DWORD(context->UiData.WorkArea.MyTabShown));
    EXPECT_EQ(c.only, DWORD(context->UiData.WorkArea.MyTabOnly));
    for (DWORD i = 0; i < context->PageTable.dwCount; ++i) {
      EXPECT_EQ(DWORD(SHEET_PAGE_HELP), DWORD(context->PageTable.Pages[i].dwFlags));
      EXPECT_EQ(0, INT(context->PageTable.Pages[i].szTitle[0]));  // no ZEDQ_PRC to give titles
    }
    EXPECT_EQ(std::u16string(u"ZEDQ_BAS.HLP"), std::u16string(context->PageTable.szHelpFile));
    std::u16string help(context->szHelpPath);
    EXPECT_EQ(u"\\3\\ZEDQ_BAS.HLP", help.substr(help.size() - 15));
    FreeSheetContext(context);
  }
  // With My Tab management the printer's own "Show My Tab" (off here) overrides the model's "only".
  cmn_->MyTab_Management = 1;
  cmn_->MyTab_Open = 2;
  cmn_->MyTab_OpenCopy = 1;
  SheetContext* managed = Document(DM_OUT_BUFFER);
  ASSERT_NE(nullptr, managed);
  EXPECT_EQ(0, managed->Working.dev.DevOption.bMyTabShow);
  EXPECT_EQ(others, Templates(managed));
  FreeSheetContext(managed);
  cmn_->MyTab_Management = 0;
  cmn_->MyTab_OpenCopy = 0;
  // A user without the right to administer the printer gets the policy of connection kind 1.
  cmn_->MyTab_Open = 2;
  cmn_->MyTab_Open_User = 0;
  zplat::test::SetUser(u"clerk", false);
  SheetContext* context = Document(DM_OUT_BUFFER);
  EXPECT_EQ(others, Templates(context));
  EXPECT_EQ(1, cmn_->Reserved8);
  FreeSheetContext(context);
}

// Every page gets its common-UI item (DMPubID 100 + page index) and a page slot with its own
// template and procedure that hands out exactly that item.
TEST_F(SheetBuildTest, EveryPageHasItsItemAndItsSlot) {
  cmn_->MyTab_Open = 1;
  SheetContext* context = Document(DM_OUT_BUFFER);
  ASSERT_NE(nullptr, context);
  ASSERT_TRUE(context->hItemHeap != nullptr);
  const DWORD pages = context->PageTable.dwCount;
  ASSERT_EQ(8u, pages);
  for (DWORD i = 0; i < pages; ++i) {
    // The context is a packed record: its slots are compared from copies.
    const SheetPageSlot& slot = context->Slots[i];
    DLGPAGE page;
    COMPROPSHEETUI ui;
    std::memcpy(&page, &slot.DlgPage, sizeof page);
    std::memcpy(&ui, &slot.ComPropSheetUI, sizeof ui);
    const DLGPROC proc = context->PageTable.Pages[i].pfnDlgProc;
    EXPECT_EQ(40, page.cbSize);
    EXPECT_EQ(WORD(context->PageTable.Pages[i].dwTemplateId), page.DlgTemplateID) << i;
    EXPECT_EQ(proc, page.DlgProc) << i;
    EXPECT_EQ(128, ui.cbSize);
    EXPECT_EQ(CPSUIF_UPDATE_PERMISSION, ui.Flags);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(context), ui.UserData);
    EXPECT_EQ(&slot.DlgPage, ui.pDlgPage);
    EXPECT_EQ(1, ui.cDlgPage);
    ASSERT_EQ(1, ui.cOptItem) << i;
    EXPECT_EQ(BYTE(100 + i), ui.pOptItem->DMPubID);
    EXPECT_EQ(1, ui.pOptItem->Level);
    EXPECT_EQ(64000, ui.pOptItem->Sel);
    EXPECT_EQ(64734u, reinterpret_cast<ULONG_PTR>(ui.pOptItem->pName));
  }
  EXPECT_EQ(0, +context->Slots[pages].ComPropSheetUI.cbSize);
  EXPECT_EQ(DWORD(SHEET_ITEM_STATE_COMPLETE), DWORD(context->dwItemState));
  FreeSheetContext(context);
}

TEST_F(SheetBuildTest, PrinterSheetHasItsTwoPagesWhateverThePolicy) {
  cmn_->MyTab_Open = 2;
  DEVICEPROPERTYHEADER header{sizeof header, DPS_NOPERMISSION, *printer_, nullptr};
  SheetContext* context = BuildSheetContext(nullptr, &header);
  ASSERT_NE(nullptr, context);
  EXPECT_EQ((std::vector<DWORD>{102, 107}), Templates(context));
  EXPECT_EQ(SHEET_KIND_WORD_PRINTER, WORD(context->wKind));
  EXPECT_EQ(DWORD(SHEET_KIND_PRINTER), DWORD(context->dwSheetKind));
  EXPECT_EQ(0u, DWORD(context->dwPermission));
  EXPECT_EQ(1u, DWORD(context->UiData.dwPrinterLevel));
  EXPECT_STREQ("Prc_PrnSettingsProc", GetPageProcName(107));
  EXPECT_EQ(nullptr, GetPageProcName(161));
  FreeSheetContext(context);
}

TEST_F(SheetBuildTest, HandedOutDevModesCarryTheHostStampAndTheCollateRule) {
  auto object = std::make_unique<DevModeObject>();
  for (WORD copiesMax : {1, 99}) {
    cmn_->sCopiesMax = copiesMax;
    memset(object.get(), 0x5A, sizeof(DevModeObject));
    ASSERT_TRUE(
        LoadDevModeObject(object.get(), sizeof(DevModeObject), nullptr, *printer_, u"QN450-3", LDMO_WHOLE));
    // The program name with its extension, cut to 15 characters.
    EXPECT_EQ(std::u16string(u"uic_startup_tes"), std::u16string(object->oem.szHostProgram));
    EXPECT_EQ(0u, DWORD(object->oem.hPrinter));
    EXPECT_EQ(CalcOemDevChecksum(&object->oem), DWORD(object->oem.dwCheckSum));
    EXPECT_EQ(copiesMax == 1, (DWORD(object->dm.dmFields) & DM_COLLATE) != 0) << copiesMax;
    if (copiesMax == 1) {
      EXPECT_EQ(DMCOLLATE_FALSE, SHORT(object->dm.dmCollate));
    }
    EXPECT_EQ(DEVMODEOBJECT_SIZE, LoadDevModeObject(nullptr, 0, nullptr, *printer_, u"QN450-3", 0));
  }
}

TEST_F(SheetBuildTest, PrinterWithoutADefaultGetsTheGivenOne) {
  auto object = std::make_unique<DevModeObject>();
  memset(object.get(), 0, sizeof(DevModeObject));
  ResetDevModeObject(object.get(), *printer_, u"QN450-3");
  zplat::test::OpenedPrinter admin(PRINTER_ALL_ACCESS);
  EXPECT_TRUE(EnsurePrinterDefaultDevMode(admin, &object->dm));
  DWORD needed = 0;
  GetPrinterW(admin, 8, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(admin, 8, info.data(), needed, &needed));
  const DEVMODEW* stored = reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(220, stored->dmSize);
}

}  // namespace

#include "modeldata/modelfile.h"
#include "vdfc/builder.h"

namespace {

class SelectedMessagesTest : public zplat::test::HostTest {};

TEST_F(SelectedMessagesTest, TextsLandInTheSlotsOfTheirIds) {
  vdfc::ModelBuilder model;
  model.section("MessageStr")
      .item("Msg_0201", u"First\\nline")
      .item("Msg_0603", u"A text longer than its slot")
      .item("Msg_0999", u"Not asked for");
  std::string path = HostRoot() + "/msg.vdf";
  model.writeTo(path);
  std::u16string wpath(path.begin(), path.end());
  ModelDataFile* file = OpenModelFile(reinterpret_cast<LPCWSTR>(wpath.c_str()));
  ASSERT_NE(nullptr, file);

  struct Row {
    BYTE pad;
    SHORT id;
  } __attribute__((packed));
  const Row ids[] = {{0, 603}, {0, 201}, {0, 8}};
  WCHAR out[3][10];
  memset(out, 0x77, sizeof out);
  MessageIdTable idTable{ids, sizeof(Row), 1, 2, TRUE};
  MessageOutTable outTable{out, sizeof out[0], 0};
  EXPECT_TRUE(ReadSelectedMessages(file, "MessageStr", 3, &idTable, &outTable, 10));
  EXPECT_EQ(std::u16string(u"A text lo"), std::u16string(out[0]));
  ExpandLineBreaks(out[1], DWORD(lstrlenW(out[1])));
  EXPECT_EQ(std::u16string(u"First \nli"), std::u16string(out[1]));
  EXPECT_EQ(0, INT(out[2][0]));
  EXPECT_FALSE(ReadSelectedMessages(file, "NoSuchSection", 3, &idTable, &outTable, 10));
  EXPECT_FALSE(ReadSelectedMessages(nullptr, "MessageStr", 3, &idTable, &outTable, 10));
  CloseModelFile(file);
}

}  // namespace
