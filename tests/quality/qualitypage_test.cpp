// The Quality page of the shipped driver, driven headless as a person does: the printing
// preferences opened by DocumentPropertiesW with a prompt, the Quality tab chosen, lists picked and
// boxes clicked, then OK or Cancel. The real modules of the driver folder run it.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <fstream>

#include <vdfc/layout.h>

#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"
#include "common/model_override.h"

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

// Template 105.
enum : int {
  kColorRadio = 1060,
  kGrayRadio = 1061,
  kColorFrame = 1292,
  kColorModeList = 1833,
  kTwoColorsLabel = 1834,
  kTwoColorsList = 1835,
  kTwoColorIcon = 2220,
  kPrintBlack = 2355,
  kPrintBlackKind = 2356,
  kColorAdjust = 1295,
  kColorMatch = 1028,
  kColorSetting = 1007,
  kResolution = 1013,
  kPattern = 1307,
  kCompression = 1300,
  kLuster = 1298,
  kSeparation = 1310,
  kTonerSave = 1009,
  kTonerSaveIcon = 1167,
  kPoint4 = 2256,
  kDiminBarcode = 2258,
  kEdge = 2347,
  kEdgeLevel = 2348,
  kAutoTrapping = 3156,
  kBlackOverPrint = 3157,
  kFontSetting = 1301,
  kHintText = 1016,
  kDefault = 1032,
};

// The rows of the shipped model's lists, by position.
enum { kAutoColor = 0, kFullColor = 1, kBlackAndWhite = 2, kTwoColors = 3 };
enum { k600dpi = 0, k1200dpi = 1 };
enum { kMatchWeb = 5, kMatchIcm = 7 };
enum { kEdgeSharp = 1 };

constexpr SHORT kMediaTransparency = 5;

LPWSTR Printer() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

