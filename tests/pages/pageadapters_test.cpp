// The page adapters: which controls the model offers, where a page's changes are reported (its
// own sheet, or the property-sheet frame while My Tab hosts the page), the sheet's My Tab access
// and the context-help target of a right click on a page.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <windows.h>
#include <prsht.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include "framework/helpsupport.h"
#include "modeldata/capability.h"
#include "pages/layoutpage.h"
#include "pages/pageadapters.h"
#include "settings/optionlookup.h"
#include "sheetcontext/sheetcontext.h"
#include "starttables.h"

namespace {

// A sheet page with a context of its own: the working settings, the work area, the printer.
struct TestSheet {
  TestSheet() {
    context = PlaceSheetContext(calloc(1, sizeof(SheetContext) + SHEET_CONTEXT_PLACEMENT));
    context->pSelf = context->pSelfTrailer = context;
    context->cbSize = sizeof(SheetContext);
    context->pWorking = &context->Working;
    context->pReference = &context->Reference;
    page.dwSize = sizeof page;
    page.lParam = reinterpret_cast<LPARAM>(context);
  }
  ~TestSheet() { free(reinterpret_cast<BYTE*>(context) - SHEET_CONTEXT_PLACEMENT); }
  SheetContext* context;
  PROPSHEETPAGEW page{};
};

class PageAdaptersTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    saved_ = g_pCmnDevCap;
    cmn_ = static_cast<CMNDCDATA*>(calloc(1, sizeof(CMNDCDATA)));
    g_pCmnDevCap = cmn_;
  }
  void TearDown() override {
    // The rules' option cache lives as long as the module; the pages run here without one.
    ReleaseOptionLookupCache();
    g_pCmnDevCap = saved_;
    free(cmn_);
    zplat::ResetUser();
    HostTest::TearDown();
  }
  CMNDCDATA* cmn_ = nullptr;
  CMNDCDATA* saved_ = nullptr;
};

