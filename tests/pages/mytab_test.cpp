// The My Tab page of the driver, driven headless as a person uses it: groups of the Layout page put
// on My Tab with the Edit My Tab dialog, the hosted controls changed under the settings rules
// (message, reverted value, greyed control) and printed; the arrangement stored, exported to a
// settings file with the printer's settings, cleared and imported again.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <windows.h>
#include <prsht.h>
#include <winspool.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "overlay/wmstore.h"
#include "pages/mytabhost.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetcontext.h"
#include "common/model_override.h"

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

constexpr int kEditButton = 811, kOffered = 822, kLeft = 824, kRight = 826, kPageTabs = 843;
constexpr int kNupCheck = 1779, kNupKinds = 1025, kSides = 1286, kLandscape = 1023;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

// The child window of the My Tab page that holds the hosted controls.
HWND ChildOf(HWND page) {
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    WCHAR cls[32] = {};
    GetClassNameW(c, cls, 32);
    if (std::u16string(cls) == u"#32770") return c;
  }
  return nullptr;
}

bool WritePicture(HWND window, const std::string& name) {
  InvalidateRect(window, nullptr, TRUE);
  EnumChildWindows(
      window, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(MYTAB_OUTPUT_DIR) + "/" + name;
  return ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str()) && fs::file_size(path) > 1000u;
}

std::u16string Chosen(HWND w, int id) {
  return Shown(w, id);
}

// Chooses a page tab of the Edit My Tab dialog, as a click on it does.
void ChooseTab(HWND dlg, const std::u16string& title) {
  HWND tab = GetDlgItem(dlg, kPageTabs);
  for (int i = 0, n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    if (title != text) continue;
    SendMessageW(tab, TCM_SETCURSEL, i, 0);
    NMHDR header{tab, UINT_PTR(kPageTabs), UINT(TCN_SELCHANGE)};
    SendMessageW(dlg, WM_NOTIFY, kPageTabs, reinterpret_cast<LPARAM>(&header));
    return;
  }
  ADD_FAILURE() << "no tab " << Narrow(title);
}

void ChooseItem(HWND dlg, int id, const std::u16string& text) {
  HWND list = GetDlgItem(dlg, id);
  const LRESULT i = SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
  ASSERT_GE(i, 0) << Narrow(text);
  zplat::ChooseListItem(list, int(i));
  zplat::PumpMessages();
}

std::vector<std::u16string> ListItems(HWND dlg, int id) {
  std::vector<std::u16string> out;
  HWND list = GetDlgItem(dlg, id);
  for (int i = 0, n = int(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[256] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// The Edit My Tab dialog's steps: "Pages per Sheet" to the left column and "Print Sides" to the
// right one, then OK.
void PutLayoutGroups(HWND dlg, const std::string& picture = "") {
  ChooseTab(dlg, u"Layout");
  ChooseItem(dlg, kOffered, u"Pages per Sheet");
  zplat::Click(GetDlgItem(dlg, 827));
  ChooseItem(dlg, kOffered, u"Print Sides");
  zplat::Click(GetDlgItem(dlg, 828));
  zplat::PumpMessages();
  EXPECT_EQ(std::vector<std::u16string>{u"Pages per Sheet"}, ListItems(dlg, kLeft));
  EXPECT_EQ(std::vector<std::u16string>{u"Print Sides"}, ListItems(dlg, kRight));
  if (!picture.empty()) {
    EXPECT_TRUE(WritePicture(dlg, picture));
  }
  zplat::Click(GetDlgItem(dlg, IDOK));
}

class MyTabTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
  }

  static std::vector<BYTE> Start(const std::function<void(OEMDEV&)>& edit = nullptr) {
    std::vector<BYTE> v(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(v.data()),
                                        nullptr, DM_OUT_BUFFER));
    if (!edit) return v;
    auto* dm = reinterpret_cast<DOCDMODE*>(v.data());
    edit(dm->oem);
    dm->dm.dmFields &= ~DWORD(DM_ORIENTATION | DM_DUPLEX | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
                              DM_MEDIATYPE | DM_FORMNAME);
    DWORD sum = 0;
    for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
      DWORD word;
      std::memcpy(&word, reinterpret_cast<const BYTE*>(&dm->oem) + 4 * i, 4);
      sum += word;
    }
    dm->oem.dwCheckSum = sum;
    return v;
  }
  static const OEMDEV& Oem(const std::vector<BYTE>& v) {
    return reinterpret_cast<const DOCDMODE*>(v.data())->oem;
  }

  // Opens the sheet on `in`, shows My Tab, runs the steps; the device mode OK gives back.
  LONG Run(const std::vector<BYTE>& in, const std::function<void(HWND sheet, HWND page)>& steps,
           std::vector<BYTE>* out) {
    out->assign(DOCDMODE_SIZE, 0xAB);
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, u"My Tab");
      ASSERT_NE(nullptr, page);
      steps(sheet, page);
    });
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out->data()),
                               reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in.data())),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }

  // Clicks Edit on the My Tab page; the steps act on the Edit My Tab dialog.
  static void Edit(HWND page, const std::function<void(HWND)>& steps) {
    zplat::PushDialogScript([&](HWND dlg) { steps(dlg); });
    zplat::Click(GetDlgItem(page, kEditButton));
    zplat::PumpMessages();
  }

  pxl::Document Print(const std::vector<BYTE>& dm, const std::string& name) {
    return drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name);
  }
};

