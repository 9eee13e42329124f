// The property sheets of ZEDQ_UIC as applications open them: DocumentPropertiesW with a prompt and
// PrinterProperties, run headless with scripted user actions on the stand-in pages of the fake
// ZEDQ_PRC and ZEDQ_DLG (a Basics page with orientation, collate, copies and Default; a Layout page
// with two-sided printing and pages per sheet; the printer's Settings page).
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <commctrl.h>
#include <compstui.h>
#include <windows.h>
#include <winddiui.h>
#include <zplat/spooler.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/uiencryption.h"
#include "modeldata/modelfile.h"
#include "settings/oemdevcore.h"
#include "sheetcontext/sheetcontext.h"

namespace {

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

class SheetTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    fs::path folder = fs::path(HostRoot()) / "driver";
    fs::create_directories(folder);
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_UIC.DLL", folder / "ZEDQ_UIC.DLL");
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_DEV.VDF", folder / "ZEDQ_DEV.VDF");
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_PRC.DLL", folder / "ZEDQ_PRC.DLL");
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_DLG.DLL", folder / "ZEDQ_DLG.DLL");
    setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    zplat::ResetUser();
    unsetenv("ZEDQ_DRIVER_DIR");
    HostTest::TearDown();
  }
  // The driver's device mode without a prompt.
  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(sizeof(DevModeObject), 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  static const DevModeObject& Obj(const std::vector<BYTE>& v) {
    return *reinterpret_cast<const DevModeObject*>(v.data());
  }
};

HWND Page(HWND sheet) {
  return PropSheet_GetCurrentPageHwnd(sheet);
}

std::u16string TabTitle(HWND sheet, int i) {
  WCHAR text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(PropSheet_GetTabControl(sheet), TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Shows the page of that tab title (the fake pages' template captions) and gives its window.
HWND ShowPage(HWND sheet, const std::u16string& title) {
  HWND tab = PropSheet_GetTabControl(sheet);
  for (int i = 0, n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i)
    if (TabTitle(sheet, i) == title) {
      EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, i, 0));
      return Page(sheet);
    }
  ADD_FAILURE() << "no page " << std::string(title.begin(), title.end());
  return nullptr;
}

// What a person does on the two document pages: landscape, collate, 3 copies, then two-sided on
// the Layout page.
void ChangeEveryPage(HWND sheet) {
  HWND basics = ShowPage(sheet, u"Basics");
  ASSERT_NE(nullptr, GetDlgItem(basics, 1001));
  zplat::ChooseComboItem(GetDlgItem(basics, 1001), 1);
  zplat::Click(GetDlgItem(basics, 1002));
  HWND copies = GetDlgItem(basics, 1003);
  SendMessageW(copies, EM_SETSEL, 0, -1);
  zplat::TypeText(copies, u"3");
  HWND layout = ShowPage(sheet, u"Layout");
  ASSERT_NE(basics, layout);
  zplat::Click(GetDlgItem(layout, 1040));
}

TEST_F(SheetTest, PromptedDocumentPropertiesReturnTheChangedDevModeOnOk) {
  std::vector<BYTE> in = Default();
  const std::vector<BYTE> before = in;
  std::vector<BYTE> out(sizeof(DevModeObject), 0);
  std::vector<std::u16string> tabs;
  zplat::PushDialogScript([&](HWND sheet) {
    HWND tab = PropSheet_GetTabControl(sheet);
    for (int i = 0, n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i)
      tabs.push_back(TabTitle(sheet, i));
    ChangeEveryPage(sheet);
    zplat::Click(GetDlgItem(sheet, IDOK));
  });
  LONG rc = DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                reinterpret_cast<DEVMODEW*>(in.data()),
                                DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  EXPECT_EQ(IDOK, rc);
  // The document sheet's pages in table order (My Tab first with the shipped model's policy); the
  // fake module has templates for two of them, which show their captions as tab titles.
  ASSERT_EQ(8u, tabs.size());
  EXPECT_EQ(u"Basics", tabs[1]);
  EXPECT_EQ(u"Layout", tabs[2]);
  const DevModeObject& o = Obj(out);
  EXPECT_EQ(DMORIENT_LANDSCAPE, o.oem.nOrientation);
  EXPECT_EQ(1, o.oem.bCollate);
  EXPECT_EQ(3, o.oem.nCopies);
  EXPECT_EQ(1, o.oem.nDuplex);
  // The public part follows the private record; the record's checksum and signature are whole.
  EXPECT_EQ(DMORIENT_LANDSCAPE, o.dm.dmOrientation);
  EXPECT_EQ(3, o.dm.dmCopies);
  EXPECT_EQ(CalcOemDevChecksum(&o.oem), DWORD(o.oem.dwCheckSum));
  EXPECT_EQ(DOCDMODE_SIGNATURE, o.DevModeSignature);
  EXPECT_EQ(before, in);  // the caller's input is not touched
  // The returned device mode is the driver's own: taken again without a prompt it stays.
  std::vector<BYTE> again(sizeof(DevModeObject), 0);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(again.data()),
                                      reinterpret_cast<DEVMODEW*>(out.data()), DM_IN_BUFFER | DM_OUT_BUFFER));
  EXPECT_EQ(3, Obj(again).oem.nCopies);
  EXPECT_EQ(1, Obj(again).oem.nDuplex);
}