TEST_F(PageAdaptersTest, ControlsTheModelOffers) {
  TestSheet sheet;
  LPPROPSHEETPAGEW page = &sheet.page;
  // Ids the table does not name are offered; some controls are never offered.
  for (LONG id : {4242, 1001, 1130}) EXPECT_EQ(1, IsControlAvailable(page, id)) << id;
  memset(cmn_, 0xFF, offsetof(CMNDCDATA, byDevInfo_dmColor));
  for (LONG id : {2591, 2592, 2256, 3156, 3297, 3051}) EXPECT_EQ(0, IsControlAvailable(page, id)) << id;
  memset(cmn_, 0, sizeof(CMNDCDATA));

  struct Case {
    const char* what;
    void (*model)(CMNDCDATA*);
    LONG id;
    bool withPage;
    LONG expected;
  } cases[] = {
      {"paper type list without media per tray", [](CMNDCDATA*) {}, 1003, true, 1},
      {"paper type list with media per tray", [](CMNDCDATA* c) { c->MediaTypeDetail = 1; }, 1003, true, 0},
      {"auto paper setting", [](CMNDCDATA* c) { c->MediaTypeDetail = 1; }, 1898, true, 1},
      {"collate switch off", [](CMNDCDATA*) {}, 1014, true, 0},
      {"collate switch on", [](CMNDCDATA* c) { c->Collate = 1; }, 1111, true, 1},
      {"authentication or account track", [](CMNDCDATA* c) { c->AccountTrackSetting = 1; }, 2170, true, 1},
      {"select colour as a combo box", [](CMNDCDATA* c) { c->SelectColorUI = 1; }, 1832, true, 1},
      {"colour radio buttons hidden with the combo", [](CMNDCDATA* c) { c->SelectColorUI = 1; }, 1060, true,
       0},
      {"select colour as radio buttons", [](CMNDCDATA* c) { c->SelectColorUI = 2; }, 1833, true, 0},
      {"colour radio buttons", [](CMNDCDATA* c) { c->SelectColorUI = 2; }, 1292, true, 1},
      {"save blank paper needs a page", [](CMNDCDATA* c) { c->SaveBlankPaper = 1; }, 1290, false, 0},
      {"save blank paper", [](CMNDCDATA* c) { c->SaveBlankPaper = 1; }, 1290, true, 1},
      {"2279 needs a page", [](CMNDCDATA*) {}, 2279, false, 0},
      {"pattern needs a page", [](CMNDCDATA* c) { c->Pattern = 1; }, 1304, false, 0},
      {"OHP interleave without its option", [](CMNDCDATA* c) { c->OHP_Interleave = 1; }, 1319, true, 0},
      {"OHP interleave with its option", [](CMNDCDATA* c) { c->OHP_Interleave = c->OHP_Interleave_op = 1; },
       1320, true, 1},
      {"overlay information, both overlays",
       [](CMNDCDATA* c) {
         c->Overlay = 1;
         c->Overlay_DlgType = 2;
       },
       1205, true, 0},
      {"overlay information, soft overlay",
       [](CMNDCDATA* c) {
         c->Overlay = 1;
         c->Overlay_DlgType = 1;
       },
       1276, true, 1},
      {"2533 unless both overlays",
       [](CMNDCDATA* c) {
         c->Overlay = 1;
         c->Overlay_DlgType = 2;
       },
       2533, true, 0},
      {"header and footer", [](CMNDCDATA* c) { c->HeaderFooterNumber_HeaderFooter = 1; }, 1202, true, 1},
      {"numbering needs dialog type 4",
       [](CMNDCDATA* c) {
         c->DateTimePage = 1;
         c->DateTimePage_DlgType = 3;
       },
       2338, true, 0},
      {"copy protect setting by the driver", [](CMNDCDATA* c) { c->CopyProtect = 256; }, 1166, true, 1},
      {"copy protect enabled only", [](CMNDCDATA* c) { c->CopyProtect = 1; }, 1164, true, 0},
      {"copy protect any kind", [](CMNDCDATA* c) { c->CopyProtect = 2; }, 2191, true, 1},
  };
  for (const Case& c : cases) {
    memset(cmn_, 0, sizeof(CMNDCDATA));
    c.model(cmn_);
    EXPECT_EQ(c.expected, IsControlAvailable(c.withPage ? page : nullptr, c.id)) << c.what;
  }
}

TEST_F(PageAdaptersTest, ResolutionNeedsTwoEntriesAndTheTraySettingFollowsTheSource) {
  TestSheet sheet;
  // Rows of 122 bytes with their keyword at byte 4, ended by an empty keyword.
  std::vector<BYTE> rows(4 * 122, 0);
  strcpy(reinterpret_cast<char*>(&rows[4]), "600dpi");
  cmn_->pResolution = rows.data();
  for (LONG id : {1013, 1165, 1297}) EXPECT_EQ(0, IsControlAvailable(&sheet.page, id)) << id;
  strcpy(reinterpret_cast<char*>(&rows[122 + 4]), "1200dpi");
  for (LONG id : {1013, 1165, 1297}) EXPECT_EQ(1, IsControlAvailable(&sheet.page, id)) << id;
  cmn_->pResolution = nullptr;

  EXPECT_EQ(0, IsControlAvailable(&sheet.page, 1108));
  cmn_->MediaTypeDetail = 1;
  EXPECT_EQ(1, IsControlAvailable(&sheet.page, 1108));
  cmn_->PaperSourceTraySetting = 1;
  sheet.context->Working.oem.nDefaultSource = TrayKeywordTable[0].nTrayId;
  EXPECT_EQ(0, IsControlAvailable(&sheet.page, 1108)) << "the automatic tray";
  sheet.context->Working.oem.nDefaultSource = SHORT(TrayKeywordTable[0].nTrayId + 1);
  EXPECT_EQ(1, IsControlAvailable(&sheet.page, 1108));
  EXPECT_EQ(1, IsControlAvailable(&sheet.page, 1287));

  // The booklet setting without a page only on systems after NT 4.0.
  cmn_->BookletPrint = 1;
  zplat::test::SetWindowsVersion(4, 0, 1381);
  EXPECT_EQ(0, IsControlAvailable(nullptr, 1128));
  EXPECT_EQ(1, IsControlAvailable(&sheet.page, 1128));
  zplat::test::SetWindowsVersion(6, 1, 7601);
  EXPECT_EQ(1, IsControlAvailable(nullptr, 1128));
}