// Groups put on My Tab with the Edit dialog are hosted there; a hosted control goes through the
// settings rules as on its own page (message and reverted value; a feature the rules hold is
// greyed), and what is chosen reaches the device mode and the printed job.
TEST_F(MyTabTest, HostedLayoutControlsFollowTheRulesAndReachTheJob) {
  std::vector<BYTE> out;
  const size_t logged = zplat::MessageBoxLog().size();
  bool hostedBefore = true;
  std::u16string refusedShows;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.bScaleAuto = 0;
                        o.bNup = 1;
                        o.nNup = 2;
                      }),
                      [&](HWND sheet, HWND page) {
                        HWND child = ChildOf(page);
                        ASSERT_NE(nullptr, child);
                        hostedBefore = GetDlgItem(child, kNupKinds) != nullptr;
                        Edit(page, [](HWND dlg) { PutLayoutGroups(dlg, "mytab-edit-dialog.png"); });
                        child = ChildOf(page);
                        ASSERT_NE(nullptr, GetDlgItem(child, kNupKinds));
                        ASSERT_NE(nullptr, GetDlgItem(child, kSides));
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(child, kNupKinds)));
                        EXPECT_EQ(u"4 in 1", Chosen(child, kNupKinds));
                        EXPECT_TRUE(WritePicture(sheet, "mytab-page.png"));
                        // Posters need the automatic zoom: refused with the model's message.
                        Pick(child, kNupKinds, u"Poster 2x2");
                        refusedShows = Chosen(child, kNupKinds);
                        Pick(child, kSides, u"2-Sided");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_FALSE(hostedBefore);
  ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
  EXPECT_NE(zplat::MessageBoxLog().back().text.find(u"Poster printing needs Zoom set to Auto."),
            std::u16string::npos)
      << Narrow(zplat::MessageBoxLog().back().text);
  EXPECT_EQ(u"4 in 1", refusedShows);
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(2, o.nNup);
  EXPECT_EQ(1, o.byPosterPages);
  EXPECT_EQ(2, o.nDuplex);
  pxl::Document doc = Print(out, "mytab");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("NUP"), std::optional<std::string>("4"));
  EXPECT_NE(doc.pjlSet("DUPLEX"), std::optional<std::string>("OFF"));
  EXPECT_TRUE(doc.first("BeginPage").has("DuplexPageMode"));

  // The stored arrangement comes back on the next sheet: transparencies (the paper of the automatic
  // tray the job prints from) hold the print sides at one side, greyed; the Pages per Sheet check
  // box still governs its kinds.
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) { o.nMediaType = o.PTInfoAuto.nPaperType2 = 5; }),
                      [&](HWND sheet, HWND page) {
                        HWND child = ChildOf(page);
                        ASSERT_NE(nullptr, GetDlgItem(child, kSides));
                        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, kSides)));
                        EXPECT_EQ(u"1-Sided", Chosen(child, kSides));
                        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, kNupKinds)));
                        zplat::Click(GetDlgItem(child, kNupCheck));
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(child, kNupKinds)));
                        Pick(child, kNupKinds, u"2 in 1");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_EQ(1, Oem(out).nDuplex);
  EXPECT_EQ(1, Oem(out).bNup);
  EXPECT_EQ(1, Oem(out).nNup);
}

// The work area of the sheet a page belongs to.
SheetWorkArea* WorkAreaOf(HWND page) {
  auto* sheetPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(page, DWLP_USER));
  auto* context = sheetPage ? reinterpret_cast<SheetContext*>(sheetPage->lParam) : nullptr;
  return context ? &context->UiData.WorkArea : nullptr;
}

// A personal watermark added and a per-page list changed in this sheet, not yet stored: OK in the
// Edit dialog rebuilds My Tab (re-initialising the hosted Layout page), and both edits are still
// there after it.
TEST_F(MyTabTest, UnsavedWatermarkAndPerPageListEditsSurviveARebuild) {
  std::vector<BYTE> out;
  DWORD personalBefore = 0, personalAfter = 0;
  std::u16string titleAfter;
  BYTE tabAfter = 0;
  bool rebuilt = false;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        // Layout groups on My Tab first: the next rebuild re-initialises that page.
                        Edit(page, [](HWND dlg) { PutLayoutGroups(dlg); });
                        SheetWorkArea* work = WorkAreaOf(page);
                        ASSERT_NE(nullptr, work);
                        ASSERT_TRUE(work->pPersonalWatermarks != nullptr);
                        ASSERT_TRUE(work->InterSheetLists[0] != nullptr);
                        personalBefore = work->nPersonalWatermarks;
                        ASSERT_LT(personalBefore, 20u);
                        auto* personal = static_cast<WatermarkRecord*>(work->pPersonalWatermarks);
                        WatermarkRecord mine{};
                        const char16_t title[] = u"Mine";
                        std::memcpy(mine.szWmkTitle, title, sizeof title);
                        std::memcpy(mine.szWmkStr, title, sizeof title);
                        std::memcpy(&personal[personalBefore], &mine, sizeof mine);
                        work->nPersonalWatermarks = personalBefore + 1;
                        static_cast<INTERSHEETLIST*>(work->InterSheetLists[0])->abTabSetting[0] = 0x5A;
                        Edit(page, [](HWND dlg) { zplat::Click(GetDlgItem(dlg, IDOK)); });
                        rebuilt = GetDlgItem(ChildOf(page), kNupKinds) != nullptr;
                        work = WorkAreaOf(page);
                        personalAfter = work->nPersonalWatermarks;
                        if (work->pPersonalWatermarks && personalAfter > personalBefore) {
                          WatermarkRecord r;
                          std::memcpy(
                              &r, &static_cast<WatermarkRecord*>(work->pPersonalWatermarks)[personalBefore],
                              sizeof r);
                          WCHAR t[32];
                          std::memcpy(t, r.szWmkTitle, sizeof t);
                          t[31] = 0;
                          titleAfter = t;
                        }
                        if (work->InterSheetLists[0])
                          tabAfter = static_cast<INTERSHEETLIST*>(work->InterSheetLists[0])->abTabSetting[0];
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_TRUE(rebuilt);
  EXPECT_EQ(personalBefore + 1, personalAfter);
  EXPECT_EQ(u"Mine", titleAfter);
  EXPECT_EQ(0x5A, tabAfter);
}

