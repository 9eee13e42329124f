// The Settings page of the printer sheet, opened headless through the printer interface as an
// administrator (or a user) opens the printer's properties: the switches shown from the printer's
// device record, clicked, checked by the settings rules, the shared form with its folder dialog,
// the Custom Paper Setting dialog, what OK stores, and a picture of the page.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/gdi_test.h>
#include <zplat/shares.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <vdfc/layout.h>

#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"

using namespace sheetui;

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

// Rules of these tests: server forms cannot be used while constraint messages are off; EMF
// spooling turns server forms off.
const char kTestRules[] =
    "rule availability\n"
    "  target UseServerForm -\n"
    "  result UseServerForm On\n"
    "  term DisplayConstMsg Off compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=209\n\n"
    "rule dependent\n"
    "  target UseServerForm On\n"
    "  result UseServerForm Off\n"
    "  term EMFSpool EMFSpoolON compare=eq\n"
    "  term UseServerForm On compare=eq\n"
    "  postfix 0 1 and end\n"
    "  action change param=290\n\n";

fs::path g_driverFolder;

// The shipped driver with a model that offers first-sheet settings for all sheets and the overlay
// shared folder but not the attestation before print, and the rule above.
const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Follow-up checks", kTestRules);
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_209 \"Server forms need the constraint messages.\"\n");
  InsertAfter(model, "section ChgMessageStr",
              "  entry Chg_290 \"- EMF spooling turns the server forms off.\\n\"\n");
  drivercopy::SetFeatures(
      model,
      "  set FirstSheetAll Enable\n  set Overlay_DlgType SoftAndPrinter2Overlay\n"
      "  set SoftOverlay_DlgType TYPE2\n  set Overlay_Shared Enable\n  set VerifyAuthentic Disable\n");
  g_driverFolder = drivercopy::MakeDriverCopy("settingspage", rules, model);
  return g_driverFolder;
}

void WritePicture(HWND window, const char* name) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zplat::PumpMessages();
  const std::string path = std::string(SETTINGSPAGE_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str())) << path;
  EXPECT_GT(fs::file_size(path), 1000u) << path;
}

bool Enabled(HWND page, int id) {
  HWND c = GetDlgItem(page, id);
  return c && IsWindowEnabled(c);
}
bool Visible(HWND page, int id) {
  HWND c = GetDlgItem(page, id);
  return c && IsWindowVisible(c);
}

class SettingsPageTest : public drivercopy::DriverCopyTest<DriverFolder, &g_driverFolder> {
 protected:
  void SetUp() override {
    DriverCopyTest::SetUp();
    fs::create_directories(HostRoot() + "/drive_c/shares/ovl");
    ASSERT_TRUE(ZPlatMapNetworkShare(u"\\\\srv\\ovl", u"C:\\shares\\ovl"));
  }
  void TearDown() override {
    ZPlatUnmapNetworkShares();
    DriverCopyTest::TearDown();
  }
  // The printer's stored device options.
  static DEVOPTION Stored() {
    zplat::test::OpenedPrinter printer;
    std::vector<BYTE> dev(sizeof(DEVDMODE), 0);
    DWORD type = 0, cb = 0;
    GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode01"), &type, dev.data(), 1024, &cb);
    GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode02"), &type, dev.data() + 1024,
                    DWORD(dev.size() - 1024), &cb);
    DEVOPTION options;
    std::memcpy(&options, dev.data() + offsetof(DEVDMODE, DevOption), sizeof options);
    return options;
  }
  // Opens the printer sheet on its Settings page, runs the steps and ends it with `button`.
  static BOOL Run(std::function<void(HWND page)> steps, int button = IDOK,
                  ACCESS_MASK access = PRINTER_ALL_ACCESS) {
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, u"Settings");
      ASSERT_NE(nullptr, page);
      steps(page);
      zplat::Click(GetDlgItem(sheet, button));
    });
    zplat::test::OpenedPrinter printer(access);
    HMODULE module = nullptr;
    auto pfn = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
        ZPlatGetPrinterInterfaceProc(printer, "PrinterProperties", &module));
    EXPECT_NE(nullptr, pfn);
    const BOOL result = pfn ? pfn(nullptr, printer) : FALSE;
    if (module) FreeLibrary(module);
    return result;
  }
};