// A frame, a page (or the My Tab page) in it and the page window: PSM_CHANGED and the results land
// where the sheet hears them in either setting.
struct Windows {
  static LRESULT CALLBACK Record(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PSM_CHANGED) log().push_back({h, HWND(w)});
    return DefWindowProcW(h, m, w, l);
  }
  static std::vector<std::pair<HWND, HWND>>& log() {
    static std::vector<std::pair<HWND, HWND>> v;
    return v;
  }
  Windows() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Record;
    wc.lpszClassName = u"AdapterTestWindow";
    RegisterClassW(&wc);
    frame = CreateWindowExW(0, u"AdapterTestWindow", u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    myTab = CreateWindowExW(0, u"AdapterTestWindow", u"", WS_CHILD, 0, 0, 400, 300, frame, nullptr, nullptr,
                            nullptr);
    // The page window is a dialog: pages keep their page record in DWLP_USER.
    struct {
      DLGTEMPLATE t;
      WORD menu, cls, title;
    } tmpl{{WS_CHILD | DS_CONTROL, 0, 0, 0, 0, 200, 150}, 0, 0, 0};
    page = CreateDialogIndirectParamW(
        nullptr, &tmpl.t, myTab, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    log().clear();
  }
  HWND frame, myTab, page;
};

TEST_F(PageAdaptersTest, ChangesAndResultsGoToTheSheetOrThroughMyTab) {
  TestSheet sheet;
  Windows w;
  SetWindowLongPtrW(w.page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet.page));
  // Stand-alone: the page's parent hears it, the page itself gets the result.
  SendPageChanged(w.page, &sheet.page);
  EXPECT_EQ((std::vector<std::pair<HWND, HWND>>{{w.myTab, w.page}}), Windows::log());
  SetPageWindowLong(w.page, &sheet.page, GWLP_USERDATA, 11);
  EXPECT_EQ(11, GetWindowLongPtrW(w.page, GWLP_USERDATA));
  EXPECT_EQ(0, SetMyTabPageResult(w.page, &sheet.page, 1)) << "no hosting record";
  EXPECT_EQ(0, IsHostedInMyTab(&sheet.page));

  // Hosted: the frame hears it for the My Tab page, the result goes to the My Tab page.
  MyTabHostRecord record{};
  record.dwTag = MYTAB_HOST_TAG;
  sheet.context->UiData.WorkArea.pMyTabHost = &record;
  Windows::log().clear();
  SendPageChanged(w.page, &sheet.page);
  EXPECT_EQ((std::vector<std::pair<HWND, HWND>>{{w.frame, w.myTab}}), Windows::log());
  SetPageWindowLong(w.page, &sheet.page, GWLP_USERDATA, 22);
  EXPECT_EQ(22, GetWindowLongPtrW(w.myTab, GWLP_USERDATA));
  EXPECT_EQ(1, SetMyTabPageResult(w.page, nullptr, 1));
  EXPECT_EQ(1u, record.dwPageResult);
  EXPECT_EQ(1, IsHostedInMyTab(&sheet.page));

  // A sub-dialog of My Tab is open (tag 0): the change goes to the page's own parent.
  record.dwTag = 0;
  Windows::log().clear();
  SendPageChanged(w.page, &sheet.page);
  EXPECT_EQ((std::vector<std::pair<HWND, HWND>>{{w.myTab, w.page}}), Windows::log());
  SetPageWindowLong(w.page, &sheet.page, GWLP_USERDATA, 33);
  EXPECT_EQ(33, GetWindowLongPtrW(w.page, GWLP_USERDATA));
  EXPECT_EQ(0u, IsMyTabSheet(w.page));
  sheet.context->UiData.WorkArea.MyTabShown = 1;
  EXPECT_EQ(1u, IsMyTabSheet(w.page));
  EXPECT_EQ(0, PageIndexOf(100));
  EXPECT_EQ(3, PageIndexOf(105));
  EXPECT_EQ(-1, PageIndexOf(800));
  DestroyWindow(w.frame);
}