// A group put on My Tab with the right-click menu from a page whose groups have no label in the
// model (Basic) cannot be listed in the Edit dialog's columns; OK there keeps it on My Tab.
TEST_F(MyTabTest, AGroupAddedByRightClickIsNotDroppedByTheEditDialog) {
  std::vector<BYTE> out;
  bool hostedAfterMenu = false, hostedAfterEdit = false, layoutAdded = false;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        HWND basic = ShowPage(sheet, u"Basic");
                        ASSERT_NE(nullptr, basic);
                        zplat::PushMenuAnswer(902);
                        zplat::RightClick(GetDlgItem(basic, kLandscape));
                        zplat::PumpMessages();
                        ShowPage(sheet, u"My Tab");
                        hostedAfterMenu = GetDlgItem(ChildOf(page), kLandscape) != nullptr;
                        Edit(page, [](HWND dlg) { PutLayoutGroups(dlg); });
                        HWND child = ChildOf(page);
                        hostedAfterEdit = GetDlgItem(child, kLandscape) != nullptr;
                        layoutAdded = GetDlgItem(child, kNupKinds) != nullptr;
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_TRUE(hostedAfterMenu);
  EXPECT_TRUE(layoutAdded);
  EXPECT_TRUE(hostedAfterEdit);
}

// Popup menus shown so far (TrackPopupMenu), for telling a menu from context help.
size_t MenusShown() {
  size_t n = 0;
  for (const auto& r : zplat::CommonDialogLog())
    if (r.kind == u"menu") ++n;
  return n;
}

// A right click on a stand-alone page offers the My Tab menu for the control under it, also for a
// control that is greyed and so gets no click of its own; what is chosen there is hosted on My Tab
// when it is shown next. A right click on the page's empty space offers no menu.
TEST_F(MyTabTest, RightClickOnAPageOffersTheMyTabMenu) {
  std::vector<BYTE> out;
  bool sidesGreyed = false, hostedBefore = true;
  size_t menus = 0, menusAfterEmpty = 0;
  HWND nupHosted = nullptr, sidesHosted = nullptr;
  RECT nupRc{}, sidesRc{};
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) { o.nMediaType = o.PTInfoAuto.nPaperType2 = 5; }),
                      [&](HWND sheet, HWND page) {
                        hostedBefore = GetDlgItem(ChildOf(page), kSides) != nullptr;
                        HWND layout = ShowPage(sheet, u"Layout");
                        ASSERT_NE(nullptr, layout);
                        menus = MenusShown();
                        // Empty space of the page: no menu (context help).
                        const RECT empty = {2, 2, 3, 3};
                        POINT at{empty.left, empty.top};
                        ClientToScreen(layout, &at);
                        SendMessageW(layout, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(layout),
                                     MAKELPARAM(at.x, at.y));
                        menusAfterEmpty = MenusShown();
                        // An enabled control: its group goes to the left column.
                        zplat::PushMenuAnswer(902);
                        zplat::RightClick(GetDlgItem(layout, kNupCheck));
                        // A greyed control: the click lands on the page at the control's place.
                        HWND sides = GetDlgItem(layout, kSides);
                        sidesGreyed = !IsWindowEnabled(sides);
                        RECT rc;
                        GetWindowRect(sides, &rc);
                        zplat::PushMenuAnswer(903);
                        SendMessageW(layout, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(layout),
                                     MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
                        zplat::PumpMessages();
                        ShowPage(sheet, u"My Tab");
                        HWND child = ChildOf(page);
                        nupHosted = GetDlgItem(child, kNupCheck);
                        sidesHosted = GetDlgItem(child, kSides);
                        if (nupHosted) GetWindowRect(nupHosted, &nupRc);
                        if (sidesHosted) GetWindowRect(sidesHosted, &sidesRc);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_FALSE(hostedBefore);
  EXPECT_EQ(menus, menusAfterEmpty);
  EXPECT_EQ(menus + 2, MenusShown());
  EXPECT_TRUE(sidesGreyed);
  ASSERT_NE(nullptr, nupHosted);
  ASSERT_NE(nullptr, sidesHosted);
  EXPECT_LT(nupRc.left, sidesRc.left);
}

// Every group the Edit My Tab dialog offers, page by page, put in the left column.
void PutEveryGroupLeft(HWND dlg) {
  HWND tabs = GetDlgItem(dlg, kPageTabs);
  for (int t = 0, n = int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)); t < n; ++t) {
    SendMessageW(tabs, TCM_SETCURSEL, t, 0);
    NMHDR header{tabs, UINT_PTR(kPageTabs), UINT(TCN_SELCHANGE)};
    SendMessageW(dlg, WM_NOTIFY, kPageTabs, reinterpret_cast<LPARAM>(&header));
    for (const std::u16string& item : ListItems(dlg, kOffered)) {
      HWND list = GetDlgItem(dlg, kOffered);
      const LRESULT i =
          SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(item.c_str()));
      if (i < 0) continue;
      zplat::ChooseListItem(list, int(i));
      zplat::Click(GetDlgItem(dlg, 827));
    }
  }
  zplat::Click(GetDlgItem(dlg, IDOK));
}

