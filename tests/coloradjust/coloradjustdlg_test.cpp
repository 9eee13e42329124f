// The Color Adjust dialog on a headless sheet, driven as a person would: the frame with its scope
// radios, object list and tabs, the five pages (type, brightness, contrast and chroma with their
// previews; colour balance; gray compensation, screen and smoothing; what figures follow; the ICM
// profiles), the settings rules of a model copy, Default, OK and Cancel. A picture of the frame and
// of every page goes to the build folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/gdi_test.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/driver_copy.h"
#include "colour/coladjpreview.h"
#include "colour/coladjframe.h"
#include "colour/residentprofiles.h"
#include "common/dialog_ui.h"
#include "common/sheet_fixture.h"
#include "driver_folder.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "settings/combotips.h"
#include "settings/hintline.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"
#include <vdfc/layout.h>
#include "common/model_override.h"

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

// The rules of the model copy: gray compensation on forbids the high-resolution screen, and turns
// smoothing off and greys it; figures may not follow Photo for both matching and screen, and
// matching after Text puts their screen and smoothing back to Auto and greys it.
const char kRules[] =
    "\n# Test rules of the colour-adjust dialog.\n"
    "rule availability\n"
    "  target ColAdj_Screen -\n"
    "  result ColAdj_Screen OT_ScreenHiReso\n"
    "  term ColAdj_PureBlack OT_PureBlack_ON compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=290\n"
    "rule availability\n"
    "  target ColAdj_MatchBalance -\n"
    "  result ColAdj_MatchBalance Each_MB_Photo\n"
    "  term ColAdj_ScreenSmooth Each_SS_Photo compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=292\n"
    "rule dependent\n"
    "  target ColAdj_Smoothing -\n"
    "  result ColAdj_Smoothing OT_Smooth_OFF\n"
    "  term ColAdj_PureBlack OT_PureBlack_ON compare=eq\n"
    "  postfix 0 end\n"
    "  action change param=291\n"
    "  action grey\n"
    "rule dependent\n"
    "  target ColAdj_ScreenSmooth -\n"
    "  result ColAdj_ScreenSmooth Each_SS_Auto\n"
    "  term ColAdj_MatchBalance Each_MB_Text compare=eq\n"
    "  postfix 0 end\n"
    "  action change param=293\n"
    "  action grey\n";

struct ModelSwitches {
  const char* kind = "TYPE3";  // Dlg_ColorAdjust
  bool icc = false;            // ColorAdjustIccProf
  bool smoothing = true;       // ColAdj_Smoothing
};

std::vector<uint8_t> DevModel(const ModelSwitches& m) {
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  const size_t at = model.find("  set Dlg_ColorAdjust TYPE3\n");
  EXPECT_NE(std::string::npos, at);
  model.replace(at, std::strlen("  set Dlg_ColorAdjust TYPE3\n"),
                std::string("  set Dlg_ColorAdjust ") + m.kind + "\n" +
                    (m.icc ? "  set ColorAdjustIccProf Enable\n" : "") +
                    (m.smoothing ? "" : "  set ColAdj_Smoothing Disable\n"));
  InsertAfter(model, "section MessageStr", "");
  const size_t cst = model.find("  entry Cst_204 ");
  EXPECT_NE(std::string::npos, cst);
  model.insert(cst,
               "  entry Cst_290 \"High Resolution screen is not available with Gray Compensation on.\"\n"
               "  entry Cst_291 \"Smoothing is turned off while Gray Compensation is on.\"\n"
               "  entry Cst_292 \"Figures cannot follow Photo for both matching and screen.\"\n"
               "  entry Cst_293 \"Screen/Smoothing of figures is Auto while matching follows Text.\"\n");
  return modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
}

std::vector<uint8_t> UicModel() {
  return modeloverride::CompileEdited(ModelText("ZEDQ_UIC.vdfsrc") + kRules, "ZEDQ_UIC.VDF");
}