TEST_F(PageAdaptersTest, MyTabAccessOfTheSheet) {
  TestSheet sheet;
  cmn_->MyTab_Open = 1;
  cmn_->MyTab_Edit = 2;
  cmn_->MyTab_Open_User = 3;
  cmn_->MyTab_Edit_User = 4;
  BYTE access[3] = {};
  EXPECT_EQ(0, GetMyTabAccessKind(&sheet.page, access, 3)) << "no hosting record";
  MyTabHostRecord record{};
  sheet.context->UiData.WorkArea.pMyTabHost = &record;
  zplat::test::OpenedPrinter printer;
  sheet.context->hPrinter = printer;
  sheet.context->Working.oem.hPrinter = reinterpret_cast<ULONGLONG>(HANDLE(printer));
  ASSERT_EQ(1, GetMyTabAccessKind(&sheet.page, access, 3));
  EXPECT_EQ((std::vector<BYTE>{1, 2, 0}), std::vector<BYTE>(access, access + 3)) << "an administrator";
  // Built once: a later change of the model is not seen; a short output takes what fits.
  cmn_->MyTab_Open = 9;
  BYTE one[3] = {7, 7, 7};
  ASSERT_EQ(1, GetMyTabAccessKind(&sheet.page, one, 1));
  EXPECT_EQ((std::vector<BYTE>{1, 7, 7}), std::vector<BYTE>(one, one + 3));
  GlobalFree(record.pAccessKind);
  record.pAccessKind = nullptr;
  zplat::test::SetUser(u"clerk", false);
  ASSERT_EQ(1, GetMyTabAccessKind(&sheet.page, access, 3));
  EXPECT_EQ((std::vector<BYTE>{3, 4, 1}), std::vector<BYTE>(access, access + 3)) << "a user";
  GlobalFree(record.pAccessKind);
  // Editing the shared arrangement needs a printer connection: a local printer never allows it.
  cmn_->MyTab_Management = 1;
  sheet.context->Working.dev.DevOption.bMyTabShare = 1;
  sheet.context->Working.dev.DevOption.bMyTabEdit = 1;
  EXPECT_EQ(0, CanEditSharedMyTab(&sheet.page));
}