// Reaching a hosted control below the view by keyboard scrolls its whole group into view with 4
// pixels to spare; a click on a partly hidden control does not scroll.
TEST_F(MyTabTest, KeyboardFocusScrollsTheGroupIntoView) {
  std::vector<BYTE> out;
  LONG spareBelow = -100, scrolledBy = 0, clickScrolled = -1;
  ASSERT_EQ(IDCANCEL, Run(
                          Start(),
                          [&](HWND sheet, HWND page) {
                            Edit(page, PutEveryGroupLeft);
                            HWND child = ChildOf(page);
                            HWND bar = GetDlgItem(page, 836);
                            ASSERT_TRUE(IsWindowVisible(bar));
                            RECT view;
                            GetWindowRect(child, &view);
                            // The lowest visible control of the left column.
                            HWND lowest = nullptr;
                            RECT low{};
                            for (HWND c = GetWindow(child, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                              RECT rc;
                              GetWindowRect(c, &rc);
                              if (!IsWindowVisible(c) || rc.left > view.left + (view.right - view.left) / 2)
                                continue;
                              if (!lowest || rc.bottom > low.bottom) lowest = c, low = rc;
                            }
                            ASSERT_NE(nullptr, lowest);
                            ASSERT_GT(low.bottom, view.bottom);
                            const int before = GetScrollPos(bar, SB_CTL);
                            SetFocus(lowest);
                            zplat::PumpMessages();
                            scrolledBy = GetScrollPos(bar, SB_CTL) - before;
                            GetWindowRect(lowest, &low);
                            spareBelow = view.bottom - low.bottom;
                            // Back to the top, then a click on the lowest control: no scrolling.
                            SendMessageW(page, WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(bar));
                            SetFocus(GetDlgItem(page, 1032));
                            const int top = GetScrollPos(bar, SB_CTL);
                            zplat::Click(lowest);
                            clickScrolled = GetScrollPos(bar, SB_CTL) - top;
                            zplat::Click(GetDlgItem(sheet, IDCANCEL));
                          },
                          &out));
  EXPECT_GT(scrolledBy, 0);
  EXPECT_GE(spareBelow, 4);
  EXPECT_EQ(0, clickScrolled);
}

// The Edit button's face: custom-drawn (the system draws nothing of its own) with its icon at the
// left and the text beside it; owner-drawn on older systems in the same way inside a push-button
// frame.
TEST_F(MyTabTest, EditButtonIsDrawnWithItsIcon) {
  std::vector<BYTE> out;
  struct Face {
    LRESULT handled = 0;
    LONG_PTR skip = 0;
    bool iconDrawn = false, leftEdgeUntouched = false, textDrawn = false;
  } custom, owner;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        HWND button = GetDlgItem(page, kEditButton);
                        ASSERT_NE(nullptr, button);
                        RECT rc;
                        GetClientRect(button, &rc);
                        HDC screen = GetDC(page);
                        HDC dc = CreateCompatibleDC(screen);
                        HBITMAP bitmap = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
                        HGDIOBJ old = SelectObject(dc, bitmap);
                        const COLORREF white = RGB(255, 255, 255);
                        auto clear = [&] {
                          HBRUSH brush = CreateSolidBrush(white);
                          FillRect(dc, &rc, brush);
                          DeleteObject(brush);
                        };
                        auto look = [&](Face& f, int iconLeft) {
                          f.iconDrawn = false;
                          for (int y = 0; y < rc.bottom && !f.iconDrawn; ++y)
                            for (int x = iconLeft; x < iconLeft + 16 && !f.iconDrawn; ++x)
                              f.iconDrawn = GetPixel(dc, x, y) != white;
                          f.textDrawn = false;
                          for (int y = 4; y < rc.bottom - 3 && !f.textDrawn; ++y)
                            for (int x = 24; x < rc.right - 4 && !f.textDrawn; ++x)
                              f.textDrawn = GetPixel(dc, x, y) != white;
                        };
                        clear();
                        NMCUSTOMDRAW draw{};
                        draw.hdr = {button, UINT_PTR(kEditButton), UINT(NM_CUSTOMDRAW)};
                        draw.dwDrawStage = CDDS_PREPAINT;
                        draw.hdc = dc;
                        draw.rc = rc;
                        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
                        custom.handled =
                            SendMessageW(page, WM_NOTIFY, kEditButton, reinterpret_cast<LPARAM>(&draw));
                        custom.skip = GetWindowLongPtrW(page, DWLP_MSGRESULT);
                        look(custom, 5);
                        custom.leftEdgeUntouched = true;
                        for (int y = 0; y < rc.bottom; ++y)
                          for (int x = 0; x < 5; ++x) custom.leftEdgeUntouched &= GetPixel(dc, x, y) == white;
                        clear();
                        DRAWITEMSTRUCT item{};
                        item.CtlType = ODT_BUTTON;
                        item.CtlID = kEditButton;
                        item.itemAction = ODA_DRAWENTIRE;
                        item.hwndItem = button;
                        item.hDC = dc;
                        item.rcItem = rc;
                        SendMessageW(page, WM_DRAWITEM, kEditButton, reinterpret_cast<LPARAM>(&item));
                        look(owner, 3);
                        SelectObject(dc, old);
                        DeleteObject(bitmap);
                        DeleteDC(dc);
                        ReleaseDC(page, screen);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  // The dialog answers a notification with its message result.
  EXPECT_EQ(CDRF_SKIPDEFAULT, custom.handled);
  EXPECT_EQ(CDRF_SKIPDEFAULT, custom.skip);
  EXPECT_TRUE(custom.iconDrawn);
  EXPECT_TRUE(custom.leftEdgeUntouched);
  EXPECT_TRUE(custom.textDrawn);
  EXPECT_TRUE(owner.iconDrawn);
  EXPECT_TRUE(owner.textDrawn);
}

// The Edit My Tab dialog marks each offered group with the icon of the column that holds it (none
// while it is not placed) and draws its buttons with their pictures: the column and order buttons
// custom-drawn with their icons, Delete owner-drawn without one.
TEST_F(MyTabTest, EditDialogShowsPlacementsAndButtonPictures) {
  struct Row {
    std::u16string label;
    int icon;
    bool same = false;
  } rows[] = {{u"Pages per Sheet", 925}, {u"Print Sides", 926}, {u"Rotate 180", 0}};
  struct Button {
    int id, icon;
    LONG_PTR style = 0;
    LRESULT handled = 0;
    LONG_PTR result = 0;
    bool same = false;
  } buttons[] = {{827, 922}, {828, 922}, {830, 921}, {831, 922}, {838, 923}};
  UINT itemHeight = 0;
  LONG_PTR deleteStyle = 0;
  bool deleteDrawn = false, deleteText = false, deleteIconFree = true;
  std::vector<BYTE> out;
  ASSERT_EQ(
      IDOK,
      Run(
          Start(),
          [&](HWND sheet, HWND page) {
            Edit(page, [&](HWND dlg) {
              ChooseTab(dlg, u"Layout");
              ChooseItem(dlg, kOffered, u"Pages per Sheet");
              zplat::Click(GetDlgItem(dlg, 827));
              ChooseItem(dlg, kOffered, u"Print Sides");
              zplat::Click(GetDlgItem(dlg, 828));
              HINSTANCE res = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dlg, GWLP_HINSTANCE));
              HWND offered = GetDlgItem(dlg, kOffered);
              itemHeight = UINT(SendMessageW(offered, LB_GETITEMHEIGHT, 0, 0));
              HDC screen = GetDC(dlg);
              HDC drawn = CreateCompatibleDC(screen), wanted = CreateCompatibleDC(screen);
              HBITMAP drawnBits = CreateCompatibleBitmap(screen, 120, 40);
              HBITMAP wantedBits = CreateCompatibleBitmap(screen, 120, 40);
              HGDIOBJ oldDrawn = SelectObject(drawn, drawnBits), oldWanted = SelectObject(wanted, wantedBits);
              const RECT all = {0, 0, 120, 40};
              auto clear = [&](HDC dc, int colour) { FillRect(dc, &all, GetSysColorBrush(colour)); };
              auto icon = [&](int id) {
                return static_cast<HICON>(LoadImageW(res, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
              };
              auto same = [&](int left, int right, LONG top = 0, LONG bottom = 40) {
                for (LONG y = top; y < bottom; ++y)
                  for (int x = left; x < right; ++x)
                    if (GetPixel(drawn, x, y) != GetPixel(wanted, x, y)) return false;
                return true;
              };
              const int half = LOWORD(GetDialogBaseUnits()) / 2;
              for (Row& r : rows) {
                const LRESULT at = SendMessageW(offered, LB_FINDSTRINGEXACT, WPARAM(-1),
                                                reinterpret_cast<LPARAM>(r.label.c_str()));
                ASSERT_GE(at, 0);
                clear(drawn, COLOR_3DFACE);
                clear(wanted, COLOR_3DFACE);
                DRAWITEMSTRUCT item{};
                item.CtlType = ODT_LISTBOX;
                item.CtlID = kOffered;
                item.itemID = UINT(at);
                item.itemAction = ODA_DRAWENTIRE;
                item.hwndItem = offered;
                item.hDC = drawn;
                item.rcItem = {0, 10, 120, 10 + LONG(itemHeight)};
                SendMessageW(dlg, WM_DRAWITEM, kOffered, reinterpret_cast<LPARAM>(&item));
                FillRect(wanted, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
                if (r.icon)
                  DrawIconEx(wanted, half, 10 + (LONG(itemHeight) - 16) / 2 + 2, icon(r.icon), 16, 16, 0,
                             nullptr, DI_NORMAL);
                r.same = same(0, half + 16);
              }
              for (Button& b : buttons) {
                HWND button = GetDlgItem(dlg, b.id);
                b.style = GetWindowLongPtrW(button, GWL_STYLE) & 0xF;
                RECT rc;
                GetClientRect(button, &rc);
                clear(drawn, COLOR_3DFACE);
                clear(wanted, COLOR_3DFACE);
                NMCUSTOMDRAW draw{};
                draw.hdr = {button, UINT_PTR(b.id), UINT(NM_CUSTOMDRAW)};
                draw.dwDrawStage = CDDS_PREPAINT;
                draw.hdc = drawn;
                draw.rc = rc;
                SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 0);
                b.handled = SendMessageW(dlg, WM_NOTIFY, b.id, reinterpret_cast<LPARAM>(&draw));
                b.result = GetWindowLongPtrW(dlg, DWLP_MSGRESULT);
                DrawIconEx(wanted, 5, (rc.bottom - 16) / 2, icon(b.icon), 16, 16, 0, nullptr, DI_NORMAL);
                b.same = same(5, 19, (rc.bottom - 16) / 2, (rc.bottom - 16) / 2 + 16);
              }
              HWND del = GetDlgItem(dlg, 829);
              deleteStyle = GetWindowLongPtrW(del, GWL_STYLE) & 0xF;
              RECT rc;
              GetClientRect(del, &rc);
              clear(drawn, COLOR_WINDOW);
              DRAWITEMSTRUCT item{};
              item.CtlType = ODT_BUTTON;
              item.CtlID = 829;
              item.itemAction = ODA_DRAWENTIRE;
              item.hwndItem = del;
              item.hDC = drawn;
              item.rcItem = rc;
              deleteDrawn = SendMessageW(dlg, WM_DRAWITEM, 829, reinterpret_cast<LPARAM>(&item)) != 0;
              // Without an icon the text is centred in the whole button; no icon colours.
              const COLORREF iconBlue = RGB(0, 120, 215);
              for (int y = 0; y < rc.bottom; ++y)
                for (int x = 0; x < rc.right && x < 120; ++x) {
                  const COLORREF c = GetPixel(drawn, x, y);
                  deleteIconFree &= c != iconBlue;
                  if (x > 8 && x < rc.right - 8 && y > 3 && y < rc.bottom - 3)
                    deleteText |= c == GetSysColor(COLOR_BTNTEXT);
                }
              SelectObject(drawn, oldDrawn);
              SelectObject(wanted, oldWanted);
              DeleteObject(drawnBits);
              DeleteObject(wantedBits);
              DeleteDC(drawn);
              DeleteDC(wanted);
              ReleaseDC(dlg, screen);
              EXPECT_TRUE(WritePicture(dlg, "mytab-edit-dialog-placed.png"));
              zplat::Click(GetDlgItem(dlg, IDCANCEL));
            });
            zplat::Click(GetDlgItem(sheet, IDOK));
          },
          &out));
  EXPECT_EQ(13u, itemHeight);
  for (const Row& r : rows) EXPECT_TRUE(r.same) << Narrow(r.label);
  for (const Button& b : buttons) {
    EXPECT_EQ(LONG_PTR(BS_PUSHBUTTON), b.style) << b.id;      // custom-drawn, no longer owner-drawn
    EXPECT_EQ(LRESULT(CDRF_SKIPDEFAULT), b.handled) << b.id;  // the dialog's message result
    EXPECT_EQ(LONG_PTR(CDRF_SKIPDEFAULT), b.result) << b.id;
    EXPECT_TRUE(b.same) << b.id;
  }
  EXPECT_EQ(LONG_PTR(BS_OWNERDRAW), deleteStyle);
  EXPECT_TRUE(deleteDrawn);
  EXPECT_TRUE(deleteText);
  EXPECT_TRUE(deleteIconFree);
}

// The device module's dialog hook sees the messages of the My Tab child window (dialog 802), and
// the device module draws the logo on the My Tab page.
TEST_F(MyTabTest, DeviceModuleSeesTheChildWindowAndDrawsTheLogo) {
  HMODULE dev =
      LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.DLL").c_str());
  ASSERT_NE(nullptr, dev);
  auto configure = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
      reinterpret_cast<void*>(GetProcAddress(dev, "ZedqDevStub_Configure")));
  auto query = reinterpret_cast<DWORD(WINAPI*)(const char*, char*, DWORD)>(
      reinterpret_cast<void*>(GetProcAddress(dev, "ZedqDevStub_Query")));
  ASSERT_TRUE(configure && query);
  std::vector<BYTE> out;
  // The Print Sides group on My Tab first.
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        Edit(page, [](HWND dlg) { PutLayoutGroups(dlg); });
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  configure("reset", "");
  configure("log.DDProc_DlgProc", "1");
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        HWND child = ChildOf(page);
                        ASSERT_NE(nullptr, GetDlgItem(child, kSides));
                        Pick(child, kSides, u"2-Sided");
                        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  std::string log(query("log", nullptr, 0), '\0');
  query("log", log.data(), DWORD(log.size()));
  configure("reset", "");
  FreeLibrary(dev);
  EXPECT_NE(std::string::npos, log.find("DDProc_DlgProc(id=802 message=0x0110)")) << log.substr(0, 2000);
  EXPECT_NE(std::string::npos, log.find("DDProc_DlgProc(id=802 message=0x0111)")) << log.substr(0, 2000);
  EXPECT_NE(std::string::npos, log.find("DrawLogoImage(kind=1)")) << log.substr(0, 2000);
}