using dlgui::Enabled;
using dlgui::Pick;
using dlgui::Shown;
using dlgui::Text;
using dlgui::TypeInto;
using dlgui::Visible;
void PickObject(HWND d, const std::u16string& item) {
  HWND list = GetDlgItem(d, IDC_COLADJ_OBJECTS);
  const LRESULT i =
      SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(item.c_str()));
  ASSERT_GE(i, 0);
  zplat::ChooseListItem(list, int(i));
  zplat::PumpMessages();
}
void ChooseTab(HWND d, int index) {
  HWND tab = GetDlgItem(d, IDC_COLADJ_TABS);
  SendMessageW(tab, TCM_SETCURSEL, index, 0);
  NMHDR header{tab, UINT_PTR(IDC_COLADJ_TABS), UINT(TCN_SELCHANGE)};
  SendMessageW(d, WM_NOTIFY, IDC_COLADJ_TABS, reinterpret_cast<LPARAM>(&header));
  zplat::PumpMessages();
}
std::u16string TabTitle(HWND d, int i) {
  WCHAR text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendDlgItemMessageW(d, IDC_COLADJ_TABS, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
  return text;
}
void Picture(HWND dialog, const char* name) {
  InvalidateRect(dialog, nullptr, TRUE);
  EnumChildWindows(
      dialog,
      [](HWND c, LPARAM) {
        InvalidateRect(c, nullptr, TRUE);
        return TRUE;
      },
      0);
  zplat::PumpMessages();
  // The tab control paints its tabs and border around the pages it holds, last as on a screen.
  HWND tabs = GetDlgItem(dialog, IDC_COLADJ_TABS);
  InvalidateRect(tabs, nullptr, FALSE);
  UpdateWindow(tabs);
  const std::string path = std::string(COLADJ_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
}
// The colour at the centre of a control, as the dialog's surface shows it.
COLORREF CentrePixel(HWND dialog, HWND control) {
  InvalidateRect(control, nullptr, FALSE);
  zplat::PumpMessages();
  RECT r = {}, frame = {};
  GetClientRect(control, &r);
  POINT p = {r.right / 2, r.bottom / 2};
  MapWindowPoints(control, nullptr, &p, 1);
  GetWindowRect(dialog, &frame);
  return ZPlatGdiReadPixel(zplat::WindowSurface(dialog), p.x - frame.left, p.y - frame.top);
}

class ColorAdjustDialogTest : public sheetfixture::HeadlessSheetTest {
 protected:
  void SetUp() override { Start(ModelSwitches{}); }
  void Start(const ModelSwitches& m) {
    StartHost(ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Write("ZEDQ_UIC.VDF", UicModel())
        .Write("ZEDQ_DEV.VDF", DevModel(m));
    OpenSheet();
  }
  void Restart(const ModelSwitches& m) {
    TearDown();
    Start(m);
  }
  COLORADJUSTMFP& block() { return context_->Working.oem.ColorAdjustMFP; }
  HWND page(int id) {
    switch (id) {
      case 147:
        return work().hColAdjPage147;
      case 148:
        return work().hColAdjPage148;
      case 149:
        return work().hColAdjPage149;
      case 162:
        return work().hColAdjPage162;
      default:
        return work().hColAdjPage189;
    }
  }
  // Runs the dialog with the script; its result.
  INT_PTR Run(std::function<void(HWND)> script) {
    zplat::PushDialogScript(std::move(script));
    return OpenColorAdjustTabDlg(nullptr, &page_);
  }
};

std::string N(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

// --- The frame and the page switch --------------------------------------------------------------------

TEST_F(ColorAdjustDialogTest, FrameShowsTheTabPagesAndTheFigurePageInTheirPlace) {
  // The model's kind 3 starts per object with text.
  EXPECT_EQ(1, +block().nMatchSettings);
  EXPECT_EQ(0, +block().nMatchType);
  bool ok = true;
  const INT_PTR rc = Run([&](HWND d) {
    EXPECT_EQ(u"Color Adjust", [&] {
      WCHAR t[64] = {};
      GetWindowTextW(d, t, 64);
      return std::u16string(t);
    }());
    EXPECT_EQ(u"Color Matching", TabTitle(d, 0));
    EXPECT_EQ(u"Color Balance", TabTitle(d, 1));
    EXPECT_EQ(u"Others", TabTitle(d, 2));
    EXPECT_EQ(u"Per Writing Setting", Text(d, IDC_COLADJ_EACH));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_COLADJ_EACH));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, IDC_COLADJ_ALL));
    EXPECT_TRUE(Enabled(d, IDC_COLADJ_OBJECTS));
    // Without ICC profiles the profile buttons are hidden.
    EXPECT_FALSE(Visible(d, IDC_COLADJ_MANAGE));
    EXPECT_FALSE(Visible(d, IDC_COLADJ_DOWNLOAD));
    // The first tab page only; every page window in its slot.
    for (int id : {147, 148, 149, 162, 189}) ASSERT_NE(nullptr, page(id)) << id;
    EXPECT_TRUE(IsWindowVisible(page(147)));
    EXPECT_FALSE(IsWindowVisible(page(148)));
    EXPECT_FALSE(IsWindowVisible(page(162)));
    EXPECT_FALSE(IsWindowVisible(page(189)));
    EXPECT_EQ(u"Auto", Shown(page(147), 1744));
    EXPECT_EQ(u"-9", Text(page(147), 1456));
    EXPECT_EQ(u"+9", Text(page(147), 1457));
    EXPECT_EQ(u"0", Text(page(147), 1453));
    Picture(d, "coloradjust-matching.png");
    ChooseTab(d, 1);
    EXPECT_EQ(1, work().ColAdjTabIndex);
    EXPECT_TRUE(IsWindowVisible(page(148)));
    EXPECT_FALSE(IsWindowVisible(page(147)));
    Picture(d, "coloradjust-balance.png");
    ChooseTab(d, 2);
    EXPECT_TRUE(IsWindowVisible(page(149)));
    EXPECT_EQ(u"Auto", Shown(page(149), 1777));
    Picture(d, "coloradjust-others.png");
    // Figures on a kind other than TYPE2 without ICC profiles: the figure page and the empty
    // placeholder in place of the tabs and the current page.
    PickObject(d, u"Graphics");
    EXPECT_EQ(2, +block().nMatchType);
    EXPECT_FALSE(Visible(d, IDC_COLADJ_TABS));
    EXPECT_FALSE(IsWindowVisible(page(149)));
    EXPECT_TRUE(IsWindowVisible(page(162)));
    EXPECT_TRUE(Visible(d, IDC_COLADJ_PLACEHOLDER));
    EXPECT_FALSE(Enabled(d, IDC_COLADJ_PLACEHOLDER));
    EXPECT_EQ(u"Auto", Shown(page(162), 1887));
    Picture(d, "coloradjust-figures.png");
    // Back to text: the tabs and the current page again, the figure page hidden.
    PickObject(d, u"Text");
    EXPECT_TRUE(Visible(d, IDC_COLADJ_TABS));
    EXPECT_TRUE(IsWindowVisible(page(149)));
    EXPECT_FALSE(IsWindowVisible(page(162)));
    EXPECT_FALSE(Visible(d, IDC_COLADJ_PLACEHOLDER));
    // All objects: the list is disabled.
    zplat::Click(GetDlgItem(d, IDC_COLADJ_ALL));
    EXPECT_EQ(0, +block().nMatchSettings);
    EXPECT_FALSE(Enabled(d, IDC_COLADJ_OBJECTS));
    // The ICM page, which the switch never shows, pictured by itself.
    ShowWindow(page(149), SW_HIDE);
    ShowWindow(page(189), SW_SHOW);
    Picture(d, "coloradjust-icm.png");
    ShowWindow(page(189), SW_HIDE);
    zplat::Click(GetDlgItem(d, IDOK));
    ok = !IsWindow(d) || !IsWindowVisible(d);
  });
  EXPECT_EQ(1, rc);
  EXPECT_TRUE(ok);
  EXPECT_EQ(0, +block().nMatchSettings);
  // The slots are cleared with the dialog.
  EXPECT_EQ(nullptr, work().hColorAdjustDlg);
  EXPECT_EQ(nullptr, work().hColAdjPage147);
}