// A stand-alone Layout page of a sheet that carries My Tab records where its offered catalogue
// controls lie, in catalogue order, in its own client coordinates; hidden and disabled controls
// too, since they take no click of their own.
TEST_F(PageAdaptersTest, ControlPlacesOfAStandAlonePageForTheMyTabMenu) {
  TestSheet sheet;
  SheetWorkArea& area = sheet.context->UiData.WorkArea;
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet.page));
  struct Control {
    LONG id;
    RECT rc;
    DWORD style;
  } controls[] = {
      {1779, {10, 10, 110, 30}, WS_VISIBLE},                // Pages per Sheet
      {1112, {10, 40, 110, 60}, WS_VISIBLE | WS_DISABLED},  // a further control of that group
      {1296, {10, 70, 110, 90}, WS_VISIBLE},                // consolidating: the model has no 2-in-1 engine
      {1289, {120, 10, 220, 30}, 0},                        // Rotate 180, hidden
      {2279, {120, 40, 220, 60}, WS_VISIBLE},               // offered whenever a page is given
  };
  for (const Control& c : controls)
    CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | c.style, c.rc.left, c.rc.top, c.rc.right - c.rc.left,
                    c.rc.bottom - c.rc.top, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                    nullptr, nullptr);
  const LONG layout = PageIndexOf(101);

  // Not recorded on a sheet without My Tab, nor while My Tab hosts the page.
  RecordPageControlRects(page, &sheet.page, 101);
  EXPECT_EQ(nullptr, area.PageControlRects[layout]);
  area.MyTabShown = 1;
  MyTabHostRecord record{};
  record.dwTag = MYTAB_HOST_TAG;
  area.pMyTabHost = &record;
  RecordPageControlRects(page, &sheet.page, 101);
  EXPECT_EQ(nullptr, area.PageControlRects[layout]);
  area.pMyTabHost = nullptr;

  RecordPageControlRects(page, &sheet.page, 101);
  const PageControlRect* rows = area.PageControlRects[layout];
  ASSERT_NE(nullptr, rows);
  std::vector<LONG> ids;
  for (const PageControlRect* r = rows; r->lControlId; ++r) ids.push_back(r->lControlId);
  // The Layout controls of the catalogue that this model (no switches on) offers, in catalogue
  // order; the ids of controls the page lacks are kept with an empty place.
  EXPECT_EQ((std::vector<LONG>{1779, 1112, 1025, 1124, 1125, 1289, 2279, 1065, 1286, 1113, 1049, 1046, 2223}),
            ids);
  EXPECT_EQ(0, IsControlAvailable(&sheet.page, 1296));
  auto placeOf = [&](LONG id) {
    for (const PageControlRect* r = rows; r->lControlId; ++r)
      if (r->lControlId == id) return r->rc;
    return RECT{-1, -1, -1, -1};
  };
  for (const Control& c : controls) {
    if (c.id == 1296) continue;
    RECT rc = placeOf(c.id);
    EXPECT_EQ((std::vector<LONG>{c.rc.left, c.rc.top, c.rc.right, c.rc.bottom}),
              (std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}))
        << c.id;
  }
  RECT missing = placeOf(1025);
  EXPECT_TRUE(IsRectEmpty(&missing));

  // Freed at WM_DESTROY; a page outside the table records nothing.
  FreePageControlRects(page, &sheet.page, 101);
  EXPECT_EQ(nullptr, area.PageControlRects[layout]);
  RecordPageControlRects(page, &sheet.page, 161);
  for (int i = 0; i < SHEET_DOC_PAGE_COUNT; ++i) EXPECT_TRUE(area.PageControlRects[i] == nullptr) << i;
  DestroyWindow(page);
}

// What a stand-alone page's sheet is asked while a right click offers the My Tab menu, and what
// the menu is given.
struct MenuSheet {
  static inline std::vector<std::pair<UINT, LPARAM>> messages;
  static inline SheetWorkArea* area = nullptr;
  static inline MyTabHostRecord* record = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == PSM_SETCURSELID || msg == PSM_HWNDTOINDEX || msg == PSM_SETCURSEL) {
      messages.push_back({msg, msg == PSM_SETCURSELID ? lp : LPARAM(wp)});
      // Showing My Tab makes the sheet's hosting record; the page is the sheet's fourth.
      if (msg == PSM_SETCURSELID) area->pMyTabHost = record;
      return msg == PSM_HWNDTOINDEX ? 3 : TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
  }
  static inline std::vector<std::pair<HWND, HWND>> menus;
  static inline LONG answer = 0;
  static LONG Menu(HWND window, HWND control, LPARAM) {
    menus.push_back({window, control});
    return answer;
  }
};