// A field of the sheet's work area behind a page window, copied out (the record is packed).
template <typename T>
T WorkAreaField(HWND page, size_t offset) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  const BYTE* area =
      reinterpret_cast<const BYTE*>(&reinterpret_cast<SheetContext*>(pPage->lParam)->UiData.WorkArea);
  T value;
  std::memcpy(&value, area + offset, sizeof value);
  return value;
}

// Hosted controls keep the help topics of their own pages (right click and what's-this help on My
// Tab), and the column separator runs from below the guide down to the end of the content.
TEST_F(MyTabTest, HostedControlsKeepTheirHelpAndTheSeparatorSpansTheColumns) {
  std::vector<BYTE> out;
  std::map<LONG, LONG> topics;
  RECT separator{}, expected{};
  ASSERT_EQ(IDOK,
            Run(
                Start(),
                [&](HWND sheet, HWND page) {
                  Edit(page, [](HWND dlg) { PutLayoutGroups(dlg); });
                  HWND child = ChildOf(page);
                  const DWORD* ids = WorkAreaField<DWORD*>(page, offsetof(SheetWorkArea, pMyTabHelpIds));
                  ASSERT_NE(nullptr, ids);
                  for (const DWORD* p = ids; p[0]; p += 2) topics[LONG(p[0])] = LONG(p[1]);
                  const MyTabHostRecord* record =
                      WorkAreaField<MyTabHostRecord*>(page, offsetof(SheetWorkArea, pMyTabHost));
                  ASSERT_NE(nullptr, record);
                  const RECT guideFrame = WorkAreaField<RECT>(page, offsetof(SheetWorkArea, rcMyTabGuide));
                  const LONG guide = IsRectEmpty(&guideFrame) ? 0 : 68;
                  expected = {139, guide + 4, 140, record->lContentHeight};
                  MapDialogRect(child, &expected);
                  GetWindowRect(GetDlgItem(child, 1135), &separator);
                  MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&separator), 2);
                  zplat::Click(GetDlgItem(sheet, IDOK));
                },
                &out));
  // The Layout page's topics of Pages per Sheet and Print Sides; the child's own pairs stay.
  EXPECT_EQ(2025, topics[kNupCheck]);
  EXPECT_EQ(2020, topics[kNupKinds]);
  EXPECT_EQ(2060, topics[kSides]);
  EXPECT_EQ(202, topics[816]);
  EXPECT_EQ(expected.top, separator.top);
  EXPECT_EQ(expected.bottom, separator.bottom);
}