TEST_F(ColorAdjustDialogTest, OtherScopeValuesLeaveRadiosAndStoreNothing) {
  block().nMatchSettings = 7;
  const COLORADJUSTMFP before = block();
  Run([&](HWND d) {
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, IDC_COLADJ_ALL));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, IDC_COLADJ_EACH));
    EXPECT_FALSE(Enabled(d, IDC_COLADJ_OBJECTS));
    TypeInto(page(147), 1453, u"4");
    ChooseTab(d, 2);
    Pick(page(149), 1748, u"Gradation");
    // A tab index outside 0..2 shows the first page.
    work().ColAdjTabIndex = 3;
    SwitchColorAdjustPage(d, &page_);
    EXPECT_TRUE(IsWindowVisible(page(147)));
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(0, std::memcmp(&before, &block(), sizeof before));
}

TEST_F(ColorAdjustDialogTest, Type2AndIccModelsKeepTheTabsForFigures) {
  for (const ModelSwitches& m : {ModelSwitches{"TYPE2", false, true}, ModelSwitches{"TYPE3", true, true}}) {
    Restart(m);
    block().nMatchSettings = 1;
    block().nMatchType = 2;
    Run([&](HWND d) {
      EXPECT_TRUE(Visible(d, IDC_COLADJ_TABS)) << m.kind;
      EXPECT_TRUE(IsWindowVisible(page(147))) << m.kind;
      EXPECT_FALSE(IsWindowVisible(page(162))) << m.kind;
      EXPECT_EQ(m.icc, Visible(d, IDC_COLADJ_MANAGE));
      // The download tool is not installed: its button is visible but disabled.
      EXPECT_EQ(m.icc, Visible(d, IDC_COLADJ_DOWNLOAD));
      EXPECT_FALSE(Enabled(d, IDC_COLADJ_DOWNLOAD));
      TypeInto(page(147), 1459, u"-3");
      zplat::Click(GetDlgItem(d, IDOK));
    });
    // On TYPE2 figures have their own group; otherwise a figure has none and nothing is stored.
    EXPECT_EQ(m.icc ? 0 : -3, +block().EachEtcType2.Match.nContrast) << m.kind;
    EXPECT_EQ(0, +block().EachText.Match.nContrast);
  }
}