TEST_F(PageAdaptersTest, RightClickOnAStandAlonePageOffersTheMyTabMenu) {
  TestSheet sheet;
  SheetWorkArea& area = sheet.context->UiData.WorkArea;
  WNDCLASSW wc{};
  wc.lpfnWndProc = MenuSheet::Proc;
  wc.lpszClassName = u"MenuSheetTest";
  RegisterClassW(&wc);
  HWND frame = CreateWindowExW(0, u"MenuSheetTest", u"", WS_POPUP | WS_VISIBLE, 100, 50, 500, 400, nullptr,
                               nullptr, nullptr, nullptr);
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_CHILD | WS_VISIBLE, 10, 10, 400, 300, frame, nullptr,
                              nullptr, nullptr);
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet.page));
  HWND nup = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, page,
                             reinterpret_cast<HMENU>(INT_PTR(1779)), nullptr, nullptr);
  HWND greyed = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 40, 100, 20, page,
                                reinterpret_cast<HMENU>(INT_PTR(1112)), nullptr, nullptr);
  MenuSheet::messages.clear();
  MenuSheet::menus.clear();
  MenuSheet::area = &area;
  MyTabHostRecord record{};
  MenuSheet::record = &record;
  RegisterMyTabContextMenu(&MenuSheet::Menu);
  auto at = [&](HWND control) {
    RECT rc;
    GetWindowRect(control, &rc);
    return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  };

  // A sheet without My Tab: no menu, nothing asked.
  MenuSheet::answer = 1;
  EXPECT_EQ(0, ShowPageContextMenu(page, 101, nup, at(nup)));
  EXPECT_TRUE(MenuSheet::menus.empty());

  // The first right click before My Tab was shown: My Tab is made (shown and left again), then the
  // menu comes for the greyed control under the point.
  area.MyTabShown = 1;
  RecordPageControlRects(page, &sheet.page, 101);
  EXPECT_EQ(1, ShowPageContextMenu(page, 101, page, at(greyed)));
  EXPECT_EQ((std::vector<std::pair<UINT, LPARAM>>{
                {PSM_SETCURSELID, 800}, {PSM_HWNDTOINDEX, LPARAM(page)}, {PSM_SETCURSEL, 3}}),
            MenuSheet::messages);
  ASSERT_EQ(1u, MenuSheet::menus.size());
  EXPECT_EQ(page, MenuSheet::menus[0].first);
  EXPECT_EQ(greyed, MenuSheet::menus[0].second);

  // My Tab exists now: the sheet is left alone; the menu's answer is the result, and a point on no
  // recorded control keeps the window the page found.
  MenuSheet::messages.clear();
  MenuSheet::answer = 0;
  EXPECT_EQ(0, ShowPageContextMenu(page, 101, page, MAKELPARAM(490, 390)));
  EXPECT_TRUE(MenuSheet::messages.empty());
  ASSERT_EQ(2u, MenuSheet::menus.size());
  EXPECT_EQ(page, MenuSheet::menus[1].second);

  // A page outside the table, or one with nothing recorded, gets no menu.
  EXPECT_EQ(0, ShowPageContextMenu(page, 161, nup, at(nup)));
  FreePageControlRects(page, &sheet.page, 101);
  EXPECT_EQ(0, ShowPageContextMenu(page, 101, nup, at(nup)));
  EXPECT_EQ(2u, MenuSheet::menus.size());

  RegisterMyTabContextMenu(nullptr);
  area.pMyTabHost = nullptr;
  DestroyWindow(frame);
}

TEST_F(PageAdaptersTest, ContextHelpTargetOfARightClickOnAPage) {
  HWND page = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  HWND figure = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, page,
                                reinterpret_cast<HMENU>(1130), nullptr, nullptr);
  HWND info = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 100, 50, 20, page,
                              reinterpret_cast<HMENU>(1201), nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE, 200, 10, 50, 20, page,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
  auto at = [](int x, int y) { return MAKELPARAM(100 + x, 100 + y); };  // screen point of a page point
  EXPECT_EQ(button, GetContextHelpTarget(page, button, at(210, 15)));
  EXPECT_EQ(figure, GetContextHelpTarget(page, page, at(20, 20)));
  EXPECT_EQ(info, GetContextHelpTarget(page, page, at(20, 110))) << "a disabled control has no click";
  EXPECT_EQ(page, GetContextHelpTarget(page, page, at(150, 150)));
  DestroyWindow(page);
}

}  // namespace

