// The hint line at the foot of a page, the information icons beside the controls with their
// tooltips after a change of a setting, and the reasons shown for disabled controls.
#include <zplat/gdi_test.h>

#include <cstring>
#include <filesystem>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls_fixture.h"
#include "devicelink/devlinkversion.h"
#include "easyset/easyseteditem.h"
#include "easyset/easysetlist.h"
#include "modeldata/capability.h"
#include "overlay/deviceformlist.h"
#include "overlay/formlist.h"
#include "pages/mytabhost.h"
#include "settings/builtinrules.h"
#include "settings/disabledreasons.h"
#include "settings/ruleenv.h"
#include "overlay/wmklistitem.h"

namespace controlstest {
namespace {

// Easy Sets for the Easy Set dialogs' lists: entries with a valid header, and the editing dialog's
// list items that hold them.
struct EasySets {
  std::vector<EasySetEntry*> entries;
  std::vector<std::unique_ptr<EasySetEditItem>> items;
  ~EasySets() {
    for (EasySetEntry* e : entries) GlobalFree(e);
  }
  EasySetEntry* Make(LONG kind, SHORT protect = 0) {
    EasySetHeader h = {};
    std::memcpy(h.signature, "VEES", 4);
    h.versionnum = 1;
    h.protect = protect;
    EasySetEntry* e = AllocEasySetEntry(&h, nullptr);
    e->kind = kind;
    entries.push_back(e);
    return e;
  }
  // Items of list 1907: `shared` shared sets, then `personal` personal ones.
  void List(HWND dlg, int shared, int personal, SHORT protect = 0) {
    HWND list = GetDlgItem(dlg, IDC_EASYSET_EDIT_LIST);
    for (int i = 0; i < shared + personal; ++i) {
      items.push_back(std::make_unique<EasySetEditItem>());
      items.back()->entry = Make(i < shared ? EASYSET_KIND_SHARED : EASYSET_KIND_PERSONAL, protect);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"set"));
      SendMessageW(list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(items.back().get()));
    }
  }
};

const std::u16string kBooklet =
    u"Booklet printing folds the sheets in the middle: the pages are imposed two to a side.";
const std::u16string kHeavy = u"Heavy paper printed on both sides slows the printer down.";

class HintLine : public PageTest {
 public:
  // A page with the hint area at the foot: the icon narrower than its bitmap, the text beside it.
  HWND HintPage(LONG dialogId, std::vector<Control> more = {}) {
    std::vector<Control> c = {{HINT_ICON_ID, u"STATIC", SS_OWNERDRAW, {10, 250, 30, 270}, u""},
                              {HINT_TEXT_ID, u"EDIT", ES_MULTILINE | ES_READONLY, {44, 244, 400, 290}, u""}};
    c.insert(c.end(), more.begin(), more.end());
    return Page(dialogId, c);
  }
  void RuleHints(LONG dialogId, std::vector<LONG> numbers) {
    for (PageHintEntry* e = PageHintTable; e->dwDialogId; ++e) {
      if (e->dwDialogId != static_cast<DWORD>(dialogId)) continue;
      auto* list = static_cast<LONG*>(GlobalLock(e->hHintList));
      ASSERT_NE(list, nullptr);
      for (size_t i = 0; i < numbers.size(); ++i) list[i] = numbers[i];
      GlobalUnlock(e->hHintList);
      e->dwActive = 1;
      e->dwCount = static_cast<DWORD>(numbers.size());
    }
  }
  bool Shown() { return PlaceOf(HINT_TEXT_ID).right > PlaceOf(HINT_TEXT_ID).left; }
};

TEST_F(HintLine, PageHintsAndRuleHintsMakeTheLine) {
  struct Case {
    const char* name;
    LONG page;
    std::function<void(HintLine&)> set;
    std::u16string text;  // empty: the hint area is hidden
  };
  const Case cases[] = {
      {"booklet layout", 101, [](HintLine& t) { t.oem().nDuplex = 3; }, kBooklet},
      {"two-sided", 101, [](HintLine& t) { t.oem().nDuplex = 2; }, u""},
      {"the page hint comes before the rules' hints, one line each", 101,
       [](HintLine& t) {
         t.oem().nDuplex = 3;
         t.RuleHints(101, {205, 202});
       },
       kBooklet + u"\r\n" + kHeavy + u"\r\nEnter a file name."},
      {"a zero ends the rules' list", 101, [](HintLine& t) { t.RuleHints(101, {205, 0, 202}); }, kHeavy},
      {"covers before combined pages", 112,
       [](HintLine& t) {
         t.oem().bNup = 1;
         t.oem().bBackCover = 1;
       },
       u"Covers are printed before pages are combined on a sheet."},
      {"pages per sheet without covers", 112, [](HintLine& t) { t.oem().bNup = 1; }, u""},
      {"printer numbering", 104, [](HintLine& t) { t.oem().DateTimePageNo.bNumberingPRN = 1; },
       u"Page numbers are printed by the printer: the first number is the printer's."},
      {"an empty form list", 2516, nullptr, u"No overlay form is stored yet. Create one with Host Overlay Create."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oem() = *GetDefaultOemDev();
    ResetPageHints();
    HintPage(c.page, {{1563, u"SysListView32", LVS_REPORT, {10, 10, 200, 100}, u""}});
    if (c.set) c.set(*this);
    DispHintText();
    EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)), c.text);
    if (!c.text.empty() && c.page != 2516) {
      EXPECT_TRUE(Shown());
    } else if (c.text.empty()) {
      EXPECT_FALSE(Shown());
    }
    DestroyWindow(hPage_);
    hPage_ = nullptr;
  }
}

TEST_F(HintLine, AreaIsMeasuredOnceAndTheIconGrowsToItsBitmap) {
  HintPage(101);
  oem().nDuplex = 3;
  DispHintText();
  // The icon's place grew about its centre to the 32 x 32 bitmap; the text keeps its place.
  EXPECT_EQ(PlaceOf(HINT_ICON_ID).left, 4);
  EXPECT_EQ(PlaceOf(HINT_ICON_ID).top, 244);
  EXPECT_EQ(PlaceOf(HINT_ICON_ID).right, 36);
  EXPECT_EQ(PlaceOf(HINT_ICON_ID).bottom, 276);
  EXPECT_EQ(PlaceOf(HINT_TEXT_ID).left, 44);
  EXPECT_EQ(PlaceOf(HINT_TEXT_ID).right, 400);

  // Hidden: both controls shrink to nothing; shown again at the places measured first, even when
  // the page moved them meanwhile.
  oem().nDuplex = 1;
  DispHintText();
  EXPECT_EQ(PlaceOf(HINT_TEXT_ID).right - PlaceOf(HINT_TEXT_ID).left, 0);
  EXPECT_EQ(PlaceOf(HINT_ICON_ID).right - PlaceOf(HINT_ICON_ID).left, 0);
  MoveWindow(GetDlgItem(hPage_, HINT_TEXT_ID), 0, 0, 5, 5, FALSE);
  oem().nDuplex = 3;
  DispHintText();
  EXPECT_EQ(PlaceOf(HINT_TEXT_ID).left, 44);
  EXPECT_EQ(PlaceOf(HINT_TEXT_ID).bottom, 290);
}