// The switches show the printer's record, clicks change it, OK stores it; the controls the model
// does not offer are hidden.
TEST_F(SettingsPageTest, TheSwitchesAreShownChangedAndStoredOnOk) {
  bool firstSheet = false, popup = false, messages = false;
  EXPECT_TRUE(Run([&](HWND page) {
    EXPECT_TRUE(Visible(page, 2266));   // the model offers EMF spooling
    EXPECT_TRUE(Visible(page, 1864));   // first-sheet settings for all sheets
    EXPECT_FALSE(Visible(page, 1863));  // no hardening security mode in the model
    EXPECT_FALSE(Visible(page, 2189));  // no attestation before print in the model
    EXPECT_TRUE(Visible(page, 2190));
    // A hidden control stays disabled, also after the page refreshed its controls.
    for (int id : {2266, 1106, 1238, 1864, 1863, 2189, 2190, 3286, 3287, 3288, 860, 1232, 2503, 2534, 2535})
      EXPECT_TRUE(Visible(page, id) || !Enabled(page, id)) << id;
    EXPECT_TRUE(Visible(page, 3287));   // the overlay shared folder
    EXPECT_FALSE(Enabled(page, 3288));  // its folder only with the shared form on
    EXPECT_TRUE(Visible(page, 860));    // My Tab opens for the printer's administrators
    EXPECT_TRUE(Enabled(page, 1232));
    messages = Checked(page, 1106);
    Click(page, 1864);
    Click(page, 2190);
    firstSheet = Checked(page, 1864);
    popup = Checked(page, 2190);
    EXPECT_TRUE(zplat::MessageBoxLog().empty());
    WritePicture(GetParent(page), "settings-page.png");
  }));
  DEVOPTION stored = Stored();
  EXPECT_EQ(stored.nFirstSheetAll, firstSheet ? 1 : 0);
  EXPECT_EQ(stored.nPopupAuthenticDlg, popup ? 1 : 0);
  EXPECT_EQ(stored.nDisplayConstMsg, messages ? 1 : 0);

  // The next sheet shows what was stored; Cancel keeps it.
  EXPECT_FALSE(Run(
      [&](HWND page) {
        EXPECT_EQ(Checked(page, 1864), firstSheet);
        EXPECT_EQ(Checked(page, 2190), popup);
        Click(page, 1864);
      },
      IDCANCEL));
  EXPECT_EQ(Stored().nFirstSheetAll, firstSheet ? 1 : 0);
}

// A change the rules forbid shows the model's message and is put back; allowed again after the
// condition is gone.
TEST_F(SettingsPageTest, AForbiddenSwitchIsPutBackWithTheModelsMessage) {
  EXPECT_TRUE(Run([&](HWND page) {
    if (Checked(page, 1106)) Click(page, 1106);  // constraint messages off
    ASSERT_FALSE(Checked(page, 1106));
    ASSERT_FALSE(Checked(page, 1238));
    zplat::PushMessageBoxAnswer(IDOK);
    Click(page, 1238);
    ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
    EXPECT_NE(zplat::MessageBoxLog()[0].text.find(u"Server forms need the constraint messages."),
              std::u16string::npos);
    EXPECT_FALSE(Checked(page, 1238));
    Click(page, 1106);
    Click(page, 1238);
    EXPECT_TRUE(Checked(page, 1238));
  }));
  EXPECT_EQ(Stored().nUseServerForm, 1);
  EXPECT_EQ(Stored().nDisplayConstMsg, 1);
}

// EMF spooling proposes further changes: declined, the whole record is as before the click;
// accepted, both changes stand.
TEST_F(SettingsPageTest, DecliningTheRulesChangesPutsTheWholeRecordBack) {
  EXPECT_TRUE(Run([&](HWND page) {
    if (!Checked(page, 1238)) Click(page, 1238);
    ASSERT_TRUE(Checked(page, 1238));
    ASSERT_FALSE(Checked(page, 2266));
    zplat::PushMessageBoxAnswer(IDNO);
    Click(page, 2266);
    ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
    EXPECT_NE(zplat::MessageBoxLog()[0].text.find(u"EMF spooling turns the server forms off."),
              std::u16string::npos)
        << Narrow(zplat::MessageBoxLog()[0].text);
    EXPECT_FALSE(Checked(page, 2266));
    EXPECT_TRUE(Checked(page, 1238));
  }));
  EXPECT_EQ(Stored().nEMFSpool, 0);
  EXPECT_EQ(Stored().nUseServerForm, 1);
  EXPECT_TRUE(Run([&](HWND page) {
    zplat::PushMessageBoxAnswer(IDYES);
    Click(page, 2266);
    EXPECT_TRUE(Checked(page, 2266));
    EXPECT_FALSE(Checked(page, 1238));
  }));
  EXPECT_EQ(Stored().nEMFSpool, 1);
  EXPECT_EQ(Stored().nUseServerForm, 0);
}

