// The copy-protect edit dialog (a tab strip over the print-items page and the composition-method
// page) on a headless sheet with a model copy that offers it and names its texts, driven as a
// person does: the opening rule for a settings record without items, the warning when every item
// is switched off, the texts of the date format and the start number, the enabling rules, a
// method the model's rules forbid, Default, the reduced second dialog kind and a read-only sheet.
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
#include "common/dialog_ui.h"
#include "common/sheet_fixture.h"
#include "driver_folder.h"
#include "modeldata/capability.h"
#include "overlay/copyprotectdlg.h"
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

constexpr int kTab = 2125, kString = 2128, kStringCombo = 2129, kDateTime = 2130, kDateText = 2132,
              kDateEdit = 2133, kSerial = 2134, kShare = 2135, kStartText = 2137, kStartEdit = 2138,
              kJob = 2139, kSize = 2142, kAngle = 2144, kReflect = 2581, kDefault = 1032;
constexpr int kPicture = 2146, kCopyProtect = 2147, kStamp = 2148, kEffect = 2151, kCpPlacement = 2153,
              kPattern = 2155, kCpColor = 2157, kSsPlacement = 2161, kSsColor = 2105;

using drivercopy::Replace;

const char kSections[] =
    "section Dlg_CopyProtectEdit\n"
    "  entry Dlg_CopyProtectEdit \"Copy Protect\"\n"
    "  entry CPE_PrintItem \"Print Items\"\n"
    "  entry CPE_Type \"Items\"\n"
    "  entry CPE_String \"Text\"\n"
    "  entry CPE_DateTime \"Date/Time\"\n"
    "  entry CPE_DateTimeFormat \"Format\"\n"
    "  entry CPE_DateTimeEdit \"Edit...\"\n"
    "  entry CPE_SerialNumber \"Serial Number\"\n"
    "  entry CPE_DistributionNumber \"Share Number\"\n"
    "  entry CPE_StartNumber \"Start\"\n"
    "  entry CPE_DistributionNumEdit \"Edit...\"\n"
    "  entry CPE_JobNumber \"Job Number\"\n"
    "  entry CPE_TextSetting \"Text\"\n"
    "  entry CPE_TextSize \"Size\"\n"
    "  entry CPE_TextAngle \"Angle\"\n"
    "  entry CPE_CompositeMethod \"Composition\"\n"
    "  entry CPE_CopyProtect \"Copy Protect\"\n"
    "  entry CPE_Stamp \"Stamp\"\n"
    "  entry CPE_CopyProtectSetting \"Copy Protect Setting\"\n"
    "  entry CPE_CP_Effect \"Effect\"\n"
    "  entry CPE_CP_Placement \"Placement\"\n"
    "  entry CPE_CP_Pattern \"Pattern\"\n"
    "  entry CPE_CP_Color \"Colour\"\n"
    "  entry CPE_CP_ColorSetting \"Colour Setting...\"\n"
    "  entry CPE_StampSetting \"Stamp Setting\"\n"
    "  entry CPE_SS_Placement \"Placement\"\n"
    "  entry CPE_SS_Color \"Colour\"\n"
    "  entry CPE_SS_ColorSetting \"Colour Setting...\"\n"
    "  entry CPE_RefreshOption \"Reflect\"\n"
    "  entry CPE_Printitem_Default \"Default\"\n"
    "section CPE_String kind=item16 default=CPE_InvalidCopy\n"
    "  entry CPE_InvalidCopy \"Invalid Copy\"\n"
    "  entry CPE_COPY \"COPY\"\n"
    "  entry CPE_Confidential \"Confidential\"\n"
    "section CPE_TextSize kind=item16 default=CPE_TextSize_Normal\n"
    "  entry CPE_TextSize_Small \"Small\"\n"
    "  entry CPE_TextSize_Normal \"Normal\"\n"
    "  entry CPE_TextSize_Large \"Large\"\n"
    "section CPE_TextAngle kind=item16 default=CPE_TextAngle_P45\n"
    "  entry CPE_TextAngle_P45 \"+45\"\n"
    "  entry CPE_TextAngle_0 \"0\"\n"
    "  entry CPE_TextAngle_M45 \"-45\"\n"
    "section CPE_CP_Effect kind=item16 default=CPE_CP_EmbossText\n"
    "  entry CPE_CP_EmbossText \"Embossed Text\"\n"
    "  entry CPE_CP_EmbossBackground \"Embossed Background\"\n"
    "section CPE_CP_Placement kind=item16 default=CPE_CP_Front\n"
    "  entry CPE_CP_Front \"Front\"\n"
    "  entry CPE_CP_Back \"Back\"\n"
    "section CPE_SS_Placement kind=item16 default=CPE_SS_Front\n"
    "  entry CPE_SS_Front \"Front\"\n"
    "  entry CPE_SS_Back \"Back\"\n"
    "section DateFormat kind=item16 default=DateFormat_YYMMDD\n"
    "  entry DateFormat_YYMMDD \"[YY/MM/DD]\"\n"
    "  entry DateFormat_MDDYYYY \"[M/DD/YYYY]\"\n"
    "  entry DateFormat_DDMMYY \"[DD.MM.YY]\"\n"
    "section TimeFormat kind=item16 default=TimeFormat_HMMI\n"
    "  entry TimeFormat_HMMI \"[H:MM]\"\n"
    "  entry TimeFormat_HHMM \"[HH:MM]\"\n";