TEST_F(HintLine, FormListAndLineBreaks) {
  // A hint entry with backslash-n shows a line break in the hint line.
  SetEntry(GetHintStrTable(), 201, u"First line\\nsecond line");
  HintPage(2516, {{1563, u"SysListView32", LVS_REPORT, {10, 10, 200, 100}, u""}});
  DispHintText();
  EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)),
            u"No overlay form is stored yet. Create one with Host Overlay Create.");
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"FORM1");
  SendMessageW(GetDlgItem(hPage_, 1563), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  DispHintText();
  EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)), u"First line\r\nsecond line");
}

TEST_F(HintLine, ProfileFileNames) {
  // The profile dialog: an empty name, then a name that is not an 8.3 name when the model asks
  // for them; any name when it does not.
  struct Case {
    LONG fileNameSwitch;
    const char16_t* name;
    std::u16string text;
  };
  const Case cases[] = {{2, u"", u"Enter a file name."},
                        {2, u"toolongname.icc", u"The file name must have at most 8 characters, a dot and 3 characters."},
                        {2, u"name.icc4", u"The file name must have at most 8 characters, a dot and 3 characters."},
                        {2, u"a.b.c", u"The file name must have at most 8 characters, a dot and 3 characters."},
                        {2, u"PROFILE1.ICC", u""},
                        {1, u"toolongname.icc", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    g_pCmnDevCap->ColorProfile_FileName = c.fileNameSwitch;
    HintPage(2286, {{1543, u"EDIT", 0, {10, 10, 200, 30}, c.name}});
    DispHintText();
    EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)), c.text);
    DestroyWindow(hPage_);
    hPage_ = nullptr;
  }
}

TEST_F(HintLine, PageHintIsCutAtItsCapacity) {
  SetEntry(GetHintStrTable(), 75, std::u16string(349, u'x'));
  oem().nDuplex = 3;
  WCHAR buffer[HINT_TEXT_LENGTH] = {};
  Page(101, {});
  EXPECT_EQ(SelectHintText(hPage_, &page_, 101, buffer), 1);
  EXPECT_EQ(std::u16string(buffer), std::u16string(349, u'x'));
  // A second hint into the same 350-character room leaves it as it was.
  EXPECT_EQ(SelectHintText(hPage_, &page_, 101, buffer), 1);
  EXPECT_EQ(std::u16string(buffer), std::u16string(349, u'x'));
}

TEST_F(HintLine, MyTabHostingHoldsTheLineBack) {
  // While My Tab hosts the pages' controls, or hosts this page, a refresh with the busy check
  // leaves the line as it was; without the check, or once My Tab lets go, the line follows.
  MyTabHostRecord host = {};
  HintPage(101);
  context_->UiData.WorkArea.pMyTabHost = &host;
  oem().nDuplex = 3;
  struct Case {
    const char* name;
    DWORD tag;
    bool thisPage;
    LONG busyCheck;
    bool refreshed;
  };
  const Case cases[] = {{"hosting", MYTAB_HOST_TAG, false, 1, false},
                        {"this page is hosted", 0, true, 1, false},
                        {"the dialog's own refresh skips the check", MYTAB_HOST_TAG, true, 0, true},
                        {"another page hosted, no tag", 0, false, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDlgItemTextW(hPage_, HINT_TEXT_ID, u"old");
    host.dwTag = c.tag;
    host.hChildWindow = c.thisPage ? hPage_ : nullptr;
    BuildHintTexts(hPage_, &page_, 101, c.busyCheck);
    EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)), c.refreshed ? kBooklet : u"old");
  }
  context_->UiData.WorkArea.pMyTabHost = nullptr;
}

TEST_F(HintLine, UserSettingAndPrinterProfileHints) {
  struct Case {
    const char* name;
    LONG page;
    std::function<void(SheetWorkArea&)> set;
    std::u16string text;
  };
  const Case cases[] = {
      {"opened by its own button", 131, nullptr, u"These user settings are sent with every job that needs them."},
      {"opened for secure printing", 131,
       [](SheetWorkArea& w) { w.dwUserSettingOpener = SHEET_USER_SETTING_FROM_SECURE_OUTPUT; },
       u"Enter the user name and password that secure or stored printing needs."},
      {"opened for another output method", 131,
       [](SheetWorkArea& w) { w.dwUserSettingOpener = SHEET_USER_SETTING_FROM_OTHER_OUTPUT; },
       u"Choose how the printer holds this job, then enter the user settings it needs."},
      {"no printer profile", 2287, nullptr,
       u"The printer holds no color profile yet. Download one with the profile tool."},
      {"a profile in the third list", 2287, [](SheetWorkArea& w) { w.anPrinterProfileCount[2] = 1; },
       u"Choose a color profile that the printer holds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&context_->UiData.WorkArea, 0, sizeof context_->UiData.WorkArea);
    if (c.set) c.set(context_->UiData.WorkArea);
    HintPage(c.page);
    DispHintText();
    EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)), c.text);
    DestroyWindow(hPage_);
    hPage_ = nullptr;
  }
}

// A report list view with the file-name, name and location columns of the profile and form
// management dialogs.
void FillListView(HWND list, const std::vector<std::array<const char16_t*, 3>>& rows, int selected) {
  for (int col = 0; col < 3; ++col) {
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 60;
    SendMessageW(list, LVM_INSERTCOLUMNW, col, reinterpret_cast<LPARAM>(&column));
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<LPWSTR>(rows[i][0]);
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int col = 1; col < 3; ++col) {
      LVITEMW sub = {};
      sub.iSubItem = col;
      sub.pszText = const_cast<LPWSTR>(rows[i][col]);
      SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
    }
  }
  LVITEMW state = {};
  state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, selected, reinterpret_cast<LPARAM>(&state));
}

TEST_F(HintLine, ANameAlreadyInTheProfileOrFormListIsNamed) {
  struct Case {
    const char* name;
    LONG page, driverList, availableList, nameEdit;
    const char16_t* typed;
    std::u16string text;
  };
  const std::u16string taken = u"This name is already in the list.";
  const Case cases[] = {{"a profile named like another of the same place", 2286, 1538, 1533, 1543, u"A.ICC", taken},
                        {"a new profile name", 2286, 1538, 1533, 1543, u"C.ICC", u""},
                        {"a form named like one the printer holds", 2517, 1568, 1563, 1572, u"DEV.FRM", taken},
                        {"a new form name", 2517, 1568, 1563, 1572, u"NEW.FRM", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pCmnDevCap->ColorProfile_FileName = 1;
    g_pCmnDevCap->PrinterOverlay_FileName = 1;
    HintPage(c.page, {{c.driverList, u"SysListView32", LVS_REPORT | LVS_SINGLESEL, {10, 10, 200, 100}, u""},
                      {c.availableList, u"SysListView32", LVS_REPORT | LVS_SINGLESEL, {210, 10, 400, 100}, u""},
                      {c.nameEdit, u"EDIT", 0, {10, 110, 200, 130}, c.typed}});
    FillListView(GetDlgItem(hPage_, c.driverList), {{u"A.ICC", u"One", u"C:"}, {u"B.ICC", u"Two", u"C:"}}, 1);
    FillListView(GetDlgItem(hPage_, c.availableList), {{u"DEV.FRM", u"Device", u"C:"}}, -1);
    DispHintText();
    EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)), c.text);
    DestroyWindow(hPage_);
    hPage_ = nullptr;
  }
}

