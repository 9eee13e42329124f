// The page hook chain: the order of the hooks of each kind of page, the device library's hook
// ending a message, the tooltips of the sheet's tabs read from the model data, the combo-box hook
// and the checks of a page's first showing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/pagehelpers.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/optionrows.h"
#include "pane_fixture.h"
#include "preview/previewpane.h"
#include "settings/builtinrules.h"
#include "settings/sheetpaperlists.h"
#include "vdfc/builder.h"

namespace panetest {
namespace {

namespace fs = std::filesystem;

std::vector<PageHookStep> Steps(PageHookChain chain) {
  const PageHookStep* steps = nullptr;
  const LONG n = GetPageHookChainSteps(chain, &steps);
  return std::vector<PageHookStep>(steps, steps + n);
}

TEST(PageHookChain, TheHooksOfEachKindOfPageInOrder) {
  using V = std::vector<PageHookStep>;
  EXPECT_EQ(Steps(PAGE_CHAIN_PANE_FIRST),
            (V{PAGE_HOOK_PRE, PAGE_HOOK_TAB_TIPS, PAGE_HOOK_EASYSET, PAGE_HOOK_PREVIEW_PANE,
               PAGE_HOOK_PAPER_LISTS, PAGE_HOOK_DEVICE, PAGE_HOOK_COMBO, PAGE_HOOK_INIT_CHECKS}));
  EXPECT_EQ(Steps(PAGE_CHAIN_LISTS_FIRST),
            (V{PAGE_HOOK_PRE, PAGE_HOOK_TAB_TIPS, PAGE_HOOK_EASYSET, PAGE_HOOK_PAPER_LISTS,
               PAGE_HOOK_PREVIEW_PANE, PAGE_HOOK_DEVICE, PAGE_HOOK_COMBO, PAGE_HOOK_INIT_CHECKS}));
  EXPECT_EQ(Steps(PAGE_CHAIN_INITIALIZE),
            (V{PAGE_HOOK_PRE, PAGE_HOOK_TAB_TIPS, PAGE_HOOK_EASYSET, PAGE_HOOK_PAPER_LISTS,
               PAGE_HOOK_PREVIEW_PANE, PAGE_HOOK_DEVICE, PAGE_HOOK_INIT_CHECKS}));
  EXPECT_EQ(Steps(PAGE_CHAIN_VERSION), (V{PAGE_HOOK_TAB_TIPS, PAGE_HOOK_DEVICE, PAGE_HOOK_INIT_CHECKS}));
  EXPECT_EQ(Steps(PAGE_CHAIN_PRINTER), (V{PAGE_HOOK_PRE, PAGE_HOOK_DEVICE}));
  EXPECT_EQ(Steps(PAGE_CHAIN_DEVICE_OPTIONS), (V{PAGE_HOOK_PRE, PAGE_HOOK_DEVICE, PAGE_HOOK_COMBO}));
}

// The sheet around the pages: a window with a tab control that answers PSM_GETTABCONTROL.
INT_PTR CALLBACK SheetProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == PSM_GETTABCONTROL) {
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetDlgItem(dlg, 12320)));
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

INT_PTR CALLBACK ChainPageProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrW(dlg, DWLP_USER, lp);
  return msg == WM_INITDIALOG;
}

class HookChainTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    std::memcpy(savedRows_, g_SheetTabTipRows, sizeof savedRows_);
    sheetTemplate_ = zplat::test::DialogTemplate(
        WS_POPUP | WS_VISIBLE, 300, 200, {{12320, u"SysTabControl32", WS_CHILD | WS_VISIBLE, u"", 290, 20}});
    sheet_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(sheetTemplate_.data()),
                                        nullptr, SheetProc, 0);
    ASSERT_NE(sheet_, nullptr);
    tab_ = GetDlgItem(sheet_, 12320);
    ASSERT_NE(tab_, nullptr);
  }
  void TearDown() override {
    std::memcpy(g_SheetTabTipRows, savedRows_, sizeof savedRows_);
    for (HWND p : pages_) DestroyWindow(p);
    if (sheet_) DestroyWindow(sheet_);
    PaneTest::TearDown();
  }
  void AddTab(int index, const char16_t* text) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text);
    SendMessageW(tab_, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
  }
  void SetRow(int row, const char16_t* caption, const char16_t* tip) {
    lstrcpyW(g_SheetTabTipRows[row].szCaption, caption);
    lstrcpyW(g_SheetTabTipRows[row].szTip, tip);
  }
  // A page of the sheet with a picture control and two combo boxes; not yet initialised.
  HWND NewPage() {
    pageTemplate_ = zplat::test::DialogTemplate(
        WS_CHILD | WS_VISIBLE, 280, 160,
        {{1235, u"STATIC", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, u"", 100, 60},
         {1000, u"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, u"", 80, 80},
         {1001, u"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, u"", 80, 80},
         {1002, u"BUTTON", WS_CHILD | WS_VISIBLE, u"button", 40, 14}});
    HWND page = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(pageTemplate_.data()),
                                           sheet_, ChainPageProc, reinterpret_cast<LPARAM>(&page_));
    pages_.push_back(page);
    return page;
  }
  BOOL Run(PageHookChain chain, LONG id, HWND page, UINT msg, INT_PTR* result = nullptr) {
    INT_PTR ignored = 0;
    return RunPageHookChain(chain, id, page, msg, 0,
                            msg == WM_INITDIALOG ? reinterpret_cast<LPARAM>(&page_) : 0,
                            result ? result : &ignored);
  }
  HWND Tip() { return reinterpret_cast<HWND>(SendMessageW(tab_, TCM_GETTOOLTIPS, 0, 0)); }
  static bool Extended(HWND page, int id) {
    return SendDlgItemMessageW(page, id, CB_GETEXTENDEDUI, 0, 0) != 0;
  }

  SheetTabTipRow savedRows_[SHEET_TAB_TIP_ROWS + 1];
  std::vector<WORD> sheetTemplate_, pageTemplate_;
  HWND sheet_ = nullptr;
  HWND tab_ = nullptr;
  std::vector<HWND> pages_;
};

// At a document page's WM_INITDIALOG every hook runs: the tabs get their tooltips, the pane is
// subclassed, the paper lists are built, the combo boxes open with the down arrow and the first
// showing's checks are done.
TEST_F(HookChainTest, EveryHookRunsAtTheFirstPage) {
  SetRow(1, u"Basics", u"Paper size\r\nCopies");
  SetRow(2, u"Layout", u"");
  AddTab(0, u"Basics");
  AddTab(1, u"Layout");
  AddTab(2, u"Unknown");
  configure_("log.DDProc_DlgProc", "1");
  HWND page = NewPage();
  EXPECT_FALSE(Run(PAGE_CHAIN_PANE_FIRST, 100, page, WM_INITDIALOG));
  HWND tip = Tip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindowLongW(tip, GWL_STYLE) & (TTS_ALWAYSTIP | TTS_NOPREFIX), TTS_ALWAYSTIP | TTS_NOPREFIX);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);
  // A tab without a row gets no tool; a row with an empty tip still gets one.
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(ToolText(tip, tab_, 0), u"Paper size\r\nCopies");
  EXPECT_EQ(ToolText(tip, tab_, 1), u"");
  EXPECT_EQ(ToolText(tip, tab_, 2), u"<no tool>");
  EXPECT_EQ(+work().PreviewPaneCount, 1u);
  EXPECT_GT(GetSheetPaperCount(&page_), 0);
  EXPECT_TRUE(Extended(page, 1000));
  EXPECT_TRUE(Extended(page, 1001));
  EXPECT_EQ(+work().AuthWarningShown, 1u);
  EXPECT_NE(Query("log").find("DDProc_DlgProc(id=100 message=0x0110)"), std::string::npos) << Query("log");

  // A second page finds the tooltips and adds no tool again.
  AddTab(3, u"Basics");
  HWND second = NewPage();
  EXPECT_FALSE(Run(PAGE_CHAIN_LISTS_FIRST, 101, second, WM_INITDIALOG));
  EXPECT_EQ(Tip(), tip);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(+work().PreviewPaneCount, 2u);
  for (HWND p : {page, second}) Run(PAGE_CHAIN_PANE_FIRST, 100, p, WM_DESTROY);
  EXPECT_EQ(GetSheetPaperCount(&page_), 0);
}

