// The printer sheet's Configure and Settings pages in the layout the model asks for: a model that
// keeps a printer-encryption key gets the wider pages, which show the key and the tray media list;
// another model the standard pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include "common/driver_copy.h"

namespace {

namespace fs = std::filesystem;

// What the two pages of the printer sheet show.
struct PrinterPages {
  bool keyShown = false, keyTextShown = false, trayListShown = false, mediaButtonShown = false;
  bool attestationOnConfigure = true;
  bool settingsWide = false, settingsExtraShown = true;
};

HWND PageAt(HWND sheet, int i) {
  SendMessageW(sheet, PSM_SETCURSEL, i, 0);
  zplat::PumpMessages();
  return PropSheet_GetCurrentPageHwnd(sheet);
}

bool Shown(HWND page, int id) {
  HWND control = GetDlgItem(page, id);
  return control && IsWindowVisible(control);
}

PrinterPages OpenPrinterSheet() {
  PrinterPages seen;
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER), &printer, nullptr));
  zplat::PushDialogScript([&](HWND sheet) {
    HWND configure = PageAt(sheet, 0);
    ASSERT_NE(nullptr, configure);
    seen.keyShown = Shown(configure, 2187);
    seen.keyTextShown = Shown(configure, 2188);
    seen.trayListShown = Shown(configure, 1844);
    seen.mediaButtonShown = Shown(configure, 1847);
    seen.attestationOnConfigure = Shown(configure, 2189) || Shown(configure, 2190);
    HWND settings = PageAt(sheet, 1);
    ASSERT_NE(nullptr, settings);
    seen.settingsWide = GetDlgItem(settings, 2583) != nullptr;
    seen.settingsExtraShown = Shown(settings, 2583) || Shown(settings, 2585);
    zplat::Click(GetDlgItem(sheet, IDCANCEL));
  });
  ZPlatPrinterProperties(nullptr, printer);
  ClosePrinter(printer);
  return seen;
}

class PrinterLayoutTest : public zplat::test::HostTest {};

// The shipped model keeps a printer-encryption key: the wider pages.
TEST_F(PrinterLayoutTest, TheShippedModelShowsTheKeyAndTheTrayMediaList) {
  const PrinterPages seen = OpenPrinterSheet();
  EXPECT_TRUE(seen.keyShown);
  EXPECT_TRUE(seen.keyTextShown);
  EXPECT_TRUE(seen.trayListShown);
  EXPECT_TRUE(seen.mediaButtonShown);
  EXPECT_FALSE(seen.attestationOnConfigure);  // the Settings page sets those
  EXPECT_TRUE(seen.settingsWide);
  EXPECT_FALSE(seen.settingsExtraShown);
}

// The same driver on a model without the key: the standard pages.
fs::path g_noKeyFolder;

const fs::path& NoKeyFolder() {
  if (!g_noKeyFolder.empty()) return g_noKeyFolder;
  std::string model = drivercopy::ModelText("ZEDQ_DEV.vdfsrc");
  drivercopy::UnsetFeatures(model, {"EncryptionKey"});
  g_noKeyFolder = drivercopy::MakeDriverCopy("printer-layout", drivercopy::ModelText("ZEDQ_UIC.vdfsrc"), model);
  return g_noKeyFolder;
}

class PrinterLayoutWithoutKeyTest : public drivercopy::DriverCopyTest<NoKeyFolder, &g_noKeyFolder> {};

TEST_F(PrinterLayoutWithoutKeyTest, AModelWithoutTheKeyShowsTheStandardPages) {
  const PrinterPages seen = OpenPrinterSheet();
  EXPECT_FALSE(seen.keyShown);
  EXPECT_FALSE(seen.trayListShown);
  EXPECT_FALSE(seen.settingsWide);
}

}  // namespace