// --- Page 147: edits, sliders, previews, type --------------------------------------------------------

TEST_F(ColorAdjustDialogTest, MatchingValuesStoreIntoTheTargetGroupAndDrawThePreview) {
  PROPSHEETPAGEW* pg = &page_;
  Run([&](HWND d) {
    HWND p = page(147);
    PickObject(d, u"Photo");
    const COLORREF plain = CentrePixel(d, GetDlgItem(p, 2024));
    // The centre of the brightness sample is sky (146, 182, 255); +9 raises every level by 100.
    EXPECT_EQ(RGB(146, 182, 255), plain);
    TypeInto(p, 1453, u"9");
    EXPECT_EQ(9, +block().EachPhoto.Match.nBrightness);
    EXPECT_EQ(9, SendDlgItemMessageW(p, 1733, TBM_GETPOS, 0, 0));
    EXPECT_EQ(RGB(246, 255, 255), CentrePixel(d, GetDlgItem(p, 2024)));
    // The slider moves the edit and the field.
    SendDlgItemMessageW(p, 1734, TBM_SETPOS, TRUE, -4);
    SendMessageW(p, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetDlgItem(p, 1734)));
    zplat::PumpMessages();
    EXPECT_EQ(u"-4", Text(p, 1459));
    EXPECT_EQ(-4, +block().EachPhoto.Match.nContrast);
    // "-" alone or an out-of-range value is not stored, and says nothing while typing.
    const size_t logged = Logged();
    TypeInto(p, 1478, u"-");
    EXPECT_EQ(0, +block().EachPhoto.Match.nSaturation);
    TypeInto(p, 1478, u"15");  // "1" is stored on the way, "15" is not
    EXPECT_EQ(1, +block().EachPhoto.Match.nSaturation);
    EXPECT_EQ(1, SendDlgItemMessageW(p, 1472, TBM_GETPOS, 0, 0));
    EXPECT_EQ(logged, Logged());
    // OK checks the values: message 82 and the chroma edit gets the focus; the dialog stays.
    zplat::Click(GetDlgItem(d, IDOK));
    EXPECT_NE(std::u16string::npos, LastMessage(logged).find(u"Enter a chroma from -9 to 9."))
        << N(LastMessage(logged));
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(GetDlgItem(p, 1478), GetFocus());
    // A type change refuses too while a value is invalid.
    Pick(p, 1744, u"Vivid");
    EXPECT_EQ(0, +block().EachPhoto.Match.nType);
    EXPECT_EQ(u"Auto", Shown(p, 1744));
    TypeInto(p, 1478, u"-2");
    Pick(p, 1744, u"Vivid");
    EXPECT_EQ(1, +block().EachPhoto.Match.nType);
    EXPECT_EQ(0, +block().MatchAll.nType);  // the all-objects type only stood in while the rules looked
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(-2, +block().EachPhoto.Match.nSaturation);
  EXPECT_EQ(0, +block().EachText.Match.nBrightness);
  (void)pg;
}

TEST_F(ColorAdjustDialogTest, DefaultCopiesTheSelectedObjectsGroupAndCancelRestores) {
  block().EachPhoto.Match = {2, 3, 4, 5};
  block().EachPhoto.Balance = {1, 2, 3, 4};
  block().nMatchType = 1;
  const OEMDEV before = oem();
  const INT_PTR rc = Run([&](HWND d) {
    EXPECT_EQ(u"3", Text(page(147), 1453));
    EXPECT_EQ(u"Photo", Shown(page(147), 1744));
    zplat::Click(GetDlgItem(page(147), 1032));
    EXPECT_EQ(0, +block().EachPhoto.Match.nBrightness);
    EXPECT_EQ(0, +block().EachPhoto.Match.nType);
    EXPECT_EQ(u"0", Text(page(147), 1453));
    ChooseTab(d, 1);
    EXPECT_EQ(u"4", Text(page(148), 1487));
    // Without a selected object Default copies nothing.
    SendDlgItemMessageW(d, IDC_COLADJ_OBJECTS, LB_SETCURSEL, WPARAM(-1), 0);
    zplat::Click(GetDlgItem(page(148), 1032));
    EXPECT_EQ(4, +block().EachPhoto.Balance.nBlack);
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, rc);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

// --- Page 148 ---------------------------------------------------------------------------------------

TEST_F(ColorAdjustDialogTest, BalanceChecksCyanFirstAndKeepsTheTab) {
  block().nMatchSettings = 0;
  Run([&](HWND d) {
    ChooseTab(d, 1);
    HWND p = page(148);
    TypeInto(p, 1771, u"5");
    EXPECT_EQ(u"5", Text(p, 1771));
    EXPECT_EQ(5, +block().BalanceAll.nYellow);
    EXPECT_EQ(5, SendDlgItemMessageW(p, 1767, TBM_GETPOS, 0, 0));
    // Yellow edited to "12" at once (pasted): not stored, slider unchanged.
    SetDlgItemTextW(p, 1771, u"12");
    zplat::PumpMessages();
    EXPECT_EQ(5, +block().BalanceAll.nYellow);
    EXPECT_EQ(5, SendDlgItemMessageW(p, 1767, TBM_GETPOS, 0, 0));
    const size_t logged = Logged();
    ChooseTab(d, 0);  // refused: the balance page keeps its tab
    EXPECT_EQ(1, work().ColAdjTabIndex);
    EXPECT_TRUE(IsWindowVisible(p));
    EXPECT_NE(std::u16string::npos, LastMessage(logged).find(u"yellow")) << N(LastMessage(logged));
    // Cyan and black invalid too: only cyan's message.
    TypeInto(p, 1756, u"x");
    TypeInto(p, 1487, u"-10");
    const size_t again = Logged();
    zplat::Click(GetDlgItem(d, IDOK));
    EXPECT_EQ(again + 1, Logged());
    EXPECT_NE(std::u16string::npos, LastMessage(again).find(u"Enter a cyan balance from -9 to 9."))
        << N(LastMessage(again));
    EXPECT_EQ(GetDlgItem(p, 1756), GetFocus());
    for (int id : {1756, 1771, 1487}) TypeInto(p, id, u"1");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ((COLADJBALANCE{1, 0, 1, 1}).nCyan, block().BalanceAll.nCyan);
  EXPECT_EQ(1, +block().BalanceAll.nYellow);
  EXPECT_EQ(1, +block().BalanceAll.nBlack);
}

// --- Page 149 and the rules ----------------------------------------------------------------------------

TEST_F(ColorAdjustDialogTest, RulesForbidAChoiceAndGreySmoothing) {
  block().nMatchSettings = 0;
  Run([&](HWND d) {
    ChooseTab(d, 2);
    HWND p = page(149);
    EXPECT_TRUE(Visible(p, 1752));
    EXPECT_TRUE(Enabled(p, 1752));
    Pick(p, 1752, u"Dark");
    EXPECT_EQ(2, +block().OthersAll.nSmoothing);
    // Gray compensation on: smoothing is turned off and greyed (the rules' message answered OK).
    const size_t logged = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    Pick(p, 1777, u"On");
    EXPECT_EQ(2, +block().OthersAll.nPureBlack);
    EXPECT_EQ(1, +block().OthersAll.nSmoothing);
    EXPECT_EQ(u"Off", Shown(p, 1752));
    EXPECT_FALSE(Enabled(p, 1752));
    EXPECT_FALSE(Enabled(p, 1750));
    // The high-resolution screen is then forbidden: the model's message, the value put back.
    const size_t before = Logged();
    Pick(p, 1748, u"High Resolution");
    EXPECT_GT(Logged(), before);
    EXPECT_NE(std::u16string::npos, LastMessage(before).find(u"High Resolution screen is not available"))
        << N(LastMessage(before));
    EXPECT_EQ(0, +block().OthersAll.nScreen);
    EXPECT_EQ(u"Auto", Shown(p, 1748));
    (void)logged;
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(0, +block().OthersAll.nScreen);
}

TEST_F(ColorAdjustDialogTest, SmoothingRowFollowsTheModelSwitchScopeAndObject) {
  Restart(ModelSwitches{"TYPE3", false, false});
  Run([&](HWND d) {
    ChooseTab(d, 2);
    HWND p = page(149);
    // Switch off, per object, text: hidden.
    EXPECT_FALSE(Visible(p, 1752));
    PickObject(d, u"Photo");
    EXPECT_FALSE(Visible(p, 1752));
    zplat::Click(GetDlgItem(d, IDC_COLADJ_ALL));
    EXPECT_TRUE(Visible(p, 1752));
    EXPECT_TRUE(Enabled(p, 1752));
    zplat::Click(GetDlgItem(d, IDOK));
  });
  Restart(ModelSwitches{});
  Run([&](HWND d) {
    ChooseTab(d, 2);
    // Switch on, per object, text: shown but disabled.
    EXPECT_TRUE(Visible(page(149), 1752));
    EXPECT_FALSE(Enabled(page(149), 1752));
    PickObject(d, u"Photo");
    EXPECT_TRUE(Enabled(page(149), 1752));
    zplat::Click(GetDlgItem(d, IDOK));
  });
}

// --- Page 162 ---------------------------------------------------------------------------------------

TEST_F(ColorAdjustDialogTest, FigurePageEditsWhatFiguresFollowAndItsDefault) {
  block().nMatchType = 2;
  Run([&](HWND d) {
    HWND p = page(162);
    ASSERT_TRUE(IsWindowVisible(p));
    Pick(p, 1887, u"Same as Photo");
    Pick(p, 1889, u"Same as Text");
    EXPECT_EQ(3, +block().EachEtc.nMatchBalance);
    EXPECT_EQ(2, +block().EachEtc.nScreenSmooth);
    // Default with text selected: nothing copied.
    PickObject(d, u"Text");
    zplat::Click(GetDlgItem(p, 1032));
    EXPECT_EQ(3, +block().EachEtc.nMatchBalance);
    PickObject(d, u"Graphics");
    zplat::Click(GetDlgItem(p, 1032));
    EXPECT_EQ(1, +block().EachEtc.nMatchBalance);
    EXPECT_EQ(1, +block().EachEtc.nScreenSmooth);
    EXPECT_EQ(u"Auto", Shown(p, 1887));
    zplat::Click(GetDlgItem(d, IDOK));
  });
}

TEST_F(ColorAdjustDialogTest, RulesReachTheFigurePagesCombos) {
  block().nMatchType = 2;
  Run([&](HWND d) {
    HWND p = page(162);
    ASSERT_TRUE(IsWindowVisible(p));
    Pick(p, 1889, u"Same as Photo");
    EXPECT_EQ(3, +block().EachEtc.nScreenSmooth);
    // Both following Photo is forbidden: the model's message, the value put back.
    const size_t before = Logged();
    Pick(p, 1887, u"Same as Photo");
    EXPECT_GT(Logged(), before);
    EXPECT_NE(std::u16string::npos, LastMessage(before).find(u"cannot follow Photo for both"))
        << N(LastMessage(before));
    EXPECT_EQ(1, +block().EachEtc.nMatchBalance);
    EXPECT_EQ(u"Auto", Shown(p, 1887));
    // Matching after Text puts screen and smoothing back to Auto and greys it.
    zplat::PushMessageBoxAnswer(IDOK);
    Pick(p, 1887, u"Same as Text");
    EXPECT_EQ(2, +block().EachEtc.nMatchBalance);
    EXPECT_EQ(1, +block().EachEtc.nScreenSmooth);
    EXPECT_EQ(u"Auto", Shown(p, 1889));
    EXPECT_FALSE(Enabled(p, 1889));
    EXPECT_TRUE(Enabled(p, 1887));
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(2, +block().EachEtc.nMatchBalance);
  EXPECT_EQ(1, +block().EachEtc.nScreenSmooth);
}

// --- Page 189 ---------------------------------------------------------------------------------------

TEST_F(ColorAdjustDialogTest, IcmPageStoresProfilesOfTheObjectWithTheirRecords) {
  Restart(ModelSwitches{"TYPE3", true, true});
  block().nMatchType = 1;
  oem().nSimCMYKGray = 7;
  // A working list of RGB-source profiles with three entries.
  std::vector<ResidentProfileEntry> rgb(3);
  std::memset(rgb.data(), 0, rgb.size() * sizeof(ResidentProfileEntry));
  rgb[2].szProfileName[0] = u'P';
  rgb[2].dwSrcType = 5;
  work().apWorkingProfiles[RESIDENT_PROFILES_RGB_SOURCE] = rgb.data();
  work().anWorkingProfileCount[RESIDENT_PROFILES_RGB_SOURCE] = 3;
  Run([&](HWND d) {
    HWND p = page(189);
    // The built-in rows without the downloaded ones: six RGB sources (then the three printer
    // profiles of the working list), one destination, six simulations.
    EXPECT_EQ(9, SendDlgItemMessageW(p, 2268, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(1, SendDlgItemMessageW(p, 2270, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(6, SendDlgItemMessageW(p, 2273, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(6, work().anColAdjBuiltInCount[0]);
    // CMYK gray 7 matches no item: the first is selected and stored.
    EXPECT_EQ(0, +oem().nSimCMYKGray);
    Pick(p, 2268, u"Device RGB");
    Pick(p, 2268, u"sRGB");
    EXPECT_EQ(1, +oem().nImageRGBColor);
    PROFILEINFO expected = {};
    std::memcpy(expected.szProfileName, u"sRGB", 5 * sizeof(WCHAR));
    EXPECT_EQ(0, std::memcmp(&expected, &oem().ImageRGBSc, sizeof expected));
    zplat::Click(GetDlgItem(p, 2274));
    EXPECT_EQ(1, +oem().bMatchPaperColor);
    // The all-objects scope: the page is disabled by its apply step and stores nothing.
    zplat::Click(GetDlgItem(d, IDC_COLADJ_ALL));
    ApplyIccProfPage(p, &page_, 5);
    EXPECT_FALSE(Enabled(p, 2268));
    EXPECT_FALSE(Enabled(p, 1032));
    zplat::Click(GetDlgItem(d, IDC_COLADJ_EACH));
    ApplyIccProfPage(p, &page_, 5);
    EXPECT_TRUE(Enabled(p, 1032));
    // Default for photos: the default settings' RGB value 258 copies entry 2 of the working list.
    GetDefaultOemDev()->nImageRGBColor = 258;
    zplat::Click(GetDlgItem(p, 1032));
    EXPECT_EQ(258, +oem().nImageRGBColor);
    EXPECT_EQ(u'P', WCHAR(oem().ImageRGBSc.szProfileName[0]));
    EXPECT_EQ(5, +oem().ImageRGBSc.dwSrcType);
    EXPECT_EQ(0, +oem().bMatchPaperColor);
    zplat::Click(GetDlgItem(d, IDOK));
  });
  work().apWorkingProfiles[RESIDENT_PROFILES_RGB_SOURCE] = nullptr;
}

// "Same as RGB Source", the Quality page's default for each object, is no row of this page's list:
// opening the dialog and pressing OK keeps it and its record; the combo shows no item until a pick.
TEST_F(ColorAdjustDialogTest, IcmPageKeepsAnRgbSourceOnlyTheQualityPageOffers) {
  ASSERT_EQ(1, +block().nMatchSettings);
  ASSERT_EQ(2, +oem().nCharRGBColor);
  ASSERT_EQ(2, +oem().nImageRGBColor);
  const PROFILEINFO textRecord = oem().CharRGBSc;
  EXPECT_EQ(IDOK, Run([&](HWND d) {
    EXPECT_EQ(CB_ERR, SendDlgItemMessageW(page(189), 2268, CB_GETCURSEL, 0, 0));
    zplat::Click(GetDlgItem(d, IDOK));
  }));
  EXPECT_EQ(2, +oem().nCharRGBColor);
  EXPECT_EQ(0, std::memcmp(&textRecord, &oem().CharRGBSc, sizeof textRecord));
  // A pick stores as before; a value no list carries is still replaced by the first item.
  block().nMatchType = 1;
  oem().nGraphicsRGBColor = 77;
  Run([&](HWND d) {
    Pick(page(189), 2268, u"sRGB");
    EXPECT_EQ(1, +oem().nImageRGBColor);
    zplat::Click(GetDlgItem(d, IDOK));
  });
  block().nMatchType = 2;
  Run([&](HWND d) {
    EXPECT_EQ(0, SendDlgItemMessageW(page(189), 2268, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, +oem().nGraphicsRGBColor);
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(2, +oem().nCharRGBColor);
}

}  // namespace