TEST_F(HintLine, EasySetEditingHintsFollowTheSetAndTheUser) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer, nullptr));
  struct Case {
    const char* name;
    bool admin;
    LONG kind;
    SHORT protect;
    LONG dialogSwitch;
    const char16_t* setName;
    int selected;
    std::u16string text;
  };
  const std::u16string update = u"Click Update to keep the new name and comment.";
  const std::u16string noName = u"Enter a name for the Easy Set.";
  const Case cases[] = {
      {"an administrator on a protected set", true, EASYSET_KIND_SHARED, 1, 2, u"Office", 0,
       u"This Easy Set is protected: it cannot be changed or deleted."},
      {"an administrator renaming a set", true, EASYSET_KIND_SHARED, 0, 2, u"Office", 0, update},
      {"names kept by the model's dialog style", true, EASYSET_KIND_PERSONAL, 0, 1, u"Office", 0, u""},
      {"a user on a shared set", false, EASYSET_KIND_SHARED, 0, 2, u"Office", 0,
       u"Only an administrator of the printer can change this Easy Set."},
      {"a user renaming a personal set", false, EASYSET_KIND_PERSONAL, 0, 2, u"Mine", 0, update},
      {"a user's personal set without a name", false, EASYSET_KIND_PERSONAL, 0, 2, u"", 0, noName},
      {"a protected set without a name", true, EASYSET_KIND_SHARED, 1, 2, u"", 0,
       u"This Easy Set is protected: it cannot be changed or deleted.\r\n" + noName},
      {"nothing selected", true, EASYSET_KIND_SHARED, 1, 2, u"", -1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pCmnDevCap->Dlg_EasySet = c.dialogSwitch;
    context_->hPrinter = c.admin ? printer : nullptr;
    HintPage(168, {{IDC_EASYSET_EDIT_LIST, u"LISTBOX", LBS_NOTIFY, {10, 10, 200, 100}, u""},
                   {1901, u"EDIT", 0, {10, 110, 200, 130}, c.setName}});
    EasySets sets;
    sets.List(hPage_, c.kind == EASYSET_KIND_SHARED ? 1 : 0, c.kind == EASYSET_KIND_PERSONAL ? 1 : 0, c.protect);
    SendMessageW(GetDlgItem(hPage_, IDC_EASYSET_EDIT_LIST), LB_SETCURSEL, c.selected, 0);
    DispHintText();
    EXPECT_EQ(Text(GetDlgItem(hPage_, HINT_TEXT_ID)), c.text);
    DestroyWindow(hPage_);
    hPage_ = nullptr;
  }
  context_->hPrinter = nullptr;
  ClosePrinter(printer);
}

TEST(HintHelpers, AllSpacesAndPageIdMapping) {
  EXPECT_EQ(IsAllSpaces(u"   ", 3), 1);
  EXPECT_EQ(IsAllSpaces(u" a ", 3), 0);
  EXPECT_EQ(IsAllSpaces(u"   ", 0), 0);
  EXPECT_EQ(IsAllSpaces(nullptr, 3), 0);
  EXPECT_EQ(MapHintPageId(2286), 126);
  EXPECT_EQ(MapHintPageId(2287), 126);
  EXPECT_EQ(MapHintPageId(2225), 115);
  EXPECT_EQ(MapHintPageId(101), 101);
}

// ---- information icons ---------------------------------------------------------------------------

class Icons : public PageTest {
 public:
  LONG Value(const char16_t* feature, const char* option) {
    OptionEntry* p = FindFeatureOption(feature, option);
    EXPECT_NE(p, nullptr) << option;
    return p ? p->nValue : -1;
  }
  // The Finishing page: staple and folding combo boxes, collate check box and its icon.
  void FinishingPage() {
    Page(110, {{1047, u"COMBOBOX", CBS_DROPDOWNLIST, {10, 10, 150, 30}, u""},
               {1053, u"COMBOBOX", CBS_DROPDOWNLIST, {10, 40, 150, 60}, u""},
               {1014, u"BUTTON", BS_AUTOCHECKBOX, {10, 70, 150, 90}, u"Collate"},
               {1111, u"STATIC", SS_OWNERDRAW, {160, 70, 181, 92}, u""}});
    StoreStopIconRect(hPage_, InfoIconTable);
    CreateInfoIconTips(hPage_);
  }
  LONG Run(WORD ctl) { return DoConstraintsImpl(0, hPage_, nullptr, ctl, -1, 0); }
};