std::u16string ComboText(HWND page, int id) {
  HWND combo = GetDlgItem(page, id);
  LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return u"";
  WCHAR text[128] = {};
  SendMessageW(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::u16string> ComboItems(HWND page, int id, bool listBox = false) {
  HWND list = GetDlgItem(page, id);
  std::vector<std::u16string> items;
  LRESULT n = SendMessageW(list, listBox ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(list, listBox ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

bool Visible(HWND page, int id) {
  return IsWindowVisible(GetDlgItem(page, id)) != FALSE;
}
bool Enabled(HWND page, int id) {
  return IsWindowEnabled(GetDlgItem(page, id)) != FALSE;
}
// An information icon is shown at its place and enabled; a hidden one is moved to nothing.
bool IconShown(HWND page, int id) {
  RECT rc;
  GetWindowRect(GetDlgItem(page, id), &rc);
  return Visible(page, id) && Enabled(page, id) && rc.right > rc.left;
}
HWND ShowQualityPage(HWND sheet) {
  HWND tab = PropSheet_GetTabControl(sheet);
  for (int i = 0, n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    if (std::u16string(text) == u"Quality") {
      SendMessageW(sheet, PSM_SETCURSEL, i, 0);
      return PropSheet_GetCurrentPageHwnd(sheet);
    }
  }
  ADD_FAILURE() << "the sheet has no Quality page";
  return nullptr;
}

// Whether the sheet's Apply button is on: some page reported a change.
bool ChangeReported(HWND sheet) {
  return IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)) != FALSE;
}

class QualityPageTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
  }
  void TearDown() override {
    zplat::ResetUser();
    unsetenv("ZEDQ_DRIVER_DIR");
    HostTest::TearDown();
  }
  // The driver's own device mode, with a change to its private record when given.
  static std::vector<BYTE> Start(const std::function<void(OEMDEV&)>& change = nullptr) {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Printer(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    if (change) {
      DOCDMODE* d = reinterpret_cast<DOCDMODE*>(dm.data());
      change(d->oem);
      // The public fields would be merged over the private ones: the ones the page shows are left out.
      d->dm.dmFields &= ~DWORD(DM_MEDIATYPE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR);
      d->oem.dwCheckSum = CalcOemDevChecksum(&d->oem);
    }
    return dm;
  }
  // Opens the printing preferences on `in`, shows the Quality page, runs the steps on it and ends
  // with the sheet's `button`. The returned device mode, the sheet's result in *rc.
  static std::vector<BYTE> Run(const std::vector<BYTE>& in,
                               const std::function<void(HWND sheet, HWND page)>& steps, int button = IDOK,
                               LONG* rc = nullptr) {
    std::vector<BYTE> input = in, out(DOCDMODE_SIZE, 0xAB);
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowQualityPage(sheet);
      if (page) steps(sheet, page);
      zplat::Click(GetDlgItem(sheet, button));
    });
    LONG result = DocumentPropertiesW(nullptr, nullptr, Printer(), reinterpret_cast<DEVMODEW*>(out.data()),
                                      reinterpret_cast<DEVMODEW*>(input.data()),
                                      DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
    EXPECT_EQ(in, input) << "the caller's device mode was touched";
    if (rc) *rc = result;
    return out;
  }
  static const DOCDMODE& Dm(const std::vector<BYTE>& v) {
    return *reinterpret_cast<const DOCDMODE*>(v.data());
  }
};

// What the shipped model offers: the colour mode as a list with the two-colour choice, resolution,
// colour matching with its Setting... button, pattern, image compression, luster, colour
// separation, toner save, edge strength and black-only printing (greyed while the job is in
// colour); no radio buttons, and never trapping, overprint, 4-point characters or diminished
// barcodes.
TEST_F(QualityPageTest, TheShippedModelShowsWhatItOffers) {
  const std::vector<BYTE> in = Start();
  Run(in, [&](HWND sheet, HWND page) {
    struct Case {
      int id;
      bool visible;
      bool enabled;
    } cases[] = {
        {kColorModeList, true, true},    {kTwoColorsList, true, false},
        {kTwoColorIcon, true, true},     {kColorFrame, false, false},
        {kColorRadio, false, false},     {kGrayRadio, false, false},
        {kPrintBlack, true, false},      {kPrintBlackKind, true, false},
        {kColorAdjust, true, true},      {kColorMatch, true, true},
        {kColorSetting, true, false},    {kResolution, true, true},
        {kPattern, true, true},          {kCompression, true, true},
        {kLuster, true, true},           {kSeparation, true, true},
        {kTonerSave, true, true},        {kPoint4, false, false},
        {kDiminBarcode, false, false},   {kEdge, true, true},
        {kEdgeLevel, true, false},       {kAutoTrapping, false, false},
        {kBlackOverPrint, false, false}, {kFontSetting, true, true},
        {kDefault, true, true},
    };
    for (const Case& c : cases) {
      ASSERT_NE(nullptr, GetDlgItem(page, c.id)) << c.id;
      EXPECT_EQ(c.visible, Visible(page, c.id)) << c.id;
      if (c.visible) {
        EXPECT_EQ(c.enabled, Enabled(page, c.id)) << c.id;
      }
    }
    EXPECT_EQ((std::vector<std::u16string>{u"Auto Color", u"Full Color", u"Black and White", u"2 Colors"}),
              ComboItems(page, kColorModeList));
    EXPECT_EQ((std::vector<std::u16string>{u"600 dpi", u"1200 dpi"}), ComboItems(page, kResolution));
    EXPECT_EQ((std::vector<std::u16string>{u"Fine", u"Coarse"}), ComboItems(page, kPattern));
    EXPECT_EQ(9u, ComboItems(page, kColorMatch, true).size());
    EXPECT_EQ(3u, ComboItems(page, kEdgeLevel).size());
    EXPECT_EQ(6u, ComboItems(page, kTwoColorsList).size());
    // The stored values are shown.
    EXPECT_EQ(u"Auto Color", ComboText(page, kColorModeList));
    EXPECT_EQ(u"600 dpi", ComboText(page, kResolution));
    EXPECT_EQ(u"Coarse", ComboText(page, kPattern));  // the settings record starts with the coarse pattern
    EXPECT_EQ(0, SendDlgItemMessageW(page, kColorMatch, LB_GETCURSEL, 0, 0));
    // Toner Save stands where Point4 Character would: not on the Color Separation spot.
    RECT toner, point4;
    GetWindowRect(GetDlgItem(page, kTonerSave), &toner);
    GetWindowRect(GetDlgItem(page, kPoint4), &point4);
    EXPECT_EQ(point4.top, toner.top);
    EXPECT_FALSE(ChangeReported(sheet));
  });
}

// Scripted changes, then OK: the returned device mode carries them; the same steps cancelled give
// nothing back and leave the caller's device mode alone.
TEST_F(QualityPageTest, ChangesReachTheDeviceModeOnOkAndNotOnCancel) {
  const std::vector<BYTE> in = Start();
  auto steps = [](HWND sheet, HWND page) {
    zplat::ChooseComboItem(GetDlgItem(page, kResolution), k1200dpi);
    zplat::ChooseComboItem(GetDlgItem(page, kColorModeList), kBlackAndWhite);
    zplat::ChooseComboItem(GetDlgItem(page, kPattern), 0);
    zplat::Click(GetDlgItem(page, kEdge));
    EXPECT_TRUE(Enabled(page, kEdgeLevel));
    zplat::ChooseComboItem(GetDlgItem(page, kEdgeLevel), kEdgeSharp);
    zplat::ChooseListItem(GetDlgItem(page, kColorMatch), kMatchIcm);
    EXPECT_TRUE(Enabled(page, kColorSetting));
    EXPECT_TRUE(ChangeReported(sheet));
  };
  LONG rc = 0;
  std::vector<BYTE> out = Run(in, steps, IDOK, &rc);
  EXPECT_EQ(IDOK, rc);
  const OEMDEV& o = Dm(out).oem;
  EXPECT_EQ(1, +o.byResolution);
  EXPECT_EQ(1200, +o.nResoH);
  EXPECT_EQ(1200, +o.nResoV);
  EXPECT_EQ(24, +o.nBitsPixel);
  EXPECT_EQ(1, +o.nColorMode);
  EXPECT_EQ(DMCOLOR_MONOCHROME, +Dm(out).dm.dmColor);
  EXPECT_EQ(0, +o.nColorPattern);
  EXPECT_EQ(1, +o.bEdgeType);
  EXPECT_EQ(1, +o.nEdgeType);
  EXPECT_EQ(7, +o.nColorMatch);
  EXPECT_EQ(CalcOemDevChecksum(&o), DWORD(o.dwCheckSum));

  out = Run(in, steps, IDCANCEL, &rc);
  EXPECT_EQ(IDCANCEL, rc);
  EXPECT_EQ(std::vector<BYTE>(DOCDMODE_SIZE, 0xAB), out);
}

// Two colours are forbidden on transparencies: the model's message, the old colour mode back in
// the record and in the list, the two-colour list still greyed, and no change reported.
TEST_F(QualityPageTest, AForbiddenColourModeGivesTheModelsMessageAndIsUndone) {
  // The paper of the automatic tray the job prints from (the shipped model sets the paper per tray).
  const std::vector<BYTE> in = Start([](OEMDEV& o) { o.nMediaType = o.PTInfoAuto.nPaperType2 = kMediaTransparency; });
  const size_t shown = zplat::MessageBoxLog().size();
  std::vector<BYTE> out = Run(in, [&](HWND sheet, HWND page) {
    zplat::ChooseComboItem(GetDlgItem(page, kColorModeList), kTwoColors);
    ASSERT_EQ(shown + 1, zplat::MessageBoxLog().size());
    const zplat::MessageBoxRecord& box = zplat::MessageBoxLog().back();
    EXPECT_NE(std::u16string::npos, box.text.find(u"2 Color printing is not available on transparencies."))
        << Narrow(box.text);
    EXPECT_EQ(u"Auto Color", ComboText(page, kColorModeList));
    EXPECT_FALSE(Enabled(page, kTwoColorsList));
    EXPECT_TRUE(Visible(page, kTwoColorIcon));
    EXPECT_FALSE(ChangeReported(sheet));
  });
  EXPECT_EQ(0, +Dm(out).oem.nColorMode);
  EXPECT_EQ(kMediaTransparency, +Dm(out).oem.nMediaType);
}

// How the controls follow the settings: the two-colour list only in two-colour mode (its icon
// otherwise), Setting... only for ICM and custom matching, the edge level only with edge
// strength; forced full colour warns every time it is chosen.
TEST_F(QualityPageTest, ControlsFollowTheSettings) {
  const std::vector<BYTE> in = Start();
  const size_t shown = zplat::MessageBoxLog().size();
  std::vector<BYTE> out = Run(in, [&](HWND, HWND page) {
    zplat::ChooseComboItem(GetDlgItem(page, kColorModeList), kTwoColors);
    EXPECT_TRUE(Enabled(page, kTwoColorsList));
    EXPECT_TRUE(Enabled(page, kTwoColorsLabel));
    EXPECT_FALSE(Visible(page, kTwoColorIcon));
    zplat::ChooseComboItem(GetDlgItem(page, kTwoColorsList), 2);
    zplat::ChooseComboItem(GetDlgItem(page, kColorModeList), kAutoColor);
    EXPECT_FALSE(Enabled(page, kTwoColorsList));
    EXPECT_TRUE(Visible(page, kTwoColorIcon));

    zplat::ChooseListItem(GetDlgItem(page, kColorMatch), kMatchWeb);
    EXPECT_FALSE(Enabled(page, kColorSetting));
    zplat::ChooseListItem(GetDlgItem(page, kColorMatch), kMatchIcm);
    EXPECT_TRUE(Enabled(page, kColorSetting));

    zplat::Click(GetDlgItem(page, kEdge));
    EXPECT_TRUE(Enabled(page, kEdgeLevel));
    zplat::Click(GetDlgItem(page, kEdge));
    EXPECT_FALSE(Enabled(page, kEdgeLevel));

    // Full colour twice: the warning both times.
    for (int i = 1; i <= 2; ++i) {
      zplat::ChooseComboItem(GetDlgItem(page, kColorModeList), kFullColor);
      ASSERT_EQ(shown + i, zplat::MessageBoxLog().size());
      const zplat::MessageBoxRecord& box = zplat::MessageBoxLog().back();
      EXPECT_EQ(u"Warning", box.caption);
      EXPECT_NE(std::u16string::npos, box.text.find(u"Full Color prints every page in color"))
          << Narrow(box.text);
      EXPECT_EQ(UINT(MB_ICONWARNING), box.type & MB_ICONMASK);
    }
  });
  const OEMDEV& o = Dm(out).oem;
  EXPECT_EQ(3, +o.nColorMode);
  EXPECT_EQ(2, +o.nSelectTwoColors);
  EXPECT_EQ(7, +o.nColorMatch);
  EXPECT_EQ(0, +o.bEdgeType);
  EXPECT_EQ(DMCOLOR_COLOR, +Dm(out).dm.dmColor);
}

// The model's rules on the page: 1200 dpi turns Toner Save off after asking, greys it and shows its
// icon; back at 600 dpi it is usable again. Two colours put their hint on the hint line.
TEST_F(QualityPageTest, RulesGreyControlsWithTheirIconAndFillTheHintLine) {
  const std::vector<BYTE> in = Start([](OEMDEV& o) { o.bTonerSave = 1; });
  const size_t shown = zplat::MessageBoxLog().size();
  std::vector<BYTE> out = Run(in, [&](HWND, HWND page) {
    EXPECT_TRUE(Checked(page, kTonerSave));
    EXPECT_FALSE(IconShown(page, kTonerSaveIcon));
    zplat::PushMessageBoxAnswer(IDYES);
    zplat::ChooseComboItem(GetDlgItem(page, kResolution), k1200dpi);
    ASSERT_EQ(shown + 1, zplat::MessageBoxLog().size());
    const zplat::MessageBoxRecord& box = zplat::MessageBoxLog().back();
    EXPECT_NE(std::u16string::npos, box.text.find(u"Toner Save will be turned off")) << Narrow(box.text);
    EXPECT_FALSE(Checked(page, kTonerSave));
    EXPECT_FALSE(Enabled(page, kTonerSave));
    EXPECT_TRUE(IconShown(page, kTonerSaveIcon));

    EXPECT_EQ(std::u16string::npos, Text(GetDlgItem(page, kHintText)).find(u"2 Colors prints black"));
    zplat::ChooseComboItem(GetDlgItem(page, kColorModeList), kTwoColors);
    EXPECT_TRUE(Visible(page, kHintText));
    EXPECT_NE(std::u16string::npos, Text(GetDlgItem(page, kHintText)).find(u"2 Colors prints black"))
        << Narrow(Text(GetDlgItem(page, kHintText)));

    zplat::ChooseComboItem(GetDlgItem(page, kResolution), k600dpi);
    EXPECT_TRUE(Enabled(page, kTonerSave));
    EXPECT_FALSE(IconShown(page, kTonerSaveIcon));
  });
  EXPECT_EQ(0, +Dm(out).oem.bTonerSave);
  EXPECT_EQ(0, +Dm(out).oem.byResolution);
  EXPECT_EQ(2, +Dm(out).oem.nColorMode);
}

// Default puts the model's quality settings back, in the controls and in the record; on settings
// that already are the defaults it reports no change.
TEST_F(QualityPageTest, DefaultRestoresTheModelsQualitySettings) {
  const std::vector<BYTE> in = Start([](OEMDEV& o) {
    o.byResolution = 1;
    o.nResoH = o.nResoV = 1200;
    o.nColorMode = 1;
    o.bEdgeType = 1;
    o.nEdgeType = 2;
    o.nColorMatch = 5;
    o.nSelectTwoColors = 4;
  });
  const OEMDEV defaults = Dm(Start()).oem;
  std::vector<BYTE> out = Run(in, [&](HWND sheet, HWND page) {
    EXPECT_EQ(u"1200 dpi", ComboText(page, kResolution));
    EXPECT_TRUE(Checked(page, kEdge));
    EXPECT_FALSE(ChangeReported(sheet));
    zplat::Click(GetDlgItem(page, kDefault));
    EXPECT_TRUE(ChangeReported(sheet));
    EXPECT_EQ(u"600 dpi", ComboText(page, kResolution));
    EXPECT_EQ(u"Auto Color", ComboText(page, kColorModeList));
    EXPECT_FALSE(Checked(page, kTonerSave));
    EXPECT_FALSE(Checked(page, kEdge));
    EXPECT_FALSE(Enabled(page, kEdgeLevel));
    EXPECT_EQ(0, SendDlgItemMessageW(page, kColorMatch, LB_GETCURSEL, 0, 0));
  });
  const OEMDEV& o = Dm(out).oem;
  for (auto [name, got, want] :
       {std::tuple{"byResolution", +o.byResolution, +defaults.byResolution},
        std::tuple{"nResoH", +o.nResoH, +defaults.nResoH},
        std::tuple{"nColorMode", +o.nColorMode, +defaults.nColorMode},
        std::tuple{"bTonerSave", +o.bTonerSave, +defaults.bTonerSave},
        std::tuple{"bEdgeType", +o.bEdgeType, +defaults.bEdgeType},
        std::tuple{"nEdgeType", +o.nEdgeType, +defaults.nEdgeType},
        std::tuple{"nColorMatch", +o.nColorMatch, +defaults.nColorMatch},
        std::tuple{"nSelectTwoColors", +o.nSelectTwoColors, +defaults.nSelectTwoColors}})
    EXPECT_EQ(want, got) << name;

  // Already the defaults: Default changes nothing and reports nothing.
  Run(Start(), [&](HWND sheet, HWND page) {
    zplat::Click(GetDlgItem(page, kDefault));
    EXPECT_FALSE(ChangeReported(sheet));
  });
}

// The picture of the page for the shipped model, into the build folder.
TEST_F(QualityPageTest, PictureOfThePage) {
  Run(
      Start(),
      [&](HWND sheet, HWND page) {
        InvalidateRect(sheet, nullptr, TRUE);
        for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
          InvalidateRect(c, nullptr, TRUE);
        zplat::PumpMessages();
        HDC surface = zplat::WindowSurface(sheet);
        ASSERT_NE(nullptr, surface);
        const std::string path = std::string(ZEDQ_TEST_DIR) + "/quality_page.png";
        ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str())) << path;
        EXPECT_GT(fs::file_size(path), 1000u);
      },
      IDCANCEL);
}