// Ticking "shared form" asks for the folder: cancelled, the box stays unticked and nothing
// changes; a network folder confirmed turns the shared form on with its folder.
TEST_F(SettingsPageTest, TheSharedFormAsksForItsFolder) {
  EXPECT_TRUE(Run([&](HWND page) {
    ASSERT_FALSE(Checked(page, 3287));
    zplat::PushDialogScript([](HWND dialog) { zplat::Click(GetDlgItem(dialog, IDCANCEL)); });
    Click(page, 3287);
    EXPECT_FALSE(Checked(page, 3287));
    EXPECT_FALSE(Enabled(page, 3288));
    zplat::PushDialogScript([](HWND dialog) {
      SetDlgItemTextW(dialog, 3291, u"");
      zplat::TypeText(GetDlgItem(dialog, 3291), u"\\\\srv\\ovl");
      WritePicture(dialog, "settings-shared-folder.png");
      zplat::Click(GetDlgItem(dialog, IDOK));
    });
    Click(page, 3287);
    EXPECT_TRUE(zplat::MessageBoxLog().empty());
    EXPECT_TRUE(Checked(page, 3287));
    EXPECT_TRUE(Enabled(page, 3288));
  }));
  const DEVOPTION stored = Stored();
  EXPECT_EQ(stored.nOverlayShared, 1);
  EXPECT_EQ(std::u16string(stored.szOverlaySharedPath), u"\\\\srv\\ovl");
}

// Custom Paper Setting opens its dialog over the page.
TEST_F(SettingsPageTest, CustomPaperSettingOpensItsDialog) {
  bool opened = false;
  EXPECT_FALSE(Run(
      [&](HWND page) {
        zplat::PushDialogScript([&](HWND dialog) {
          opened = GetDlgItem(dialog, 1546) != nullptr;
          zplat::Click(GetDlgItem(dialog, IDCANCEL));
        });
        Click(page, 1232);
      },
      IDCANCEL));
  EXPECT_TRUE(opened);
}

// My Tab Setting... opens its dialog over the page; what OK there chose is stored with the sheet's
// OK.
TEST_F(SettingsPageTest, MyTabSettingOpensItsDialogAndOkStoresIt) {
  bool opened = false, shownBefore = false, shownAtOk = false;
  EXPECT_TRUE(Run([&](HWND page) {
    ASSERT_TRUE(Visible(page, 860));
    zplat::PushDialogScript([&](HWND dialog) {
      opened = GetDlgItem(dialog, 862) != nullptr;
      shownBefore = IsDlgButtonChecked(dialog, 862) == BST_CHECKED;
      zplat::Click(GetDlgItem(dialog, 862));
      shownAtOk = IsDlgButtonChecked(dialog, 862) == BST_CHECKED;
      if (!shownAtOk) {
        zplat::Click(GetDlgItem(dialog, 862));
        shownAtOk = true;
      }
      zplat::PumpMessages();
      WritePicture(dialog, "mytab-setting-dialog.png");
      zplat::Click(GetDlgItem(dialog, IDOK));
    });
    Click(page, 860);
  }));
  EXPECT_TRUE(opened);
  EXPECT_EQ(1, +Stored().bMyTabShow);

  // Shown off in the dialog and the sheet's OK: stored off.
  EXPECT_TRUE(Run([&](HWND page) {
    zplat::PushDialogScript([&](HWND dialog) {
      shownBefore = IsDlgButtonChecked(dialog, 862) == BST_CHECKED;
      zplat::Click(GetDlgItem(dialog, 862));
      zplat::Click(GetDlgItem(dialog, IDOK));
    });
    Click(page, 860);
  }));
  EXPECT_TRUE(shownBefore);
  EXPECT_EQ(0, +Stored().bMyTabShow);
}

// A person who may not change the printer's settings can still choose the two switches of the
// sheets; the rest is greyed.
TEST_F(SettingsPageTest, WithoutTheRightToChangeThePrinterOnlyTheSheetSwitchesStayEnabled) {
  zplat::test::SetUser(u"bob", false);
  Run(
      [&](HWND page) {
        for (int id : {2266, 1106, 1238, 2190, 3287, 3288, 1232}) EXPECT_FALSE(Enabled(page, id)) << id;
        // The model does not open My Tab for users who are not the printer's administrators.
        EXPECT_FALSE(Visible(page, 860));
        EXPECT_TRUE(Enabled(page, 1864));
      },
      IDCANCEL, PRINTER_ACCESS_USE);
}

}  // namespace