// Without a hosted group there are no columns to part: the separator, one unit high, is not shown
// (it showed as a stray dot under the guide).
TEST_F(MyTabTest, TheSeparatorIsHiddenWithoutHostedGroups) {
  std::vector<BYTE> out;
  bool shown = true, present = false;
  ASSERT_EQ(IDCANCEL, Run(
                          Start(),
                          [&](HWND sheet, HWND page) {
                            HWND child = ChildOf(page);
                            present = GetDlgItem(child, 1135) != nullptr;
                            shown = IsWindowVisible(GetDlgItem(child, 1135));
                            zplat::Click(GetDlgItem(sheet, IDCANCEL));
                          },
                          &out));
  EXPECT_TRUE(present);
  EXPECT_FALSE(shown);
}

// ---- With My Tab management on (a model copy): the settings-file transfer ----

std::string ModelText(const char* file) {
  std::ifstream in(fs::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3" / file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path g_driverFolder;

const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string pattern = (fs::temp_directory_path() / "zedq-mytab-driver-XXXXXX").string();
  g_driverFolder = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), g_driverFolder / entry.path().filename());
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  const std::string after = "\nsection FeatureSetting\n";
  const size_t at = model.find(after);
  EXPECT_NE(std::string::npos, at);
  model.insert(at + after.size(), "  set MyTab_Management Enable\n");
  model +=
      "\nsection PgBar_MyTab_Waiting\n  entry Dlg_MyTab_Waiting \"Arranging My Tab\"\n"
      "  entry MT_WaitingMessage \"Moving the groups, one moment.\"\n"
      "\nsection MyTab_Right_Menu\n  entry MRM_MyTab \"Place on My Tab\"\n"
      "  entry MRM_AddLeft \"Into the left column\"\n";
  std::vector<uint8_t> bytes = modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
  std::ofstream(g_driverFolder / "ZEDQ_DEV.VDF", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return g_driverFolder;
}