// A printer of the monochrome driver: every colour control is greyed and the two-colour icon
// hidden, whatever the model offers.
TEST_F(QualityPageTest, TheMonochromeDriverGreysTheColourControls) {
  Start();  // the host state with the shipped driver installed
  // The same driver files installed under a monochrome driver's name.
  const std::u16string drivers =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\";
  HKEY from, to;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, (drivers + ZPLAT_DEFAULT_DRIVER).c_str(), 0, KEY_READ, &from));
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, (drivers + u"QN450-3 PCL XL Mono").c_str(), 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &to, nullptr));
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    BYTE data[4096];
    DWORD cchName = 256, cbData = sizeof data, type = 0;
    if (RegEnumValueW(from, i, name, &cchName, nullptr, &type, data, &cbData) != ERROR_SUCCESS) break;
    RegSetValueExW(to, name, 0, type, data, cbData);
  }
  RegCloseKey(from);
  RegCloseKey(to);
  zplat::test::PrinterSetup setup;
  setup.driver = u"QN450-3 PCL XL Mono";
  zplat::test::MakePrinter(u"Mono printer", setup);
  LPWSTR mono = const_cast<LPWSTR>(u"Mono printer");
  std::vector<BYTE> in(DOCDMODE_SIZE, 0), out(DOCDMODE_SIZE, 0);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, mono, reinterpret_cast<DEVMODEW*>(in.data()), nullptr,
                                      DM_OUT_BUFFER));
  bool ran = false;
  zplat::PushDialogScript([&](HWND sheet) {
    HWND page = ShowQualityPage(sheet);
    ASSERT_NE(nullptr, page);
    ran = true;
    for (int id : {kColorModeList, kTwoColorsList, kTwoColorsLabel}) EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_FALSE(Visible(page, kTwoColorIcon));
    EXPECT_TRUE(Enabled(page, kResolution));
    zplat::Click(GetDlgItem(sheet, IDCANCEL));
  });
  DocumentPropertiesW(nullptr, nullptr, mono, reinterpret_cast<DEVMODEW*>(out.data()),
                      reinterpret_cast<DEVMODEW*>(in.data()), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  EXPECT_TRUE(ran);
}