// When the device library's hook handles a message, the hooks after it do not run and the page
// returns the hook's result; the hooks before it ran.
TEST_F(HookChainTest, TheDeviceHookEndsTheMessage) {
  configure_("dlgproc.101.272", "7");  // WM_INITDIALOG of the Layout page
  HWND page = NewPage();
  INT_PTR result = 0;
  EXPECT_TRUE(Run(PAGE_CHAIN_LISTS_FIRST, 101, page, WM_INITDIALOG, &result));
  EXPECT_EQ(result, 7);
  EXPECT_NE(Tip(), nullptr);
  EXPECT_GT(GetSheetPaperCount(&page_), 0);
  EXPECT_EQ(+work().PreviewPaneCount, 1u);
  EXPECT_TRUE(Extended(page, 1000));  // the Easy Set area, before the device hook, runs the combo hook
  EXPECT_EQ(+work().AuthWarningShown, 0u);
  Run(PAGE_CHAIN_LISTS_FIRST, 101, page, WM_DESTROY);
}

TEST_F(HookChainTest, OtherKindsOfPage) {
  // Initialize: no combo-box hook of its own; the Easy Set area runs it once.
  HWND page = NewPage();
  Run(PAGE_CHAIN_INITIALIZE, 161, page, WM_INITDIALOG);
  EXPECT_TRUE(Extended(page, 1000));
  EXPECT_EQ(+work().PreviewPaneCount, 1u);
  EXPECT_EQ(+work().AuthWarningShown, 1u);
  Run(PAGE_CHAIN_INITIALIZE, 161, page, WM_DESTROY);
  // Version: tooltips and checks, no pane, no paper lists.
  work().AuthWarningShown = 0;
  HWND version = NewPage();
  Run(PAGE_CHAIN_VERSION, 106, version, WM_INITDIALOG);
  EXPECT_EQ(+work().PreviewPaneCount, 1u);
  EXPECT_EQ(GetSheetPaperCount(&page_), 0);
  EXPECT_EQ(+work().AuthWarningShown, 1u);
  // The printer pages: the combo-box hook on the device-options page only.
  HWND settings = NewPage();
  Run(PAGE_CHAIN_PRINTER, 107, settings, WM_INITDIALOG);
  EXPECT_FALSE(Extended(settings, 1000));
  HWND options = NewPage();
  Run(PAGE_CHAIN_DEVICE_OPTIONS, 102, options, WM_INITDIALOG);
  EXPECT_TRUE(Extended(options, 1000));
  EXPECT_EQ(+work().PreviewPaneCount, 1u);
}

// The tab captions and tooltip lines from a model file: the caption key without regard to case,
// the two characters backslash n as a line break, one line per item, cut at 511 characters.
TEST_F(HookChainTest, TabTooltipsAreLoadedFromTheModel) {
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_Basic", u"6");
  b.section("Property_1").item("Other", u"x").item("PROP_BASIC", u"Basics").item("Prop_Basic", u"Second");
  b.section("Tab_Prop_Basic")
      .item("Tip1", u"Paper size\\nand orientation")
      .item("Tip2", u"")
      .item("Tip3", u"Copies");
  b.section("Property_2").item("Prop_Layout", u"Layout");
  b.section("Tab_Prop_Layout")
      .item("A", std::u16string(200, u'a'))
      .item("B", std::u16string(200, u'b'))
      .item("C", std::u16string(200, u'c'));
  b.section("Tab_Prop_Quality").item("A", u"Quality tip");  // no caption section
  const std::vector<uint8_t> bytes = b.bytes();
  const std::string path =
      (fs::temp_directory_path() / ("tabtips_" + std::to_string(getpid()) + ".vdf")).string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::memset(g_SheetTabTipRows[1].szTip, 0x41, 20);  // replaced, not appended to
  ModelDataFile* file = OpenModelFile(std::u16string(path.begin(), path.end()).c_str());
  ASSERT_NE(file, nullptr);
  LoadSheetTabTooltips(file);
  CloseModelFile(file);
  fs::remove(path);
  EXPECT_EQ(std::u16string(g_SheetTabTipRows[1].szCaption), u"Basics");
  EXPECT_EQ(std::u16string(g_SheetTabTipRows[1].szTip), u"Paper size\r\nand orientation\r\nCopies");
  EXPECT_EQ(std::u16string(g_SheetTabTipRows[2].szCaption), u"Layout");
  const std::u16string layout = g_SheetTabTipRows[2].szTip;
  EXPECT_EQ(layout.size(), 511u);
  EXPECT_EQ(layout, std::u16string(200, u'a') + u"\r\n" + std::u16string(200, u'b') + u"\r\n" +
                        std::u16string(107, u'c'));
  EXPECT_EQ(std::u16string(g_SheetTabTipRows[6].szCaption), u"");
  EXPECT_EQ(std::u16string(g_SheetTabTipRows[6].szTip), u"Quality tip");
  // The table ends at its tenth, empty row.
  EXPECT_EQ(g_SheetTabTipRows[SHEET_TAB_TIP_ROWS].szSection[0], 0);
  EXPECT_STREQ(g_SheetTabTipRows[8].szTipSection, "Tab_Prop_Initialize");

  // A tab whose text is a caption finds its tip; exact comparison.
  AddTab(0, u"Basics");
  AddTab(1, u"basics");
  EXPECT_EQ(std::u16string(GetSheetTabTooltipText(tab_, 0)), g_SheetTabTipRows[1].szTip);
  EXPECT_EQ(GetSheetTabTooltipText(tab_, 1), nullptr);
  EXPECT_EQ(GetSheetTabTooltipText(tab_, -1), nullptr);
  EXPECT_EQ(GetSheetTabTooltipText(tab_, 9), nullptr);
}