class MyTabManagedTest : public MyTabTest {
 protected:
  void SetUp() override {
    MyTabTest::SetUp();
    setenv("ZEDQ_DRIVER_DIR", DriverFolder().c_str(), 1);
    prc_ = LoadLibraryW(zplat::WindowsPathFromLinux((DriverFolder() / "ZEDQ_PRC.DLL").string()).c_str());
    ASSERT_NE(nullptr, prc_);
    export_ = reinterpret_cast<Transfer>(GetProcAddress(prc_, "SPRINST_SettingExport"));
    import_ = reinterpret_cast<Transfer>(GetProcAddress(prc_, "SPRINST_SettingImport"));
    ASSERT_NE(nullptr, export_);
    ASSERT_NE(nullptr, import_);
  }
  void TearDown() override {
    if (prc_) FreeLibrary(prc_);
    unsetenv("ZEDQ_DRIVER_DIR");
    MyTabTest::TearDown();
  }
  using Transfer = DWORD(WINAPI*)(LPCSTR, LPCSTR);
  std::string Narrow16(const std::u16string& s) { return std::string(s.begin(), s.end()); }
  DWORD Export(const fs::path& file) {
    return export_(Narrow16(Name()).c_str(), Narrow16(zplat::WindowsPathFromLinux(file.string())).c_str());
  }
  DWORD Import(const fs::path& file) {
    return import_(Narrow16(Name()).c_str(), Narrow16(zplat::WindowsPathFromLinux(file.string())).c_str());
  }
  static std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The printer sheet applied once stores the printer's device record, as on an installed printer.
  void ShowMyTabAndAllowEditing(const fs::path& file) {
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(Name(), &printer, nullptr));
    zplat::PushDialogScript([](HWND sheet) { zplat::Click(GetDlgItem(sheet, IDOK)); });
    HMODULE module = nullptr;
    auto properties = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
        ZPlatGetPrinterInterfaceProc(printer, "PrinterProperties", &module));
    ASSERT_NE(nullptr, properties);
    properties(nullptr, printer);
    if (module) FreeLibrary(module);
    ClosePrinter(printer);
    // The printer's My Tab switches come in through a settings file: My Tab shown, editing allowed.
    ASSERT_EQ(0u, Export(file));
    const std::string text = FileText(file);
    EXPECT_NE(std::string::npos, text.find("[MyTab_Management]")) << text;
    EXPECT_NE(std::string::npos, text.find("Is_MyTab_Arrangement=0")) << text;
    ASSERT_TRUE(WritePrivateProfileStringW(u"MyTab_Management", u"MT_MngOpen", u"1",
                                           zplat::WindowsPathFromLinux(file.string()).c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"MyTab_Management", u"MT_MngEdit", u"1",
                                           zplat::WindowsPathFromLinux(file.string()).c_str()));
    ASSERT_EQ(0u, Import(file));
  }
  HMODULE prc_ = nullptr;
  Transfer export_ = nullptr, import_ = nullptr;
};