TEST_F(Icons, AChangeShowsTheIconWithItsReasonAndTakingItBackHidesIt) {
  FinishingPage();
  HWND icon = GetDlgItem(hPage_, 1111);
  oem().bCollate = static_cast<BYTE>(Value(u"Collate", "CollateOff"));
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  EXPECT_EQ(IsInfoIconOff(hPage_, 1111), 1);
  EXPECT_EQ(PlaceOf(1111).right - PlaceOf(1111).left, 0);
  EXPECT_FALSE(IsWindowEnabled(icon));

  oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", "TwoStaplesLeft"));
  oem().bStaple = 1;
  zplat::PushMessageBoxAnswer(IDYES);
  ASSERT_EQ(Run(1026), CONSTRAINT_OK);
  EXPECT_EQ(IsInfoIconOff(hPage_, 1111), 0);
  EXPECT_EQ(PlaceOf(1111).left, 160);
  EXPECT_EQ(PlaceOf(1111).top, 70);
  EXPECT_EQ(PlaceOf(1111).right, 181);
  EXPECT_EQ(PlaceOf(1111).bottom, 92);
  EXPECT_TRUE(IsWindowEnabled(icon));
  // The icon's own tooltip window holds the reason, shown at once for 30 seconds.
  HWND tip = Icon(1111)->hTipWnd;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(ToolText(tip, icon), u"This setting was changed because:\r\nStapled copies are always collated.");
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  // The picture is drawn into the control: the mask cut out, the stop sign's red inside it.
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(hPage_);
  ASSERT_NE(surface, nullptr);
  const COLORREF centre = ZPlatGdiReadPixel(surface, 160 + 5, 70 + 5);
  EXPECT_GT(GetRValue(centre), 150) << std::hex << centre;
  EXPECT_LT(GetGValue(centre), 80) << std::hex << centre;

  // Staples off: no reason to collate; the icon goes and its tool is registered once again.
  oem().bStaple = 0;
  ASSERT_EQ(Run(1026), CONSTRAINT_OK);
  EXPECT_EQ(IsInfoIconOff(hPage_, 1111), 1);
  EXPECT_EQ(PlaceOf(1111).right - PlaceOf(1111).left, 0);
  EXPECT_FALSE(IsWindowEnabled(icon));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(Icons, ExportsDrawTipsAndRecreate) {
  FinishingPage();
  // A page's own tooltip window and fresh icon tips; ids without a row or control are skipped.
  HWND pageTip = CreateTooltipWindow(hPage_);
  ASSERT_NE(pageTip, nullptr);
  WCHAR szClass[32] = {};
  GetClassNameW(pageTip, szClass, 32);
  EXPECT_EQ(std::u16string(szClass), u"tooltips_class32");
  EXPECT_EQ(GetWindowLongW(pageTip, GWL_STYLE) & (TTS_ALWAYSTIP | TTS_NOPREFIX), TTS_ALWAYSTIP | TTS_NOPREFIX);
  HWND old = Icon(1111)->hTipWnd;
  HWND fresh = RecreateInfoIconTip(hPage_, 1111, InfoIconTable);
  EXPECT_NE(fresh, nullptr);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(RecreateInfoIconTip(hPage_, 4242, InfoIconTable), nullptr);
  EXPECT_EQ(RecreateInfoIconTip(hPage_, 1115, InfoIconTable), nullptr);  // a row, no control
  EXPECT_EQ(IsInfoIconOff(hPage_, 4242), 1);

  // Drawing by id: on at its place, off to nothing; the result is the table's row count.
  Icon(1111)->bOn = 1;
  EXPECT_EQ(ReqDrawStopInfoIcon(hPage_, 1111, nullptr, InfoIconTable), INFO_ICON_ROWS);
  EXPECT_EQ(PlaceOf(1111).right, 181);
  Icon(1111)->bOn = 0;
  ReqDrawStopInfoIcon(hPage_, 1111, nullptr, InfoIconTable);
  EXPECT_EQ(PlaceOf(1111).right - PlaceOf(1111).left, 0);
  Icon(1111)->bOn = 1;
  ReqDrawStopInfoIcon(hPage_, 1111, nullptr, InfoIconTable);
  EXPECT_EQ(PlaceOf(1111).right, 181);

  // Tooltips: a ToolChipStr entry on a control (escapes become a blank and a line feed), a
  // rectangle of the page, -1 and a missing tooltip window register nothing.
  SetEntry(GetToolChipStrTable(), 40, u"One\\nTwo");
  HWND collate = GetDlgItem(hPage_, 1014);
  SetControlToolTip(collate, pageTip, 40);
  EXPECT_EQ(ToolText(pageTip, collate), u"One \nTwo");
  SetControlToolTip(collate, pageTip, -1);
  SetControlToolTip(collate, nullptr, 40);
  EXPECT_EQ(SendMessageW(pageTip, TTM_GETTOOLCOUNT, 0, 0), 1);
  DestroyWindow(pageTip);
}

TEST_F(Icons, AnIconHostedOnMyTabGoesToThePlaceMyTabGaveIt) {
  FinishingPage();
  Icon(1111)->bOn = 1;
  // My Tab created the icon control at (300, 120), 21 x 22 pixels.
  DLGITEMTEMPLATE item = {};
  item.x = 300;
  item.y = 120;
  item.cx = 21;
  item.cy = 22;
  item.id = 1111;
  struct {
    HostedControlTable head;
    HostedControlEntry more[2];
  } table = {};
  table.head.lCount = 2;
  table.head.Entries[0].lControlId = 1014;
  table.more[0].lControlId = 1111;
  table.more[0].pItem = &item;
  BYTE templateCopies[4] = {};
  MyTabHostRecord host = {};
  host.lControlCount = 2;
  host.pControlTable = &table.head;
  host.pTemplateCopies = templateCopies;
  context_->UiData.WorkArea.pMyTabHost = &host;

  host.dwTag = MYTAB_HOST_TAG;
  ReqDrawStopInfoIcon(hPage_, 1111, nullptr, InfoIconTable);
  EXPECT_EQ(PlaceOf(1111).left, 300);
  EXPECT_EQ(PlaceOf(1111).top, 120);
  EXPECT_EQ(PlaceOf(1111).right, 321);
  EXPECT_EQ(PlaceOf(1111).bottom, 142);
  // My Tab scrolled down by 45: the icon moves up with the control it stands beside.
  host.lScrollPos = 45;
  ReqDrawStopInfoIcon(hPage_, 1111, nullptr, InfoIconTable);
  EXPECT_EQ(PlaceOf(1111).left, 300);
  EXPECT_EQ(PlaceOf(1111).top, 75);
  EXPECT_EQ(PlaceOf(1111).bottom, 97);
  LONG place[4] = {};
  EXPECT_EQ(GetMyTabControlRect(hPage_, 1111, place), 1);
  EXPECT_EQ(std::vector<LONG>(place, place + 4), (std::vector<LONG>{300, 75, 21, 22}));
  EXPECT_EQ(GetMyTabControlRect(hPage_, 1014, place), 0);  // hosted, but not yet created
  EXPECT_EQ(GetMyTabControlRect(hPage_, 1111, nullptr), 0);
  host.pTemplateCopies = nullptr;  // no template copies: My Tab hosts nothing yet
  EXPECT_EQ(GetMyTabControlRect(hPage_, 1111, place), 0);
  host.pTemplateCopies = templateCopies;
  host.lScrollPos = 0;

  // My Tab not active: the icon's own recorded place.
  host.dwTag = 0;
  ReqDrawStopInfoIcon(hPage_, 1111, nullptr, InfoIconTable);
  EXPECT_EQ(PlaceOf(1111).left, 160);
  EXPECT_EQ(PlaceOf(1111).top, 70);
  context_->UiData.WorkArea.pMyTabHost = nullptr;
  Icon(1111)->bOn = 0;
}

TEST_F(Icons, PreviewTipsJoinTheirEntriesWithTheWatermarkTitle) {
  Page(100, {{1123, u"STATIC", 0, {200, 20, 400, 200}, u""}});
  HWND tip = CreateTooltipWindow(hPage_);
  const std::u16string title = u"CONFIDENTIAL";
  std::memcpy(oem().WmkInfo.szWmkTitle, title.data(), title.size() * sizeof(char16_t));
  const LONG entries[] = {153, 151};
  RECT cell = {10, 10, 50, 40};
  SetPreviewTips(hPage_, tip, &cell, entries, 2);
  WCHAR buf[512] = {};
  TTTOOLINFOW info = {};
  info.cbSize = sizeof info;
  info.hwnd = hPage_;
  const RECT placed = {210, 30, 250, 60};  // the cell lies relative to the Summary control
  info.uId = PreviewTipToolId(&placed);
  info.lpszText = buf;
  ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(info.rect.left, 210);
  EXPECT_EQ(info.rect.top, 30);
  EXPECT_EQ(info.rect.right, 250);
  EXPECT_EQ(info.rect.bottom, 60);
  EXPECT_EQ(ToolText(tip, hPage_, info.uId), u"Two-sided printing\r\nWatermark: CONFIDENTIAL");
  // A second cell keeps its own tool; the same cell again replaces its tool.
  const LONG other[] = {153};
  RECT second = {60, 10, 100, 40};
  SetPreviewTips(hPage_, tip, &second, other, 1);
  SetPreviewTips(hPage_, tip, &cell, other, 1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(ToolText(tip, hPage_, info.uId), u"Two-sided printing");
  DestroyWindow(tip);
}

// ---- disabled-control reasons -------------------------------------------------------------------

class Reasons : public PageTest {
 public:
  std::u16string ReasonOf(LONG icon, std::function<void(Reasons&)> set, std::vector<Control> more = {}) {
    oem() = *GetDefaultOemDev();
    g_EngineEnv = EngineEnvironment{};
    for (InfoIconEntry* p = InfoIconTable; p->lControlId; ++p) {
      p->bOn = 0;
      p->dwFlags = 0;
      p->szText[0] = 0;
    }
    std::vector<Control> controls = {{icon, u"STATIC", SS_OWNERDRAW, {10, 10, 31, 32}, u""}};
    controls.insert(controls.end(), more.begin(), more.end());
    Page(100, controls);
    if (set) set(*this);
    EXPECT_EQ(BuildDisabledReasons(hPage_, InfoIconTable), 1);
    std::u16string text = Icon(icon)->szText;
    shown_ = Icon(icon)->bOn;
    DestroyWindow(hPage_);
    hPage_ = nullptr;
    return text;
  }
  LONG shown_ = 0;
};

TEST_F(Reasons, EachGroupAddsItsReasons) {
  ASSERT_NE(g_pCmnDevCap, nullptr);
  const std::u16string notAvailable = u"This setting is not available:";
  struct Case {
    const char* name;
    LONG icon;
    std::function<void(Reasons&)> set;
    std::u16string text;
  };
  const Case cases[] = {
      {"one-sided: no back shift", 1399, [](Reasons& t) { t.oem().nDuplex = 1; },
       u"One-sided jobs have no back side."},
      {"back side same as front", 1399,
       [](Reasons& t) {
         t.oem().nDuplex = 2;
         t.oem().bBindingSame = 1;
       },
       u"The back side uses the same shift as the front side."},
      {"two-sided, own shift: nothing", 1399,
       [](Reasons& t) {
         t.oem().nDuplex = 2;
         t.oem().bBindingSame = 0;
       },
       u""},
      {"colour matching sets the details", 1119, [](Reasons& t) { t.oem().nColorMatch = 1; },
       u"Color details are set by the chosen color matching."},
      {"black and white fixes the compression (a heading, its escape dropped)", 2544,
       [](Reasons& t) {
         g_pCmnDevCap->ImageCompression = 1;
         t.oem().nColorMode = 1;
       },
       notAvailable + u"\r\nImage compression is fixed in Black and White."},
      {"print with black in two colours", 2354,
       [](Reasons& t) {
         g_pCmnDevCap->PrintWithBlack = 1;
         t.oem().nColorMode = 3;
       },
       u"This setting was changed because:\r\nPrint with Black needs Full Color or Auto Color."},
      {"heading 1 of the blank-page check keeps a heading without escape whole", 2596,
       [](Reasons& t) {
         g_pCmnDevCap->EMFSpool = 1;
         t.context_->Working.dev.DevOption.nEMFSpool = 1;
       },
       u"This setting was changed because:\r\nThis setting cannot be used with EMF spooling from a 32-bit "
       u"program."},
      {"the always-shown icon of the other page", 2563, nullptr, u"This setting applies to every page."},
      {"two colours need the colour mode", 2220,
       [](Reasons& t) {
         g_pCmnDevCap->SelectColor2Color = 1;
         t.oem().nColorMode = 1;
       },
       u"2 Color printing needs Color Mode set to 2 Color."},
      {"shared settings need an administrator", 2219, nullptr,
       u"Only an administrator of the printer can change shared settings."},
      {"an administrator sees no reason", 2219, [](Reasons&) { g_EngineEnv.bPrinterAdmin = 1; }, u""},
      {"copy protect effect", 3205,
       [](Reasons& t) {
         g_pCmnDevCap->CopyProtect = 2;
         t.oem().nCSE_CopyProtectOp = 4;
       },
       notAvailable + u"\r\nThe effect is fixed for this copy protect kind."},
      {"the shared overlay folder cannot be written", 3286,
       [](Reasons& t) {
         SetEntry(GetToolChipStrTable(), 334, u"The shared folder %s cannot be written.");
         g_pCmnDevCap->Overlay_Shared = 1;
         DEVOPTION& d = t.context_->Working.dev.DevOption;
         d.nOverlayShared = 1;
         d.nOverlaySharedStatus = 0;
         const std::u16string path = u"\\\\server\\forms";
         std::memset(d.szOverlaySharedPath, 0, sizeof d.szOverlaySharedPath);
         std::memcpy(d.szOverlaySharedPath, path.data(), path.size() * sizeof(char16_t));
       },
       u"The shared folder \\\\server\\forms cannot be written."},
      {"a writable shared folder gives no reason", 3286,
       [](Reasons& t) {
         SetEntry(GetToolChipStrTable(), 334, u"The shared folder %s cannot be written.");
         g_pCmnDevCap->Overlay_Shared = 1;
         t.context_->Working.dev.DevOption.nOverlayShared = 1;
         t.context_->Working.dev.DevOption.nOverlaySharedStatus = 17;
       },
       u""},
      {"a tray chosen: its paper type", 1108,
       [](Reasons& t) {
         g_pCmnDevCap->PaperSourceTraySetting = 1;
         t.oem().nDefaultSource = 257;
       },
       u"The paper type follows the tray chosen in Paper Source."},
      {"the automatic tray: no reason", 1108,
       [](Reasons& t) {
         g_pCmnDevCap->PaperSourceTraySetting = 1;
         t.oem().nDefaultSource = 7;
       },
       u""},
      {"an icon without a group", 1115, nullptr, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string text = ReasonOf(c.icon, c.set);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(shown_ != 0, !c.text.empty());
  }
}

TEST_F(Reasons, SheetAndDeviceStateGroups) {
  // Groups that read the sheet's work area and the device options. Every case starts from the
  // model's own capability record and an empty work area.
  ASSERT_NE(g_pCmnDevCap, nullptr);
  const CMNDCDATA model = *g_pCmnDevCap;
  const std::u16string shared = u"When printing through a shared printer:";
  const std::u16string changed = u"This setting was changed because:";
  const std::u16string noForward = u"Settings made here are not sent to the computer that shares the printer.";
  auto sharedSpooling = [](Reasons& t) {
    g_pCmnDevCap->EMFSpool = 1;
    g_pCmnDevCap->UserAuthentication = 0;
    g_pCmnDevCap->AccountTrackSetting = 0;
    g_EngineEnv.bConnection = 1;
  };
  // The overlay list with one form; the entry's word at byte 248 says whether it lies in the
  // shared folder.
  alignas(8) static BYTE form[264];
  auto selectForm = [](Reasons& t, LONG sharedFlag) {
    std::memset(form, 0, sizeof form);
    std::memcpy(form + 248, &sharedFlag, sizeof sharedFlag);
    HWND list = GetDlgItem(t.hPage_, 1326);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"FORM1"));
    SendMessageW(list, LB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(form));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
  };
  auto sharedFolder = [](Reasons& t) {
    g_pCmnDevCap->Overlay_Shared = 1;
    DEVOPTION& d = t.context_->Working.dev.DevOption;
    d.nOverlayShared = 1;
    const std::u16string path = u"\\\\srv\\forms";
    std::memset(d.szOverlaySharedPath, 0, sizeof d.szOverlaySharedPath);
    std::memcpy(d.szOverlaySharedPath, path.data(), path.size() * sizeof(char16_t));
  };
  const std::vector<Control> overlayList = {{1326, u"LISTBOX", LBS_NOTIFY, {40, 10, 200, 100}, u""}};
  // The sheet's form lists: one stored form is enough.
  alignas(8) static BYTE formBlock[512];
  FormListEntry* const formEntry = reinterpret_cast<FormListEntry*>(formBlock);
  static FormList forms;
  static DeviceFormList deviceForms;
  // The watermark dialog's list: shared entries first, then personal ones; the built-in ones carry
  // a key. The selected entry is also the job's watermark.
  static std::vector<WatermarkListItem> marks;
  auto watermarks = [](Reasons& t, int shared, int personal, int selected, DWORD mode, bool keyed = false) {
    marks.assign(shared + personal, WatermarkListItem{});
    HWND list = GetDlgItem(t.hPage_, IDC_WATERMARK_LIST);
    for (int i = 0; i < shared + personal; ++i) {
      marks[i].bShared = i < shared ? 1 : 0;
      if (keyed && i < shared) std::strcpy(marks[i].rec.szKey, "CONFIDENTIAL");
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"mark"));
      SendMessageW(list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(&marks[i]));
    }
    SendMessageW(list, LB_SETCURSEL, selected, 0);
    t.oem().wWmkListPos = static_cast<WORD>(selected);
    t.context_->UiData.WorkArea.DlgEditFlags = mode << SHEET_WMK_SHARE_SHIFT;
  };
  auto admin = [](Reasons&) { g_EngineEnv.bPrinterAdmin = 1; };
  const std::vector<Control> watermarkList = {{IDC_WATERMARK_LIST, u"LISTBOX", LBS_NOTIFY, {40, 10, 200, 100}, u""}};
  struct Case {
    const char* name;
    LONG icon;
    std::function<void(Reasons&)> set;
    std::u16string text;
    std::vector<Control> more;
  };
  const Case cases[] = {
      {"a form of the shared folder selected", 3289,
       [&](Reasons& t) {
         sharedFolder(t);
         selectForm(t, 1);
       },
       u"The form is kept in the shared folder \\\\srv\\forms: only its owner can change it.", overlayList},
      {"an own form selected takes the icon away", 3289,
       [&](Reasons& t) {
         sharedFolder(t);
         selectForm(t, 0);
         t.Icon(3289)->bOn = 1;
       },
       u"", overlayList},
      {"no shared folder switch takes the icon away", 3289,
       [&](Reasons& t) {
         sharedFolder(t);
         t.context_->Working.dev.DevOption.nOverlayShared = 0;
         selectForm(t, 1);
         t.Icon(3289)->bOn = 1;
       },
       u"", overlayList},
      {"a user on a personal watermark while the sharing box is on", 2547,
       [&](Reasons& t) { watermarks(t, 2, 2, 3, 1); },
       u"Only an administrator of the printer can change a shared watermark.", watermarkList},
      {"an administrator may share", 2547,
       [&](Reasons& t) {
         admin(t);
         watermarks(t, 2, 2, 3, 1);
       },
       u"", watermarkList},
      {"an administrator with full lists", 2217,
       [&](Reasons& t) {
         admin(t);
         watermarks(t, 30, 20, 0, 1);
       },
       u"Thirty shared and twenty personal watermarks are stored: delete one first.", watermarkList},
      {"an administrator with room for one personal", 2217,
       [&](Reasons& t) {
         admin(t);
         watermarks(t, 30, 19, 0, 1);
       },
       u"", watermarkList},
      {"a user with twenty personal watermarks", 2217, [&](Reasons& t) { watermarks(t, 3, 20, 0, 2); },
       u"Twenty personal watermarks are stored: delete one first.", watermarkList},
      {"a user may not share a personal watermark", 2218, [&](Reasons& t) { watermarks(t, 1, 1, 1, 1); },
       u"Only an administrator of the printer can change shared watermarks.", watermarkList},
      {"a shared watermark selected", 2218, [&](Reasons& t) { watermarks(t, 1, 1, 0, 1); },
       u"A built-in watermark cannot be changed.", watermarkList},
      {"an administrator's personal watermark with thirty shared", 2219,
       [&](Reasons& t) {
         admin(t);
         watermarks(t, 30, 1, 30, 2);
       },
       u"Thirty shared settings are stored: delete one first.", watermarkList},
      {"an administrator's built-in shared watermark", 2219,
       [&](Reasons& t) {
         admin(t);
         watermarks(t, 2, 1, 1, 1, true);
       },
       u"A built-in watermark stays shared.", watermarkList},
      {"an administrator's own shared watermark with twenty personal", 2219,
       [&](Reasons& t) {
         admin(t);
         watermarks(t, 2, 20, 1, 1);
       },
       u"Twenty personal settings are stored: delete one first.", watermarkList},
      {"an administrator's own shared watermark with room", 2219,
       [&](Reasons& t) {
         admin(t);
         watermarks(t, 2, 19, 1, 1);
       },
       u"", watermarkList},
      // The QN450-3 takes them in its second phase only; the QN450-3S has one phase.
      {"every machine lets the driver user and password be set", 3283,
       [](Reasons&) { g_pCmnDevCap->DLNKDriverUserPassword = 1; },
       changed + u"\r\nThe driver user and password can be set for QN450-3 (Phase 2).\r\n"
                 u"The driver user and password can be set for QN450-3S."},
      {"a machine whose version does not allow it", 3283,
       [](Reasons&) {
         g_pCmnDevCap->DLNKDriverUserPassword = 1;
         std::strcpy(const_cast<LPSTR>(FindDLNKVersionList(g_pCmnDevCap, "QN450-3")), "VERSION_4_0");
       },
       changed + u"\r\nThe driver user and password can be set for QN450-3S."},
      {"the current machine allows it already", 3283,
       [](Reasons& t) {
         g_pCmnDevCap->DLNKDriverUserPassword = 1;
         t.context_->UiData.WorkArea.bDLNKUserPassAllowed = 1;
       },
       u""},
      {"the shared overlay folder is missing", 3105,
       [&](Reasons& t) {
         sharedFolder(t);
         t.context_->Working.dev.DevOption.nOverlaySharedStatus = 0;
       },
       u"The shared folder \\\\srv\\forms cannot be found."},
      {"the shared overlay folder is there", 3105,
       [&](Reasons& t) {
         sharedFolder(t);
         t.context_->Working.dev.DevOption.nOverlaySharedStatus = 1;
       },
       u""},
      {"printing with a host form but none stored", 3105,
       [](Reasons& t) {
         g_pCmnDevCap->Overlay_DlgType = 2;
         t.oem().nOverlay_Switch_op = 2;
         t.oem().nColorMode = 3;
       },
       u"Store an overlay form first."},
      {"printing with a stored shared-folder form", 3105,
       [&](Reasons& t) {
         g_pCmnDevCap->Overlay_DlgType = 2;
         t.oem().nOverlay_Switch_op = 2;
         t.oem().nColorMode = 3;
         forms.pSharedHead = formEntry;
         t.context_->UiData.WorkArea.pFormList = &forms;
       },
       u""},
      {"host overlays without a form", 1219,
       [](Reasons& t) {
         g_pCmnDevCap->Overlay_DlgType = 1;
         g_pCmnDevCap->BookletPrint = 0;
         t.oem().nColorMode = 3;
       },
       u"No overlay form is stored."},
      {"host overlays with an own form", 1219,
       [&](Reasons& t) {
         g_pCmnDevCap->Overlay_DlgType = 1;
         g_pCmnDevCap->BookletPrint = 0;
         t.oem().nColorMode = 3;
         forms.pOwnHead = formEntry;
         t.context_->UiData.WorkArea.pFormList = &forms;
       },
       u""},
      {"device overlays registered on the printer", 1219,
       [&](Reasons& t) {
         g_pCmnDevCap->Overlay_DlgType = 0;
         g_pCmnDevCap->BookletPrint = 0;
         t.oem().nColorMode = 3;
         deviceForms.pHead = reinterpret_cast<DeviceFormEntry*>(formBlock);
         t.context_->UiData.WorkArea.pDeviceFormList = &deviceForms;
       },
       u""},
      {"device overlays without a registered form", 1219,
       [&](Reasons& t) {
         g_pCmnDevCap->Overlay_DlgType = 0;
         g_pCmnDevCap->BookletPrint = 0;
         t.oem().nColorMode = 3;
         t.context_->UiData.WorkArea.pDeviceFormList = &deviceForms;
       },
       u"No overlay form is stored."},
      {"text fitting names its resolution and size", 2216,
       [](Reasons&) {
         g_pCmnDevCap->nTextFitResolution = 600;
         g_pCmnDevCap->nTextFitSize = 10;
       },
       u"Text is fitted at 600 dpi for text of 10 points and larger."},
      {"trailing marks without option and address", 2222,
       [](Reasons& t) { t.context_->Working.dev.DevOption.bTrailMark = 0; },
       u"Trailing marks need the printer's address or the Trail Mark option."},
      {"trailing marks with the device's address", 2222,
       [](Reasons& t) {
         t.context_->Working.dev.DevOption.bTrailMark = 0;
         std::strcpy(t.context_->UiData.WorkArea.szPrinterAddress, "192.0.2.7");
       },
       u""},
      {"trailing marks with the option", 2222, [](Reasons& t) { t.context_->Working.dev.DevOption.bTrailMark = 1; },
       u""},
      {"secure print fixed by the device's flag", 2503,
       [&](Reasons& t) {
         sharedSpooling(t);
         g_pCmnDevCap->FixSecurePrintKind = 1;
         t.context_->Working.dev.DevOption.nSecurePrintStatus = 1;
       },
       shared + u"\r\n" + noForward + u"\r\n\r\n" + changed + u"\r\nSecure print is fixed on the printer."},
      {"the device's flag off", 2503,
       [&](Reasons& t) {
         sharedSpooling(t);
         g_pCmnDevCap->FixSecurePrintKind = 1;
         t.context_->Working.dev.DevOption.nSecurePrintStatus = 0;
       },
       shared + u"\r\n" + noForward},
      {"the printer's own computer gets no forwarding reasons", 2503,
       [&](Reasons& t) {
         sharedSpooling(t);
         g_EngineEnv.bConnection = 0;
         g_pCmnDevCap->FixSecurePrintKind = 1;
         t.context_->Working.dev.DevOption.nSecurePrintStatus = 1;
       },
       u""},
  };
  const std::string version = FindDLNKVersionList(g_pCmnDevCap, "QN450-3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *g_pCmnDevCap = model;
    std::strcpy(const_cast<LPSTR>(FindDLNKVersionList(g_pCmnDevCap, "QN450-3")), version.c_str());
    std::memset(&context_->UiData.WorkArea, 0, sizeof context_->UiData.WorkArea);
    forms = FormList{};
    deviceForms = DeviceFormList{};
    EXPECT_EQ(ReasonOf(c.icon, c.set, c.more), c.text);
    EXPECT_EQ(shown_ != 0, !c.text.empty());
  }
  *g_pCmnDevCap = model;
}