// The start-up read the shipped model: every tab of the document sheet has its caption and a
// tooltip, and the tooltip of the Basics tab follows the page as the sheet shows it.
TEST_F(HookChainTest, TheShippedModelGivesEveryTabItsTooltip) {
  for (int row = 0; row < SHEET_TAB_TIP_ROWS; ++row) {
    EXPECT_NE(g_SheetTabTipRows[row].szCaption[0], 0) << g_SheetTabTipRows[row].szSection;
    EXPECT_NE(g_SheetTabTipRows[row].szTip[0], 0) << g_SheetTabTipRows[row].szTipSection;
  }
  EXPECT_EQ(std::u16string(g_SheetTabTipRows[1].szCaption), u"Basic");
  EXPECT_EQ(
      std::u16string(g_SheetTabTipRows[1].szTip),
      u"Paper size, orientation and zoom.\r\nPaper source, paper type, copies\r\nand the output method.");
  AddTab(0, g_SheetTabTipRows[1].szCaption);
  AddTab(1, g_SheetTabTipRows[6].szCaption);
  HWND page = NewPage();
  Run(PAGE_CHAIN_PANE_FIRST, 100, page, WM_INITDIALOG);
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(SendMessageW(Tip(), TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(ToolText(Tip(), tab_, 0), g_SheetTabTipRows[1].szTip);
  EXPECT_EQ(ToolText(Tip(), tab_, 1), g_SheetTabTipRows[6].szTip);
  Run(PAGE_CHAIN_PANE_FIRST, 100, page, WM_DESTROY);
}

// The authentication warning comes once per sheet, on the first page that initialises, on a printer
// that authenticates its users itself (the shipped model's "DevUserAuthentication", its eighth
// installed option, set to "By the Device").
TEST_F(HookChainTest, TheAuthenticationWarningComesOncePerSheet) {
  devoption().anOptionValue[7] = 1;
  struct {
    BYTE kind;
    const char16_t* user;
    bool warns;
  } cases[] = {{0, u"", false}, {1, u"", true}, {1, u"alice", false}, {2, u"alice", true}};
  for (const auto& c : cases) {
    zplat::ResetUser();
    work().AuthWarningShown = 0;
    oem().nUserType = c.kind;
    std::memset(oem().szUserName, 0, sizeof oem().szUserName);
    std::memcpy(oem().szUserName, c.user, std::char_traits<char16_t>::length(c.user) * 2);
    HWND page = NewPage();
    RunPageInitChecks(page, 0, &page_);
    EXPECT_EQ(zplat::MessageBoxLog().size(), c.warns ? 1u : 0u) << +c.kind;
    if (c.warns) {
      EXPECT_EQ(zplat::MessageBoxLog()[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
    }
    EXPECT_EQ(+work().AuthWarningShown, 1u);
    RunPageInitChecks(NewPage(), 0, &page_);
    EXPECT_EQ(zplat::MessageBoxLog().size(), c.warns ? 1u : 0u) << +c.kind;
  }
}

// The settings-reset notice runs only in the 32-bit application host with the printer's
// "Display Constraint Message" on; elsewhere it shows nothing and clears nothing.
TEST_F(HookChainTest, TheResetNoticeOutsideTheHostClearsNothing) {
  if (IsSplWow64Host()) GTEST_SKIP() << "runs in the ordinary test process";
  work().ExcelJobCtrlOn = 1;
  oem().bPPTRmvWhiteBkg = 1;
  HWND page = NewPage();
  EXPECT_EQ(ShowSettingResetNotice(page), 0);
  EXPECT_EQ(+work().ExcelJobCtrlOn, 1u);
  EXPECT_EQ(+oem().bPPTRmvWhiteBkg, 1);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
}

// In the host, two triggering settings give the heading and both lines in table order, and both
// are cleared; without a heading nothing is shown but the settings are cleared all the same. Runs
// again as SPLWOW64.EXE when started as the ordinary test.
TEST_F(HookChainTest, TheResetNoticeInTheHost) {
  if (!IsSplWow64Host()) {
    const fs::path dir = fs::temp_directory_path() / ("zedq-pane-splwow-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path host = dir / "SPLWOW64.EXE";
    fs::copy_file("/proc/self/exe", host, fs::copy_options::overwrite_existing);
    const std::string command = host.string() + " --gtest_filter=HookChainTest.TheResetNoticeInTheHost > " +
                                (dir / "log").string() + " 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream log(dir / "log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    EXPECT_EQ(rc, 0) << text;
    return;
  }
  SetEntry(GetChgMessageStrTable(), 0, u"Settings");
  SetEntry(GetChgMessageStrTable(), 2, u"These settings were switched off:");
  SetEntry(GetChgMessageStrTable(), 194, u"Excel job control");
  SetEntry(GetChgMessageStrTable(), 195, u"White background removal");
  devoption().nDisplayConstMsg = 1;
  work().ExcelJobCtrlOn = 1;
  oem().bPPTRmvWhiteBkg = 1;
  HWND page = NewPage();
  EXPECT_EQ(ShowSettingResetNotice(page), 1);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text,
            u"These settings were switched off:\r\nExcel job control\r\nWhite background removal");
  EXPECT_EQ(+work().ExcelJobCtrlOn, 0u);
  EXPECT_EQ(+oem().bPPTRmvWhiteBkg, 0);
  // Nothing left to clear: no notice.
  EXPECT_EQ(ShowSettingResetNotice(page), 0);
  // Without the heading, the setting is cleared silently.
  SetEntry(GetChgMessageStrTable(), 2, u"");
  work().ExcelJobCtrlOn = 1;
  EXPECT_EQ(ShowSettingResetNotice(page), 0);
  EXPECT_EQ(+work().ExcelJobCtrlOn, 0u);
  EXPECT_EQ(zplat::MessageBoxLog().size(), 1u);
  // With "Display Constraint Message" off nothing happens.
  devoption().nDisplayConstMsg = 0;
  work().ExcelJobCtrlOn = 1;
  EXPECT_EQ(ShowSettingResetNotice(page), 0);
  EXPECT_EQ(+work().ExcelJobCtrlOn, 1u);
}

// Owner-drawn option items: an empty list draws only its focus rectangle; an option the rules make
// unavailable shows the warning icon before its name.
TEST_F(HookChainTest, OptionItemsWithTheirIcon) {
  HWND page = NewPage();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 200, 60);
  SelectObject(dc, surface);
  const RECT all = {0, 0, 200, 60};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_COMBOBOX;
  item.hwndItem = GetDlgItem(page, 1000);
  item.hDC = dc;
  item.rcItem = {0, 0, 200, 20};
  item.itemID = static_cast<UINT>(-1);
  item.itemAction = ODA_DRAWENTIRE;
  DrawOptionListItem(page, &item);
  EXPECT_NE(GetPixel(dc, 0, 0), RGB(255, 255, 255));  // the dotted focus frame
  EXPECT_EQ(GetPixel(dc, 100, 10), RGB(255, 255, 255));

  OptionEntry entry = {};
  std::memcpy(entry.szName, u"Tray 2", 7 * sizeof(char16_t));
  entry.wIconId = 32515;
  item.itemID = 0;
  item.itemData = reinterpret_cast<ULONG_PTR>(&entry);
  item.rcItem = {0, 20, 200, 40};
  DrawOptionListItem(page, &item);  // available: no icon
  entry.bRuleDisabled = 1;
  item.rcItem = {0, 40, 200, 60};
  DrawOptionListItem(page, &item);
  WritePng(dc, "option_items.png");
  auto inked = [&](int top, int left, int right) {
    int n = 0;
    for (int y = top; y < top + 20; ++y)
      for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
    return n;
  };
  EXPECT_EQ(inked(20, 0, 20), 0);     // no icon column in use
  EXPECT_GT(inked(40, 0, 20), 20);    // the warning icon
  EXPECT_GT(inked(20, 20, 120), 10);  // the names
  EXPECT_GT(inked(40, 20, 120), 10);
  DeleteDC(dc);
  DeleteObject(surface);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace panetest