// --- Other models of the family: the shipped model's data with some switches changed ---------------

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  text.replace(at, from.size(), to);
}

class QualityModelTest : public QualityPageTest {
 protected:
  // A driver folder of its own: copies of the driver's files (a module of another file is loaded
  // afresh and reads its model data), its model data compiled from the shipped source after the
  // edit.
  // With `rules`, the shipped settings rules are edited and compiled too.
  void UseModel(const std::function<void(std::string&)>& edit, const std::string& name = "driver",
                const std::function<void(std::string&)>& rules = nullptr) {
    const fs::path folder = fs::path(HostRoot()) / name;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
      if (entry.is_regular_file() && entry.path().filename() != "ZEDQ_DEV.VDF" &&
          !(rules && entry.path().filename() == "ZEDQ_UIC.VDF"))
        fs::copy_file(entry.path(), folder / entry.path().filename());
    const fs::path model = fs::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3";
    std::string source = ReadAll(model / "ZEDQ_DEV.vdfsrc");
    edit(source);
    const std::vector<uint8_t> data = modeloverride::CompileEdited(source, "ZEDQ_DEV.vdfsrc");
    std::ofstream(folder / "ZEDQ_DEV.VDF", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (rules) {
      std::string text = ReadAll(model / "ZEDQ_UIC.vdfsrc");
      rules(text);
      const std::vector<uint8_t> compiled = modeloverride::CompileEdited(text, "ZEDQ_UIC.VDF");
      std::ofstream(folder / "ZEDQ_UIC.VDF", std::ios::binary)
          .write(reinterpret_cast<const char*>(compiled.data()), std::streamsize(compiled.size()));
    }
    setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  }
};

// Radio buttons for the colour mode, black-only printing by the driver, image compression, colour
// separation and luster mode: grayscale enables Print Black (its kind only while it is checked)
// and greys compression and separation; back in colour both black-only controls are greyed.
TEST_F(QualityModelTest, RadioButtonsAndBlackOnlyPrinting) {
  UseModel([](std::string& s) {
    Replace(s, "  set SelectColorUI ComboBox\n",
            "  set SelectColorUI RadioButton\n  set PrintWithBlack Driver\n  set ImageCompression Enable\n"
            "  set ColorSeparation Enable\n  set GlossyMode Enable\n");
    Replace(
        s, "section SelectColor default=SelectColorAuto\n",
        "section ImageCompression kind=item16 default=Comp_DeltaRow\n  entry Comp_DeltaRow \"Delta Row\"\n"
        "  entry Comp_JPEG \"JPEG\"\n\nsection SelectColor default=SelectColorAuto\n");
  });
  const std::vector<BYTE> in = Start([](OEMDEV& o) {
    o.nColorMode = 0;
    o.nCompressMode = 3;
  });
  std::vector<BYTE> out = Run(in, [&](HWND sheet, HWND page) {
    for (int id : {kColorFrame, kColorRadio, kGrayRadio, kPrintBlack, kCompression, kSeparation, kLuster})
      EXPECT_TRUE(Visible(page, id)) << id;
    for (int id : {kColorModeList, kTwoColorsList, kTwoColorsLabel}) EXPECT_FALSE(Visible(page, id)) << id;
    EXPECT_TRUE(Checked(page, kColorRadio));
    EXPECT_EQ((std::vector<std::u16string>{u"Delta Row", u"JPEG"}), ComboItems(page, kCompression));
    EXPECT_EQ(u"Delta Row", ComboText(page, kCompression));
    struct State {
      const char* step;
      bool printBlack, kind, compression, separation;
    };
    auto expect = [&](const State& want) {
      EXPECT_EQ(want.printBlack, Enabled(page, kPrintBlack)) << want.step;
      EXPECT_EQ(want.kind, Enabled(page, kPrintBlackKind)) << want.step;
      EXPECT_EQ(want.compression, Enabled(page, kCompression)) << want.step;
      EXPECT_EQ(want.separation, Enabled(page, kSeparation)) << want.step;
    };
    expect({"colour", false, false, true, true});
    zplat::Click(GetDlgItem(page, kGrayRadio));
    expect({"grayscale", true, false, false, false});
    zplat::Click(GetDlgItem(page, kPrintBlack));
    expect({"grayscale, black only", true, true, false, false});
    zplat::Click(GetDlgItem(page, kColorRadio));
    expect({"colour again", false, false, true, true});
    EXPECT_TRUE(ChangeReported(sheet));
  });
  // Black only stays stored while colour greys it.
  EXPECT_EQ(0, +Dm(out).oem.nColorMode);
  EXPECT_EQ(1, +Dm(out).oem.bPrintBlack);
}

// A colour-matching list without the ICM and custom rows: no Setting... button, and the list ends
// where the button ended.
TEST_F(QualityModelTest, WithoutColourSettingDialogsTheListTakesTheButtonsPlace) {
  UseModel([](std::string& s) {
    Replace(s, "  entry Color_ICM \"ICM\"\n", "");
    Replace(s, "  entry Color_Custom \"Custom\"\n", "");
  });
  Run(Start(), [&](HWND, HWND page) {
    EXPECT_FALSE(Visible(page, kColorSetting));
    EXPECT_FALSE(Visible(page, 1119));
    EXPECT_EQ(7u, ComboItems(page, kColorMatch, true).size());
    RECT list, button;
    GetWindowRect(GetDlgItem(page, kColorMatch), &list);
    GetWindowRect(GetDlgItem(page, kColorSetting), &button);
    EXPECT_EQ(button.bottom, list.bottom);
  });
}

// Toner Save is greyed while the driver's own copy protection of dialog type 1 is on; with type 2
// it stays usable.
TEST_F(QualityModelTest, DriverCopyProtectionLocksTonerSave) {
  for (const auto& c : {std::pair{"DriverTYPE1", false}, std::pair{"DriverTYPE2", true}}) {
    const char* type = c.first;
    const bool enabled = c.second;
    UseModel(
        [&](std::string& s) {
          Replace(s, "  set CopyProtect Enable\n  set CopyProtect_DlgType TYPE3\n",
                  std::string("  set CopyProtect Driver\n  set CopyProtect_DlgType ") + type + "\n");
        },
        type);
    Run(
        Start([](OEMDEV& o) { o.bCopyProtect = 1; }),
        [&](HWND, HWND page) {
          EXPECT_TRUE(Visible(page, kTonerSave)) << type;
          EXPECT_EQ(enabled, Enabled(page, kTonerSave)) << type;
        },
        IDCANCEL);
  }
}

// The kind lists of black-only printing and of edge strength share the information icon of their
// line with the check box: a rule on either list shows that icon while it holds (grayscale, so that
// the black-only icon's own reason for colour jobs stays out of it) and hides it again after.
TEST_F(QualityModelTest, ARuleOnAKindListShowsTheIconOfItsLine) {
  UseModel([](std::string& s) {
    Replace(s, "section ToolChipStr\n",
            "section ToolChipStr\n  entry Tip_230 \"At 1200 dpi the kind is chosen by the printer.\"\n");
  }, "kind-icons", [](std::string& rules) {
    const std::string icons =
        "rule dependent\n  target PrintWithBlack_op -\n  result PrintWithBlack_op -\n"
        "  term Resolution 1200dpi compare=eq\n  postfix 0 end\n  action icon param=230\n\n"
        "rule dependent\n  target EdgeType_op -\n  result EdgeType_op -\n"
        "  term Resolution 1200dpi compare=eq\n  postfix 0 end\n  action icon param=230\n\n";
    rules.insert(rules.find("# --- Option availability"), icons);
  });
  struct Seen {
    bool black = true, edge = true;
  } at600, at1200, back;
  auto look = [](HWND page) { return Seen{IconShown(page, 2354), IconShown(page, 2346)}; };
  Run(
      Start([](OEMDEV& o) {
        o.nColorMode = 1;
        o.bPrintBlack = 1;
        o.bEdgeType = 1;
      }),
      [&](HWND, HWND page) {
        EXPECT_TRUE(Visible(page, kPrintBlackKind));
        EXPECT_TRUE(Visible(page, kEdgeLevel));
        at600 = look(page);
        zplat::ChooseComboItem(GetDlgItem(page, kResolution), k1200dpi);
        at1200 = look(page);
        zplat::ChooseComboItem(GetDlgItem(page, kResolution), k600dpi);
        back = look(page);
      },
      IDCANCEL);
  EXPECT_FALSE(at600.black);
  EXPECT_FALSE(at600.edge);
  EXPECT_TRUE(at1200.black);
  EXPECT_TRUE(at1200.edge);
  EXPECT_FALSE(back.black);
  EXPECT_FALSE(back.edge);
}

}  // namespace