TEST_F(Reasons, TransparencyInterleavingMeetsUncollatedCopiesOnATransparencyTray) {
  // The model calls its transparency media "OHP"; the job takes its one media type from the
  // automatic tray.
  ASSERT_NE(g_pCmnDevCap, nullptr);
  OptionEntry* media = FindFeatureOption(u"MediaType", "MediaTransparency");
  ASSERT_NE(media, nullptr);
  const OptionEntry saved = *media;
  std::memset(media->szKeyword, 0, sizeof media->szKeyword);
  std::strcpy(media->szKeyword, "OHP");
  g_pCmnDevCap->OHP_Interleave = 1;
  g_pCmnDevCap->OHPPrint = 1;
  g_pCmnDevCap->MediaTypeDetail = 0;
  struct Case {
    const char* name;
    SHORT mediaType;
    BYTE collate;
    SHORT copies;
    bool refused;
  };
  const Case cases[] = {{"uncollated copies on transparencies", static_cast<SHORT>(media->nValue), 0, 2, true},
                        {"collated copies", static_cast<SHORT>(media->nValue), 1, 2, false},
                        {"one copy", static_cast<SHORT>(media->nValue), 0, 1, false},
                        {"plain paper", 1, 0, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OhpInterleaveAllowed = 0;
    BYTE ohp = 1;
    const std::u16string text = ReasonOf(1154, [&](Reasons& t) {
      t.oem().nDefaultSource = static_cast<SHORT>(TrayKeywordTable[0].nTrayId);
      t.oem().nMediaType = c.mediaType;
      t.oem().bCollate = c.collate;
      t.oem().nCopies = c.copies;
      t.oem().bOHP = 1;
      // The reasons are built on the page's working record; keep what they leave in it.
      ohp = 0;
    });
    ohp = oem().bOHP;
    EXPECT_EQ(text, c.refused ? u"Transparency interleaving needs collated copies." : u"");
    EXPECT_EQ(ohp, c.refused ? 0 : 1);
    EXPECT_EQ(OhpInterleaveAllowed, c.refused ? 0 : 1);
  }
  *media = saved;
}

TEST_F(Reasons, EasySetSharingAndRoomInTheLists) {
  const std::u16string user = u"Only an administrator of the printer can change shared settings.";
  const std::u16string personalFull = u"Twenty personal settings are stored: delete one first.";
  const std::u16string sharedFull = u"Thirty shared settings are stored: delete one first.";
  const std::vector<Control> editList = {{IDC_EASYSET_EDIT_LIST, u"LISTBOX", LBS_NOTIFY, {40, 10, 200, 100}, u""}};
  struct Case {
    const char* name;
    LONG icon;
    bool admin;
    int shared, personal;
    int selected;  // in the editing dialog's list
    SHORT protect;
    std::u16string text;
  };
  const Case cases[] = {
      {"saving: a user may not share", 1995, false, 1, 0, -1, 0, user},
      {"saving: thirty shared sets", 1995, true, 30, 0, -1, 0, sharedFull},
      {"saving: twenty personal sets", 1995, true, 2, 20, -1, 0, personalFull},
      {"saving: room in both lists", 1995, true, 29, 19, -1, 0, u""},
      {"editing: a user's personal set", 1927, false, 1, 1, 1, 0, user},
      {"editing: a user's shared set", 1927, false, 1, 1, 0, 0, u""},
      {"editing: unsharing with twenty personal sets", 1927, true, 1, 20, 0, 0, personalFull},
      {"editing: a protected set stays shared anyway", 1927, true, 1, 20, 0, 1, u""},
      {"editing: sharing with thirty shared sets", 1927, true, 30, 1, 30, 0, sharedFull},
      {"editing: no selection", 1927, false, 1, 1, -1, 0, u""},
      {"importing into twenty personal sets", 1929, true, 0, 20, 3, 0,
       u"Twenty personal Easy Sets are stored: delete one to import another."},
      {"importing with room", 1929, true, 0, 19, 3, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EasySets sets;
    EasySetList* sheetList = CreateEasySetList();
    ASSERT_NE(sheetList, nullptr);
    for (int i = 0; i < c.shared + c.personal; ++i) {
      const LONG kind = i < c.shared ? EASYSET_KIND_SHARED : EASYSET_KIND_PERSONAL;
      ASSERT_TRUE(AppendEasySet(sheetList, CopyEasySet(sets.Make(kind)), kind));
    }
    context_->UiData.WorkArea.pEasySetList = sheetList;
    EditEasySetSelIndex = c.selected;
    const std::u16string text = ReasonOf(
        c.icon,
        [&](Reasons& t) {
          g_EngineEnv.bPrinterAdmin = c.admin ? 1 : 0;
          if (c.icon != 1995) sets.List(t.hPage_, c.shared, c.personal, c.protect);
        },
        c.icon == 1995 ? std::vector<Control>{} : editList);
    EXPECT_EQ(text, c.text);
    context_->UiData.WorkArea.pEasySetList = nullptr;
    DestroyEasySetList(sheetList);
  }
  EditEasySetSelIndex = -1;
}

TEST_F(Reasons, AHeadingIsAddedOncePerRowAndMissingControlsKeepNoText) {
  // 3205 and 3208 share their group; the row on the page gets the heading once however often the
  // reasons are built, and the row whose control is missing stays empty.
  g_pCmnDevCap->CopyProtect = 2;
  Page(100, {{3205, u"STATIC", SS_OWNERDRAW, {10, 10, 31, 32}, u""}});
  oem().nCSE_CopyProtectOp = 4;
  Icon(3205)->szText[0] = 0;
  Icon(3205)->dwFlags = 0;
  BuildDisabledReasons(hPage_, InfoIconTable);
  BuildDisabledReasons(hPage_, InfoIconTable);
  EXPECT_EQ(std::u16string(Icon(3205)->szText),
            u"This setting is not available:\r\nThe effect is fixed for this copy protect kind.\r\n"
            u"The effect is fixed for this copy protect kind.");
  EXPECT_EQ(Icon(3208)->szText[0], 0);
  EXPECT_EQ(Icon(3208)->bOn, 0);
}

TEST_F(Reasons, DisabledReasonReachesTheIconTooltipThroughTheEngine) {
  // The Layout page with the back-side shift icon: one-sided printing gives the reason after the
  // initialisation pass of the rules.
  Page(101, {{1399, u"STATIC", SS_OWNERDRAW, {10, 10, 31, 32}, u""}});
  StoreStopIconRect(hPage_, InfoIconTable);
  CreateInfoIconTips(hPage_);
  oem().nDuplex = 1;
  ASSERT_EQ(DoConstraintsImpl(0, hPage_, nullptr, 0, -1, 0), CONSTRAINT_OK);
  EXPECT_EQ(IsInfoIconOff(hPage_, 1399), 0);
  EXPECT_EQ(PlaceOf(1399).right, 31);
  EXPECT_EQ(ToolText(Icon(1399)->hTipWnd, GetDlgItem(hPage_, 1399)), u"One-sided jobs have no back side.");
  oem().nDuplex = 2;
  oem().bBindingSame = 0;
  ASSERT_EQ(DoConstraintsImpl(0, hPage_, nullptr, 0, -1, 0), CONSTRAINT_OK);
  EXPECT_EQ(IsInfoIconOff(hPage_, 1399), 1);
}

// ---- a picture for a person to look at -----------------------------------------------------------

TEST_F(Icons, PictureOfATestPageWithItsIconsAndHintLine) {
  Page(101, {{1290, u"BUTTON", BS_AUTOCHECKBOX, {10, 10, 200, 30}, u"Skip Blank Pages"},
             {2279, u"STATIC", SS_OWNERDRAW, {205, 12, 231, 29}, u""},
             {1286, u"COMBOBOX", CBS_DROPDOWNLIST, {10, 50, 200, 70}, u""},
             {1399, u"STATIC", SS_OWNERDRAW, {205, 48, 226, 70}, u""},
             {1296, u"BUTTON", BS_AUTOCHECKBOX, {10, 90, 200, 110}, u"Booklet"},
             {2226, u"STATIC", SS_OWNERDRAW, {205, 88, 226, 110}, u""},
             {HINT_ICON_ID, u"STATIC", SS_OWNERDRAW, {10, 250, 42, 282}, u""},
             {HINT_TEXT_ID, u"EDIT", ES_MULTILINE | ES_READONLY, {48, 244, 410, 292}, u""}});
  StoreStopIconRect(hPage_, InfoIconTable);
  CreateInfoIconTips(hPage_);
  for (LONG id : {2279, 1399, 2226}) {
    Icon(id)->bOn = 1;
    ReqDrawStopInfoIcon(hPage_, id, nullptr, InfoIconTable);
  }
  oem().nDuplex = 3;
  DispHintText();
  InvalidateRect(hPage_, nullptr, TRUE);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(hPage_);
  ASSERT_NE(surface, nullptr);
  // Each icon's red, the information mark's blue, and the page's own colour around the tails.
  // (Points inside the signs, above their white bars.)
  for (POINT p : {POINT{205 + 8, 12 + 3}, POINT{205 + 10, 48 + 4}, POINT{205 + 10, 88 + 4}}) {
    const COLORREF c = ZPlatGdiReadPixel(surface, p.x, p.y);
    EXPECT_GT(GetRValue(c), 150) << p.x << "," << p.y;
    EXPECT_LT(GetBValue(c), 80) << p.x << "," << p.y;
  }
  const COLORREF mark = ZPlatGdiReadPixel(surface, 10 + 8, 250 + 16);
  EXPECT_GT(GetBValue(mark), 150);
  EXPECT_EQ(ZPlatGdiReadPixel(surface, 205, 88 + 1), ZPlatGdiReadPixel(surface, 300, 150));
  const std::string path = std::string(CONTROLS_OUTPUT_DIR) + "/controls_page.png";
  ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

}  // namespace
}  // namespace controlstest