// The model's rules forbid the stamp composition while copy protect is off.
const char kStampRule[] =
    "rule availability\n"
    "  target CPE_CompositeMethod CPE_Stamp\n"
    "  result CPE_CompositeMethod CPE_Stamp\n"
    "  term CopyProtect CopyProtectOFF compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=291\n\n";

// noItemText: the model as shipped, without the text of the no-item warning.
std::vector<uint8_t> ModelCopy(const char* dialogKind, bool noItemText = false) {
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  Replace(model, "set CopyProtect_DlgType TYPE3", std::string("set CopyProtect_DlgType ") + dialogKind);
  if (!noItemText)
    InsertAfter(model, "section MessageStr", "  entry Msg_260 \"Choose at least one item to print.\"\n");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_291 \"The stamp needs copy protect switched on.\"\n");
  model += "\n" + std::string(kSections);
  return modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
}
std::vector<uint8_t> RulesCopy() {
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc");
  const size_t at = rules.find("# --- Follow-up checks");
  EXPECT_NE(std::string::npos, at);
  rules.insert(at, kStampRule);
  return modeloverride::CompileEdited(rules, "ZEDQ_UIC.VDF");
}

using dlgui::Enabled;
using dlgui::Pick;
using dlgui::Shown;
using dlgui::Visible;
using sheetui::Click;
bool Checked(HWND w, int id) {
  return IsDlgButtonChecked(w, id) == BST_CHECKED;
}
std::u16string Text(HWND w, int id) {
  WCHAR text[128] = {};
  GetDlgItemTextW(w, id, text, 128);
  return text;
}
// The tab strip's current page window.
HWND CurrentPage(HWND dialog) {
  HWND tab = GetDlgItem(dialog, kTab);
  TCITEMW item = {};
  item.mask = TCIF_PARAM;
  SendMessageW(tab, TCM_GETITEMW, SendMessageW(tab, TCM_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<HWND>(item.lParam);
}
// A click on the tab of that index.
void ClickTab(HWND dialog, int index) {
  HWND tab = GetDlgItem(dialog, kTab);
  RECT r = {};
  SendMessageW(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tab, WM_LBUTTONUP, 0, at);
  zplat::PumpMessages();
}
void Picture(HWND dialog, const char* name) {
  InvalidateRect(dialog, nullptr, TRUE);
  EnumChildWindows(
      dialog, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(DIALOGS_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
}

// The current page lies inside the tab control's frame, below its tabs, and the frame is drawn
// whole around it: its right and bottom edges are the dark edge of a raised frame.
void ExpectThePageInsideTheTabFrame(HWND dialog) {
  HWND tab = GetDlgItem(dialog, kTab);
  HWND page = CurrentPage(dialog);
  ASSERT_NE(page, nullptr);
  RECT frame = {}, inside = {}, row = {};
  GetWindowRect(tab, &frame);
  GetWindowRect(page, &inside);
  SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_GE(inside.left, frame.left + 2);
  EXPECT_LE(inside.right, frame.right - 2);
  EXPECT_LE(inside.bottom, frame.bottom - 2) << "the page runs over the frame's bottom edge";
  EXPECT_GE(inside.top, frame.top + row.bottom);
  HDC surface = zplat::WindowSurface(dialog);
  RECT window = {};
  GetWindowRect(dialog, &window);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  EXPECT_EQ(dark, ZPlatGdiReadPixel(surface, (frame.left + frame.right) / 2 - window.left, frame.bottom - 1 - window.top));
  EXPECT_EQ(dark, ZPlatGdiReadPixel(surface, frame.left + 3 - window.left, frame.bottom - 1 - window.top));
  EXPECT_EQ(dark, ZPlatGdiReadPixel(surface, frame.right - 1 - window.left, inside.bottom - 4 - window.top));
}

class CopyProtectDialogTest : public sheetfixture::HeadlessSheetTest {
 protected:
  void SetUp() override { Start("TYPE1"); }
  void Start(const char* dialogKind, bool noItemText = false) {
    StartHost(ICC_WIN95_CLASSES | ICC_TAB_CLASSES);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Write("ZEDQ_UIC.VDF", RulesCopy())
        .Write("ZEDQ_DEV.VDF", ModelCopy(dialogKind, noItemText));
    OpenSheet();
  }
  // The dialog opened through the launcher with the steps run on it; its result.
  INT_PTR Open(std::function<void(HWND dialog)> steps) {
    zplat::PushDialogScript([&](HWND dialog) { steps(dialog); });
    return OpenCopyProtectDrvEditDlg(nullptr, &page_);
  }
};

// Settings without any item: the text item is switched on with built-in string 1 while the pages
// open, and Cancel takes that back with everything else: the person never made that change; both
// pages pictured.
TEST_F(CopyProtectDialogTest, OpeningWithoutItemsSwitchesTheTextOnAndCancelUndoesIt) {
  oem().bStamp = 0;
  oem().nFixedStamp = 3;
  oem().bTimeDate = oem().bSerialNo = oem().bDistributionNumber = oem().bJobNumber = 0;
  oem().nBackPattern = 2;
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  std::u16string shownString, caption, tab0;
  bool stringChecked = false, patternOnSecond = false;
  const INT_PTR result = Open([&](HWND dialog) {
    HWND items = CurrentPage(dialog);
    ASSERT_NE(nullptr, items);
    WCHAR title[64] = {};
    GetWindowTextW(dialog, title, 64);
    caption = title;
    stringChecked = Checked(items, kString);
    shownString = Shown(items, kStringCombo);
    Picture(dialog, "copyprotect-edit-items.png");
    ExpectThePageInsideTheTabFrame(dialog);
    ClickTab(dialog, 1);
    HWND method = CurrentPage(dialog);
    patternOnSecond = method != items && GetDlgItem(method, kPattern) != nullptr;
    Picture(dialog, "copyprotect-edit-method.png");
    ExpectThePageInsideTheTabFrame(dialog);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(2, result);
  EXPECT_EQ(u"Copy Protect", caption);
  EXPECT_TRUE(stringChecked);
  EXPECT_EQ(u"Invalid Copy", shownString);
  EXPECT_TRUE(patternOnSecond);
  EXPECT_EQ(0, oem().bStamp);
  EXPECT_EQ(3, oem().nFixedStamp);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

// Every item switched off and the other tab chosen: message 260, the item cleared last comes back
// on and the print-items page stays; OK then closes with the item on.
TEST_F(CopyProtectDialogTest, LeavingThePageWithoutItemsBringsBackTheItemClearedLast) {
  oem().bStamp = 1;
  oem().bTimeDate = 1;
  oem().bSerialNo = oem().bDistributionNumber = oem().bJobNumber = 0;
  bool stayed = false, dateBack = false;
  std::u16string message;
  const INT_PTR result = Open([&](HWND dialog) {
    HWND items = CurrentPage(dialog);
    Click(items, kString);
    Click(items, kDateTime);
    EXPECT_EQ(0, oem().bStamp);
    EXPECT_EQ(0, oem().bTimeDate);
    const size_t before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    ClickTab(dialog, 1);
    if (Logged() > before) message = zplat::MessageBoxLog().back().text;
    stayed = CurrentPage(dialog) == items && IsWindowVisible(items);
    dateBack = Checked(items, kDateTime) && !Checked(items, kString);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Choose at least one item to print.", message);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(dateBack);
  EXPECT_EQ(1, oem().bTimeDate);
  EXPECT_EQ(0, oem().bStamp);
}

// Without the warning's text the page still keeps one item: no box, the item cleared last comes
// back on and the page stays.
TEST_F(CopyProtectDialogTest, WithoutTheWarningTextTheItemClearedLastStillComesBack) {
  TearDown();
  Start("TYPE1", true);
  oem().bStamp = 1;
  oem().bSerialNo = 1;
  oem().bTimeDate = oem().bDistributionNumber = oem().bJobNumber = 0;
  bool stayed = false, serialBack = false;
  size_t boxes = 1;
  EXPECT_EQ(1, Open([&](HWND dialog) {
    HWND items = CurrentPage(dialog);
    Click(items, kString);
    Click(items, kSerial);
    const size_t before = Logged();
    ClickTab(dialog, 1);
    boxes = Logged() - before;
    stayed = CurrentPage(dialog) == items && IsWindowVisible(items);
    serialBack = Checked(items, kSerial) && !Checked(items, kString);
    Click(dialog, IDOK);
  }));
  EXPECT_EQ(0u, boxes);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(serialBack);
  EXPECT_EQ(1, oem().bSerialNo);
  EXPECT_EQ(0, oem().bStamp);
}

// The read-only texts: the start number with eight digits or only those needed, and the date format
// from the model's rows (inner texts, the time behind a blank when it is printed).
TEST_F(CopyProtectDialogTest, StartNumberAndDateFormatTexts) {
  struct StartCase {
    LONG digit, start;
    const char16_t* shown;
  } starts[] = {{0, 25, u"00000025"}, {1, 25, u"25"}, {0, 99999999, u"99999999"}};
  for (const StartCase& c : starts) {
    oem().bDistributionNumber = 1;
    oem().bDigit = c.digit;
    oem().dwStartNumber = c.start;
    std::u16string shown;
    Open([&](HWND dialog) {
      shown = Text(CurrentPage(dialog), kStartText);
      Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(c.shown, shown) << c.start;
  }
  struct DateCase {
    WORD date;
    LONG time;
    WORD timeFormat;
    const char16_t* shown;
  } dates[] = {{0, 0, 1, u"YY/MM/DD"}, {1, 1, 2, u"M/DD/YYYY HH:MM"}, {4, 1, 1, u"DD.MM.YY H:MM"}};
  for (const DateCase& c : dates) {
    WCHAR text[32] = {};
    ASSERT_TRUE(BuildCopyProtectDateText(c.date, c.time, c.timeFormat, text, 32)) << c.date;
    EXPECT_EQ(c.shown, std::u16string(text)) << c.date;
  }
  // A format without a row leaves the text as it was, the time's too when the time is not printed.
  for (const DateCase& c : {DateCase{9, 0, 1, u""}, DateCase{0, 0, 9, u""}, DateCase{0, 1, 9, u""}}) {
    WCHAR kept[32] = u"kept";
    EXPECT_FALSE(BuildCopyProtectDateText(c.date, c.time, c.timeFormat, kept, 32)) << c.date << c.timeFormat;
    EXPECT_EQ(u"kept", std::u16string(kept));
  }
  oem().bTimeDate = 1;
  DATETIMEFORMAT f = {1, 1, 2};
  std::memcpy(&oem().CP_DateTime, &f, sizeof f);
  std::u16string shown;
  Open([&](HWND dialog) {
    shown = Text(CurrentPage(dialog), kDateText);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(u"M/DD/YYYY HH:MM", shown);
}

// The controls follow the items and the composition; picking a stamp placement writes it at once.
TEST_F(CopyProtectDialogTest, TheControlsFollowTheItemsAndTheComposition) {
  oem().bStamp = 1;
  oem().bTimeDate = oem().bDistributionNumber = 0;
  oem().bCopyProtect = 1;  // the model's rule allows the stamp composition then
  oem().bCompositeMethod = 1;
  const INT_PTR result = Open([&](HWND dialog) {
    HWND items = CurrentPage(dialog);
    EXPECT_TRUE(Enabled(items, kStringCombo));
    EXPECT_FALSE(Enabled(items, kDateText));
    EXPECT_FALSE(Enabled(items, kDateEdit));
    EXPECT_FALSE(Enabled(items, kStartEdit));
    Click(items, kDateTime);
    Click(items, kShare);
    EXPECT_TRUE(Enabled(items, kDateText) && Enabled(items, kDateEdit));
    EXPECT_TRUE(Enabled(items, kStartText) && Enabled(items, kStartEdit));
    Click(items, kString);
    EXPECT_FALSE(Enabled(items, kStringCombo));
    Pick(items, kAngle, u"-45");
    EXPECT_EQ(2, +oem().nAngle);
    Pick(items, kSize, u"Large");
    EXPECT_EQ(3, oem().nPatternSize);
    // The shipped model's machine talks to the device: Reflect is offered.
    EXPECT_TRUE(Visible(items, kReflect));
    ClickTab(dialog, 1);
    HWND method = CurrentPage(dialog);
    EXPECT_TRUE(Checked(method, kCopyProtect));
    EXPECT_TRUE(Enabled(method, kEffect) && Enabled(method, kPattern) && Enabled(method, kCpColor));
    EXPECT_FALSE(Enabled(method, kSsPlacement) || Enabled(method, kSsColor));
    Click(method, kStamp);
    EXPECT_EQ(0, oem().bCompositeMethod);
    EXPECT_FALSE(Enabled(method, kEffect) || Enabled(method, kPattern) || Enabled(method, kCpColor));
    EXPECT_TRUE(Enabled(method, kSsPlacement) && Enabled(method, kSsColor));
    Pick(method, kSsPlacement, u"Back");
    EXPECT_EQ(1, oem().nCPE_SS_Placement);
    Pick(method, kSsColor, u"Cyan");
    EXPECT_EQ(7, +oem().nCPE_SS_Color);
    Picture(dialog, "copyprotect-edit-stamp.png");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(0, oem().bStamp);
  EXPECT_EQ(1, oem().bTimeDate);
  EXPECT_EQ(1, oem().bDistributionNumber);
  EXPECT_EQ(0, oem().bCompositeMethod);
}

// The method picture: what the page draws into its picture button, on white, as colour classes.
struct MethodPicture {
  bool red = false;   // the stamp's ink
  bool grey = false;  // the dots of the copy-protect pattern
};
MethodPicture DrawMethodPicture(HWND method) {
  MethodPicture seen;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 40, 34);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, surface);
  RECT all = {0, 0, 40, 34};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_BUTTON;
  item.CtlID = kPicture;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = GetDlgItem(method, kPicture);
  item.hDC = dc;
  item.rcItem = all;
  SendMessageW(method, WM_DRAWITEM, kPicture, reinterpret_cast<LPARAM>(&item));
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 40; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      if (r > 150 && g < 100 && b < 100) seen.red = true;
      if (r == g && g == b && r > 60 && r < 160) seen.grey = true;
    }
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  return seen;
}

// The picture shows the chosen composition: the copy-protect pattern's dot field, or a red stamp
// over the text once the stamp is chosen.
TEST_F(CopyProtectDialogTest, TheMethodPictureShowsTheChosenComposition) {
  oem().bCopyProtect = 1;
  oem().bCompositeMethod = 1;
  MethodPicture copyProtect, stamp;
  Open([&](HWND dialog) {
    ClickTab(dialog, 1);
    HWND method = CurrentPage(dialog);
    copyProtect = DrawMethodPicture(method);
    Click(method, kStamp);
    stamp = DrawMethodPicture(method);
    Click(dialog, IDCANCEL);
  });
  EXPECT_TRUE(copyProtect.grey);
  EXPECT_FALSE(copyProtect.red);
  EXPECT_TRUE(stamp.red);
  EXPECT_FALSE(stamp.grey);
}

// A machine the model knows no device link for: Reflect is hidden and disabled on both pages.
TEST_F(CopyProtectDialogTest, WithoutADeviceLinkBothPagesHideReflect) {
  ASSERT_NE(nullptr, g_pCmnDevCap);
  struct MachinesBack {
    LONG count = g_pCmnDevCap->nMachineInfoCount;
    ~MachinesBack() { g_pCmnDevCap->nMachineInfoCount = count; }
  } machinesBack;
  g_pCmnDevCap->nMachineInfoCount = 0;
  bool itemsShown = true, methodShown = true;
  Open([&](HWND dialog) {
    HWND items = CurrentPage(dialog);
    itemsShown = Visible(items, kReflect) || Enabled(items, kReflect);
    ClickTab(dialog, 1);
    HWND method = CurrentPage(dialog);
    methodShown = Visible(method, kReflect) || Enabled(method, kReflect);
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(itemsShown);
  EXPECT_FALSE(methodShown);
}

// The model's rule forbids the stamp while copy protect is off: its message, the composition stays
// the copy-protect one and the radio buttons show it again.
TEST_F(CopyProtectDialogTest, ACompositionTheRulesForbidIsTakenBack) {
  oem().bCopyProtect = 0;
  oem().bCompositeMethod = 1;
  bool copyProtectChecked = false, stampChecked = true, groupEnabled = false;
  std::u16string message;
  Open([&](HWND dialog) {
    ClickTab(dialog, 1);
    HWND method = CurrentPage(dialog);
    const size_t before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    Click(method, kStamp);
    for (size_t i = before; i < Logged(); ++i) message += zplat::MessageBoxLog()[i].text;
    copyProtectChecked = Checked(method, kCopyProtect);
    stampChecked = Checked(method, kStamp);
    groupEnabled = Enabled(method, kEffect);
    Click(dialog, IDCANCEL);
  });
  EXPECT_NE(std::u16string::npos, message.find(u"The stamp needs copy protect switched on."))
      << message.size();
  EXPECT_EQ(1, oem().bCompositeMethod);
  EXPECT_TRUE(copyProtectChecked);
  EXPECT_FALSE(stampChecked);
  EXPECT_TRUE(groupEnabled);
}

// Default takes each page's own fields from the default settings, and nothing else.
TEST_F(CopyProtectDialogTest, DefaultRestoresEachPagesOwnFields) {
  const OEMDEV defaults = *GetDefaultOemDev();
  oem().bCopyProtect = 1;
  oem().bSerialNo = 1;
  oem().nPatternSize = 3;
  oem().nCPE_CP_Color = 7;
  oem().nCPE_CP_Density = 1;
  oem().nPattern = 1;
  Open([&](HWND dialog) {
    Click(CurrentPage(dialog), kDefault);
    EXPECT_EQ(defaults.bSerialNo, oem().bSerialNo);
    EXPECT_EQ(defaults.nPatternSize, oem().nPatternSize);
    EXPECT_EQ(7, +oem().nCPE_CP_Color);  // the other page's field
    ClickTab(dialog, 1);
    Click(CurrentPage(dialog), kDefault);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(+defaults.nCPE_CP_Color, +oem().nCPE_CP_Color);
  EXPECT_EQ(+defaults.nCPE_CP_Density, +oem().nCPE_CP_Density);
  EXPECT_EQ(defaults.nPattern, oem().nPattern);
  EXPECT_EQ(1, oem().bCopyProtect);  // not a field of the dialog
}

// A sheet that may not change document settings: the pages' controls are disabled, OK still works.
TEST_F(CopyProtectDialogTest, AReadOnlySheetDisablesThePagesControls) {
  context_->dwPermission = 0;
  Open([&](HWND dialog) {
    HWND items = CurrentPage(dialog);
    for (int id : {kString, kStringCombo, kDateTime, kSerial, kShare, kJob, kSize, kAngle, kDefault})
      EXPECT_FALSE(Enabled(items, id)) << id;
    ClickTab(dialog, 1);
    HWND method = CurrentPage(dialog);
    for (int id : {kCopyProtect, kStamp, kEffect, kCpPlacement, kPattern, kCpColor, kDefault})
      EXPECT_FALSE(Enabled(method, id)) << id;
    EXPECT_TRUE(Enabled(dialog, IDOK));
    Click(dialog, IDOK);
  });
}

class ReducedCopyProtectDialogTest : public CopyProtectDialogTest {
 protected:
  void SetUp() override { Start("TYPE2"); }
};

// The second dialog kind: no share or job number, the reduced composition page, and leaving it
// writes effect, placement and colour only.
TEST_F(ReducedCopyProtectDialogTest, TheReducedKindHidesTheNumbersAndKeepsTheOtherFields) {
  oem().bCompositeMethod = 1;
  oem().nBackPattern = 2;
  oem().nCPE_SS_Placement = 1;
  oem().nCPE_SS_Color = 7;
  oem().nCPE_CP_Placement = 0;
  bool numbersHidden = false, reduced = false;
  Open([&](HWND dialog) {
    HWND items = CurrentPage(dialog);
    numbersHidden = !Visible(items, kShare) && !Visible(items, kJob) && !Visible(items, kStartEdit) &&
                    !Visible(items, 2230) && Visible(items, kSerial);
    ClickTab(dialog, 1);
    HWND method = CurrentPage(dialog);
    reduced = GetDlgItem(method, kPicture) == nullptr && GetDlgItem(method, kPattern) == nullptr &&
              GetDlgItem(method, kSsColor) == nullptr && Enabled(method, kEffect);
    Picture(dialog, "copyprotect-edit-reduced.png");
    Pick(method, kCpPlacement, u"Back");
    Pick(method, kCpColor, u"Magenta");
    ClickTab(dialog, 0);
    Click(dialog, IDOK);
  });
  EXPECT_TRUE(numbersHidden);
  EXPECT_TRUE(reduced);
  EXPECT_EQ(1, oem().nCPE_CP_Placement);
  EXPECT_EQ(6, +oem().nCPE_CP_Color);
  EXPECT_EQ(1, oem().bCompositeMethod);
  EXPECT_EQ(2, oem().nBackPattern);
  EXPECT_EQ(1, oem().nCPE_SS_Placement);
  EXPECT_EQ(7, +oem().nCPE_SS_Color);
}

}  // namespace