TEST_F(MyTabManagedTest, AnArrangementEditedStoredExportedAndImportedAgain) {
  const fs::path file = fs::path(HostRoot()) / "printer-settings.ini";
  ASSERT_NO_FATAL_FAILURE(ShowMyTabAndAllowEditing(file));
  std::string text;
  // Edited and stored.
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(Start(),
                      [&](HWND sheet, HWND page) {
                        Edit(page, [](HWND dlg) { PutLayoutGroups(dlg); });
                        EXPECT_NE(nullptr, GetDlgItem(ChildOf(page), kSides));
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  // Exported with the printer's settings.
  fs::remove(file);
  ASSERT_EQ(0u, Export(file));
  text = FileText(file);
  EXPECT_NE(std::string::npos, text.find("Is_MyTab_Arrangement=1")) << text;
  EXPECT_NE(std::string::npos, text.find("MyTab_Left01=1779")) << text;
  EXPECT_NE(std::string::npos, text.find("MyTab_Right01=1065")) << text;
  EXPECT_NE(std::string::npos, text.find("MT_MngOpen=1")) << text;

  // Cleared with the Edit dialog (both columns emptied), then imported again.
  ASSERT_EQ(IDOK, Run(Start(),
                      [&](HWND sheet, HWND page) {
                        Edit(page, [](HWND dlg) {
                          ChooseItem(dlg, kLeft, u"Pages per Sheet");
                          zplat::Click(GetDlgItem(dlg, 829));
                          ChooseItem(dlg, kRight, u"Print Sides");
                          zplat::Click(GetDlgItem(dlg, 829));
                          EXPECT_TRUE(ListItems(dlg, kLeft).empty());
                          EXPECT_TRUE(ListItems(dlg, kRight).empty());
                          zplat::Click(GetDlgItem(dlg, IDOK));
                        });
                        EXPECT_EQ(nullptr, GetDlgItem(ChildOf(page), kSides));
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  ASSERT_EQ(0u, Import(file));
  bool hosted = false;
  ASSERT_EQ(IDOK, Run(Start(),
                      [&](HWND sheet, HWND page) {
                        HWND child = ChildOf(page);
                        hosted = GetDlgItem(child, kSides) && GetDlgItem(child, kNupKinds);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_TRUE(hosted);
}

// The model's texts of the My Tab context menu: the submenu keeps its commands under its new
// name, and what is picked there is placed on My Tab.
TEST_F(MyTabManagedTest, ContextMenuTakesTheModelsTexts) {
  ASSERT_NO_FATAL_FAILURE(ShowMyTabAndAllowEditing(fs::path(HostRoot()) / "printer-settings.ini"));
  std::vector<std::u16string> offered;
  HWND hosted = nullptr;
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        HWND layout = ShowPage(sheet, u"Layout");
                        ASSERT_NE(nullptr, layout);
                        zplat::PushMenuAnswer(902);
                        zplat::RightClick(GetDlgItem(layout, kNupCheck));
                        zplat::PumpMessages();
                        for (const auto& r : zplat::CommonDialogLog())
                          if (r.kind == u"menu") offered = r.menuItems;
                        ShowPage(sheet, u"My Tab");
                        hosted = GetDlgItem(ChildOf(page), kNupCheck);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(u"Place on My Tab", offered.back());
  EXPECT_NE(nullptr, hosted);
}

// The waiting dialog of a rebuild takes its title and message from the model's texts; its bar runs
// from 0 to 100 on this system.
TEST_F(MyTabManagedTest, WaitingDialogShowsTheModelsTexts) {
  auto proc =
      reinterpret_cast<DLGPROC>(reinterpret_cast<void*>(GetProcAddress(prc_, "Prc_DocMyTabWaitingProc")));
  ASSERT_NE(nullptr, proc);
  HMODULE dialogs =
      LoadLibraryW(zplat::WindowsPathFromLinux((DriverFolder() / "ZEDQ_DLG.DLL").string()).c_str());
  ASSERT_NE(nullptr, dialogs);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  HWND wait = CreateDialogParamW(dialogs, MAKEINTRESOURCEW(840), nullptr, proc, 0);
  ASSERT_NE(nullptr, wait);
  WCHAR title[64] = {}, message[128] = {};
  GetWindowTextW(wait, title, 64);
  GetDlgItemTextW(wait, 841, message, 128);
  PBRANGE range{};
  SendDlgItemMessageW(wait, 842, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  ShowWindow(wait, SW_SHOW);
  EXPECT_TRUE(WritePicture(wait, "mytab-waiting-dialog.png"));
  DestroyWindow(wait);
  FreeLibrary(dialogs);
  EXPECT_EQ(u"Arranging My Tab", std::u16string(title));
  EXPECT_EQ(u"Moving the groups, one moment.", std::u16string(message));
  EXPECT_EQ(0, range.iLow);
  EXPECT_EQ(100, range.iHigh);
}

}  // namespace