// The Layout page itself records where its controls lie when it is created on a sheet that
// carries My Tab, and gives the record back when it is destroyed.
TEST_F(PageAdaptersTest, LayoutPageRecordsItsControlPlacesWhileItLives) {
  TestSheet sheet;
  SheetWorkArea& area = sheet.context->UiData.WorkArea;
  area.MyTabShown = 1;
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  for (LONG id : {1779, 1289})
    CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 10, 10 + 30 * (id == 1289), 100, 20, page,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  const LONG layout = PageIndexOf(101);

  LayoutPageProc(page, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&sheet.page));
  const PageControlRect* rows = area.PageControlRects[layout];
  ASSERT_NE(nullptr, rows);
  std::vector<std::vector<LONG>> placed;
  for (const PageControlRect* r = rows; r->lControlId; ++r)
    if (r->lControlId == 1779 || r->lControlId == 1289)
      placed.push_back({r->lControlId, r->rc.left, r->rc.top, r->rc.right, r->rc.bottom});
  EXPECT_EQ((std::vector<std::vector<LONG>>{{1779, 10, 10, 110, 30}, {1289, 10, 40, 110, 60}}), placed);

  LayoutPageProc(page, WM_DESTROY, 0, 0);
  EXPECT_EQ(nullptr, area.PageControlRects[layout]);
  DestroyWindow(page);
  LayoutTipWindow = nullptr;
}

// Default on a window that holds only some of the Layout page's check boxes (as the My Tab child
// does) resets each field whose own control is there, whatever the others.
TEST_F(PageAdaptersTest, LayoutDefaultResetsEachCheckBoxThatIsThere) {
  const struct {
    std::vector<LONG> ids;
    std::vector<BYTE> after;  // bRotate180, bStopBlankPaper, bImgShift
  } cases[] = {
      {{1289}, {0, 1, 1}},
      {{1290, 1291}, {1, 0, 0}},
      {{1289, 1290, 1291}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    TestSheet sheet;
    OEMDEV& oem = sheet.context->Working.oem;
    HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
    for (LONG id : c.ids)
      CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 100, 20, page,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    LayoutPageProc(page, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&sheet.page));
    oem.bRotate180 = oem.bStopBlankPaper = oem.bImgShift = 1;
    for (LONG id : c.ids) SendDlgItemMessageW(page, id, BM_SETCHECK, BST_CHECKED, 0);

    LayoutPageProc(page, WM_COMMAND, 1032, 0);
    EXPECT_EQ(c.after, (std::vector<BYTE>{oem.bRotate180, oem.bStopBlankPaper, oem.bImgShift}))
        << c.ids.size();
    for (LONG id : c.ids) EXPECT_EQ(BST_UNCHECKED, SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0)) << id;
    LayoutPageProc(page, WM_DESTROY, 0, 0);
    DestroyWindow(page);
    LayoutTipWindow = nullptr;
  }
}

// The poster lookup of the N-up pictures answers 0 as soon as the rules disable one of the three
// poster rows (their keywords compared without regard to case) and 1 while none is disabled.
TEST_F(PageAdaptersTest, PosterLookupAnswersZeroWhileAPosterRowIsDisabled) {
  OptionEntry146* rows = GetNupOptionTable();
  ASSERT_NE(nullptr, rows);
  auto row = [&](const char* keyword) -> OptionEntry146* {
    for (OptionEntry146* r = rows; r->head.szKeyword[0]; ++r)
      if (std::strcmp(r->head.szKeyword, keyword) == 0) return r;
    return nullptr;
  };
  ASSERT_NE(nullptr, row("3x3"));
  const struct {
    const char* disabled;  // the row the rules disable, none when null
    const char* renamed;   // the keyword "3x3" is given for the case
    LONG expected;
  } cases[] = {
      {nullptr, "3x3", 1}, {"2up", "3x3", 1}, {"2x2", "3x3", 0},
      {"4x4", "3x3", 0},   {"3X3", "3X3", 0}, {"3x3y", "3x3y", 1},
  };
  for (const auto& c : cases) {
    OptionEntry146* poster = row("3x3");
    std::strncpy(poster->head.szKeyword, c.renamed, sizeof poster->head.szKeyword);
    OptionEntry146* off = c.disabled ? row(c.disabled) : nullptr;
    if (c.disabled) {
      ASSERT_NE(nullptr, off) << c.disabled;
    }
    if (off) off->head.bRuleDisabled = 1;
    EXPECT_EQ(c.expected, IsPosterNupAbsent()) << (c.disabled ? c.disabled : "none");
    if (off) off->head.bRuleDisabled = 0;
    std::strncpy(poster->head.szKeyword, "3x3", sizeof poster->head.szKeyword);
  }
}
