// The printer sheet's Configure and Settings pages in the layout the model asks for: a model that
// keeps a printer-encryption key gets the wider pages, which show the key and the tray media list;
// another model the standard pages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
  // The tray media list's rows, each as its cells joined by " | ".
  std::vector<std::u16string> trayRows;
};

std::vector<std::u16string> ListRows(HWND list) {
  std::vector<std::u16string> rows;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  for (int i = 0, n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
    std::u16string row;
    for (int c = 0; c < columns; ++c) {
      WCHAR text[64] = {};
      LVITEMW item = {};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      row += (c ? u" | " : u"") + std::u16string(text);
    }
    rows.push_back(row);
  }
  return rows;
}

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
    if (HWND list = GetDlgItem(configure, 1844)) seen.trayRows = ListRows(list);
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

// The printer's stored device record, changed by `edit` and stored again.
void EditStoredDevOption(const std::function<void(DEVOPTION&)>& edit) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  std::vector<BYTE> dev(sizeof(DEVDMODE), 0);
  DWORD type = 0, got = 0;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode01"), &type,
                                                  dev.data(), 1024, &got));
  ASSERT_EQ(DWORD(ERROR_SUCCESS), GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode02"), &type,
                                                  dev.data() + 1024, DWORD(dev.size() - 1024), &got));
  DEVOPTION options;
  std::memcpy(&options, dev.data() + offsetof(DEVDMODE, DevOption), sizeof options);
  edit(options);
  std::memcpy(dev.data() + offsetof(DEVDMODE, DevOption), &options, sizeof options);
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            SetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode01"), REG_BINARY, dev.data(), 1024));
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode02"), REG_BINARY,
                                                  dev.data() + 1024, DWORD(dev.size() - 1024)));
}

// Before the device is asked the tray list holds the model's trays (the automatic choice is no
// tray) with the media the printer's record keeps for them: the model's defaults on a printer just
// set up, what was stored after that. A colour no row of the model names leaves its cell empty.
TEST_F(PrinterLayoutTest, TheTrayMediaListShowsTheStoredMediaBeforeTheDeviceIsAsked) {
  const std::u16string standard = u" | Letter | Portrait | Plain |  | Off";
  EXPECT_EQ(OpenPrinterSheet().trayRows,
            (std::vector<std::u16string>{u"Tray 1" + standard, u"Tray 2" + standard, u"Tray 3" + standard,
                                         u"Tray 4" + standard, u"Bypass Tray" + standard}));
  EditStoredDevOption([](DEVOPTION& d) {
    d.Tray[1].nPaperSize = 9;  // A4
    d.Tray[1].nPaperDir = 2;
    d.Tray[1].nPaperType = 9;  // glossy
    d.Tray[1].nPaperColor = 2;
    d.Tray[1].nPaperPrePunched = 1;
  });
  const std::vector<std::u16string> rows = OpenPrinterSheet().trayRows;
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], u"Tray 1" + standard);
  EXPECT_EQ(rows[1], u"Tray 2 | A4 | Landscape | Glossy | Yellow | On");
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