TEST_F(SheetTest, CancelAndAMissingOutputFlagLeaveTheCallersBuffersAlone) {
  std::vector<BYTE> in = Default();
  const std::vector<BYTE> before = in;
  struct Case {
    int button;
    DWORD fMode;
    LONG expected;
  } cases[] = {{IDCANCEL, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER, IDCANCEL},
               {IDOK, DM_IN_BUFFER | DM_IN_PROMPT, IDOK}};
  for (const Case& c : cases) {
    std::vector<BYTE> out(sizeof(DevModeObject), 0xAB);
    zplat::PushDialogScript([&](HWND sheet) {
      ChangeEveryPage(sheet);
      zplat::Click(GetDlgItem(sheet, c.button));
    });
    EXPECT_EQ(c.expected,
              DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                  reinterpret_cast<DEVMODEW*>(in.data()), c.fMode))
        << c.button;
    EXPECT_EQ(std::vector<BYTE>(sizeof(DevModeObject), 0xAB), out) << c.button;
    EXPECT_EQ(before, in) << c.button;
  }
  // The same buffer in and out, cancelled: the application's device mode is as it was.
  std::vector<BYTE> same = before;
  zplat::PushDialogScript([&](HWND sheet) {
    ChangeEveryPage(sheet);
    zplat::Click(GetDlgItem(sheet, IDCANCEL));
  });
  DEVMODEW* p = reinterpret_cast<DEVMODEW*>(same.data());
  EXPECT_EQ(IDCANCEL,
            DocumentPropertiesW(nullptr, nullptr, Name(), p, p, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER));
  EXPECT_EQ(before, same);
}

// Leaving a page re-derives the public fields at once; a value out of range gets the page's own
// message and is put back; Default on the page restores the page's defaults.
TEST_F(SheetTest, PagesWorkOnTheSheetsRecordWhileTheSheetIsOpen) {
  std::vector<BYTE> out(sizeof(DevModeObject), 0);
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushDialogScript([&](HWND sheet) {
    HWND basics = ShowPage(sheet, u"Basics");
    HWND copies = GetDlgItem(basics, 1003);
    SendMessageW(copies, EM_SETSEL, 0, -1);
    zplat::TypeText(copies, u"1000");
    WCHAR text[16] = {};
    GetWindowTextW(copies, text, 16);
    EXPECT_EQ(std::u16string(u"100"), std::u16string(text));  // the fourth digit was refused
    zplat::Click(GetDlgItem(basics, 1032));
    GetWindowTextW(copies, text, 16);
    EXPECT_EQ(std::u16string(u"1"), std::u16string(text));
    zplat::ChooseComboItem(GetDlgItem(basics, 1001), 1);
    zplat::Click(GetDlgItem(sheet, IDOK));
  });
  EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                      nullptr, DM_IN_PROMPT | DM_OUT_BUFFER));
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(u"Copies: enter a number from 1 to 999.", boxes[0].text);
  EXPECT_EQ(1, Obj(out).oem.nCopies);
  EXPECT_EQ(DMORIENT_LANDSCAPE, Obj(out).dm.dmOrientation);
}

// The document sheet asks the device when it opens: its answer is the sheet's result block and
// the sheet's device options, which the pages see.
TEST_F(SheetTest, TheDeviceAnswerReachesThePages) {
  // Held for the whole test: the interface module frees its reference when the call returns.
  const std::u16string path =
      zplat::WindowsPathFromLinux((fs::path(HostRoot()) / "driver" / "ZEDQ_PRC.DLL").string());
  HMODULE prc = LoadLibraryW(path.c_str());
  ASSERT_NE(nullptr, prc);
  std::vector<BYTE> out(sizeof(DevModeObject), 0);
  zplat::PushDialogScript([&](HWND sheet) {
    ShowPage(sheet, u"Basics");
    zplat::Click(GetDlgItem(sheet, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                          nullptr, DM_IN_PROMPT | DM_OUT_BUFFER));
  auto seen =
      reinterpret_cast<void(WINAPI*)(BidiResultBlock*, LONG*)>(GetProcAddress(prc, "FakeLastBidiSeen"));
  ASSERT_NE(nullptr, seen);
  BidiResultBlock block;
  LONG working = 0;
  seen(&block, &working);
  FreeLibrary(prc);
  EXPECT_EQ(1u, block.dwValid);
  EXPECT_EQ(3u, block.dwOptionCount);  // the fake device record's option count
  EXPECT_EQ(7, block.anOptionValue[0]);
  SHORT paper = 0;
  memcpy(&paper, block.Trays[0].abyRow + offsetof(DEVOPTIONTRAY, nPaperSize), sizeof paper);
  EXPECT_EQ(DMPAPER_A3, paper);
  EXPECT_EQ(7, working);
}

TEST_F(SheetTest, SheetProcedureWithoutTheLibrary) {
  HMODULE module = nullptr;
  zplat::test::OpenedPrinter printer;
  auto pfn = reinterpret_cast<PFNPROPSHEETUI>(
      ZPlatGetPrinterInterfaceProc(printer, "DrvDocumentPropertySheets", &module));
  ASSERT_NE(nullptr, pfn);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = Name();
  EXPECT_EQ(LONG(DOCDMODE_SIZE), pfn(nullptr, reinterpret_cast<LPARAM>(&header)));
  EXPECT_EQ(-1, pfn(nullptr, 0));
  // A context that is not one: every later reason is refused.
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  std::vector<BYTE> junk(sizeof(SheetContext), 0);
  info.UserData = reinterpret_cast<ULONG_PTR>(junk.data());
  EXPECT_EQ(-1, pfn(&info, 0));
  FreeLibrary(module);
}

// The printer sheet: the Settings page changes the device record, OK stores it for the printer.
TEST_F(SheetTest, PrinterPropertiesStoreTheDeviceRecordOnOk) {
  auto stored = [] {
    zplat::test::OpenedPrinter printer;
    std::vector<BYTE> dev(1780, 0);
    DWORD type = 0, cb = 0;
    GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode01"), &type, dev.data(), 1024, &cb);
    GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode02"), &type, dev.data() + 1024, 756, &cb);
    SHORT value = 0;
    memcpy(&value, dev.data() + offsetof(DEVDMODE, DevOption) + offsetof(DEVOPTION, nDisplayConstMsg), 2);
    return value;
  };
  for (int button : {IDCANCEL, IDOK}) {
    const SHORT before = stored();
    zplat::PushDialogScript([&](HWND sheet) {
      zplat::Click(GetDlgItem(ShowPage(sheet, u"Settings"), 1070));
      zplat::Click(GetDlgItem(sheet, button));
    });
    zplat::test::OpenedPrinter admin(PRINTER_ALL_ACCESS);
    HMODULE module = nullptr;
    auto pfn = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
        ZPlatGetPrinterInterfaceProc(admin, "PrinterProperties", &module));
    ASSERT_NE(nullptr, pfn);
    EXPECT_EQ(button == IDOK, pfn(nullptr, admin)) << button;
    FreeLibrary(module);
    EXPECT_EQ(button == IDOK ? !before : before, stored()) << button;
  }
}

// The printer's device web-service password is stored enciphered. The sheet deciphers it for the
// pages that log in with it, but keeps the stored record as it was: the clear password is in one
// place only, which is cleared when the sheet closes.
TEST_F(SheetTest, ThePrinterSheetKeepsTheDevicePasswordInClearInOnePlaceOnly) {
  zplat::test::OpenedPrinter admin(PRINTER_ALL_ACCESS);
  const std::string model = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF";
  const std::u16string wide(model.begin(), model.end());
  ModelDataFile* file = OpenModelFile(wide.c_str());
  ASSERT_NE(file, nullptr);
  LoadUIEncryptionSetting(file);
  LoadDriverCipherKeys(file);
  CloseModelFile(file);
  BYTE stored[DEVLINK_DRV_USER_PASS_SIZE] = {};
  std::strcpy(reinterpret_cast<char*>(stored), "drv-secret");
  SHORT n = static_cast<SHORT>(EncryptDriverText(admin, reinterpret_cast<CHAR*>(stored), 73));
  ASSERT_GT(n, 0);
  std::memcpy(stored + DEVLINK_DRV_USER_PASS_LENGTH_OFFSET, &n, sizeof n);
  ASSERT_TRUE(WriteDevLinkDrvUserPass(admin, stored));
  ResetUiEncryptionSettings();
  ResetDriverCipherKeys();

  const std::u16string path =
      zplat::WindowsPathFromLinux((fs::path(HostRoot()) / "driver" / "ZEDQ_PRC.DLL").string());
  HMODULE prc = LoadLibraryW(path.c_str());
  ASSERT_NE(nullptr, prc);
  zplat::PushDialogScript([&](HWND sheet) {
    ShowPage(sheet, u"Settings");
    zplat::Click(GetDlgItem(sheet, IDCANCEL));
  });
  HMODULE module = nullptr;
  auto pfn = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
      ZPlatGetPrinterInterfaceProc(admin, "PrinterProperties", &module));
  ASSERT_NE(nullptr, pfn);
  pfn(nullptr, admin);
  FreeLibrary(module);
  auto seen = reinterpret_cast<void(WINAPI*)(BYTE*, WCHAR*)>(GetProcAddress(prc, "FakeLastDevLinkUserSeen"));
  ASSERT_NE(nullptr, seen);
  BYTE record[76] = {};
  WCHAR password[73] = {};
  seen(record, password);
  FreeLibrary(prc);
  EXPECT_EQ(std::u16string(u"drv-secret"), std::u16string(password));
  EXPECT_EQ(0, std::memcmp(record, stored, sizeof record));
  const std::string bytes(reinterpret_cast<const char*>(record), sizeof record);
  EXPECT_EQ(std::string::npos, bytes.find("drv-secret"));
}

}  // namespace
