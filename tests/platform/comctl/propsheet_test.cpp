// Property sheets: two test pages, switching, a page refusing to be left, apply and cancel, with
// the notifications in Windows' order; and the common property sheet UI driving a sheet procedure.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <compstui.h>
#include <zplat/gdi_test.h>
#include <zplat/propsheet.h>
#include <zplat/user.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;
bool gRefuseLeave = false;            // page 1 refuses PSN_KILLACTIVE
LRESULT gApplyAnswer = PSNRET_NOERROR;  // page 2's answer to PSN_APPLY
bool gRefuseCancel = false;
PROPSHEETUI_INFO* gComInfo = nullptr;  // set while a common sheet runs
HANDLE gFirstPage = nullptr;

std::string Code(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "SETACTIVE";
    case PSN_KILLACTIVE: return "KILLACTIVE";
    case PSN_APPLY: return "APPLY";
    case PSN_RESET: return "RESET";
    case PSN_HELP: return "HELP";
    case PSN_QUERYCANCEL: return "QUERYCANCEL";
    default: return "other";
  }
}

INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    const PROPSHEETPAGEW* p = (const PROPSHEETPAGEW*)lp;
    SetWindowLongPtrW(h, DWLP_USER, p->lParam);  // the page's own lParam arrives with its copy
    gLog.push_back("p" + std::to_string(p->lParam) + " INIT");
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  LPARAM page = GetWindowLongPtrW(h, DWLP_USER);
  PSHNOTIFY* n = (PSHNOTIFY*)lp;
  std::string entry = "p" + std::to_string(page) + " " + Code(n->hdr.code);
  if (n->hdr.code == PSN_APPLY) entry += n->lParam ? "(ok)" : "(now)";
  gLog.push_back(entry);
  LRESULT answer = 0;
  if (n->hdr.code == PSN_KILLACTIVE && page == 1 && gRefuseLeave) answer = TRUE;
  if (n->hdr.code == PSN_APPLY && page == 2) answer = gApplyAnswer;
  if (n->hdr.code == PSN_QUERYCANCEL) answer = gRefuseCancel;
  if (n->hdr.code == PSN_APPLY && page == 1 && gComInfo)
    gComInfo->pfnComPropSheet(gComInfo->hComPropSheet, CPSFUNC_SET_RESULT, (LPARAM)gFirstPage, CPSUI_OK);
  SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
  return TRUE;
}

// An empty child dialog template for the pages.
struct PageTemplate {
  DLGTEMPLATE t{};
  WORD menu = 0, cls = 0, title = 0;
  PageTemplate() {
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 200;
    t.cy = 150;
  }
} gTemplate;

HPROPSHEETPAGE MakePage(int number, const char16_t* title) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof(p);
  p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  p.pResource = &gTemplate;
  p.pszTitle = (LPCWSTR)title;
  p.pfnDlgProc = PageProc;
  p.lParam = number;
  return CreatePropertySheetPageW(&p);
}

class PropSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zplat::ResetUser();
    gLog.clear();
    gRefuseLeave = false;
    gApplyAnswer = PSNRET_NOERROR;
    gRefuseCancel = false;
    gComInfo = nullptr;
  }
  INT_PTR Run(std::function<void(HWND)> step) {
    HPROPSHEETPAGE pages[2] = {MakePage(1, u"First"), MakePage(2, u"Second")};
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof(h);
    h.pszCaption = (LPCWSTR)u"Test";
    h.nPages = 2;
    h.phpage = pages;
    zplat::PushDialogScript(step);
    return PropertySheetW(&h);
  }
  static std::vector<std::string> Take() {
    std::vector<std::string> v;
    v.swap(gLog);
    return v;
  }
};

using Log = std::vector<std::string>;

TEST_F(PropSheetTest, SwitchingRefusingApplyingAndOk) {
  INT_PTR r = Run([](HWND sheet) {
    EXPECT_EQ(Take(), (Log{"p1 INIT", "p1 SETACTIVE"}));
    HWND first = PropSheet_GetCurrentPageHwnd(sheet);
    // The page refuses to be left: the sheet stays on it.
    gRefuseLeave = true;
    EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
    EXPECT_EQ(Take(), (Log{"p1 KILLACTIVE"}));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), first);
    gRefuseLeave = false;
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
    EXPECT_EQ(Take(), (Log{"p1 KILLACTIVE", "p2 INIT", "p2 SETACTIVE"}));
    EXPECT_FALSE(IsWindowVisible(first));
    // Back to the first tab with a click on it: the page exists already.
    HWND tab = PropSheet_GetTabControl(sheet);
    ASSERT_NE(tab, nullptr);
    RECT r;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&r));
    SendMessageW(tab, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 2, r.top + 2));
    EXPECT_EQ(Take(), (Log{"p2 KILLACTIVE", "p1 SETACTIVE"}));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    // A picture of the sheet for looking at.
    zplat::PumpMessages();
    std::string dir = std::string(ZEDQ_TEST_DIR) + "/comctl";
    mkdir(dir.c_str(), 0755);
    HDC dc = GetWindowDC(sheet);
    EXPECT_TRUE(ZPlatGdiWritePng(dc, (dir + "/propsheet.png").c_str()));
    ReleaseDC(sheet, dc);
    // A change enables Apply; Apply Now applies every page and disables it again.
    HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
    EXPECT_FALSE(IsWindowEnabled(apply));
    PropSheet_Changed(sheet, first);
    EXPECT_TRUE(IsWindowEnabled(apply));
    SendMessageW(sheet, WM_COMMAND, ID_APPLY_NOW, 0);
    EXPECT_EQ(Take(), (Log{"p1 KILLACTIVE", "p1 APPLY(now)", "p2 APPLY(now)"}));
    EXPECT_FALSE(IsWindowEnabled(apply));
    // Help goes to the current page.
    SendMessageW(sheet, WM_COMMAND, IDHELP, 0);
    EXPECT_EQ(Take(), (Log{"p1 HELP"}));
    // A page whose apply fails keeps the sheet open; then OK closes it.
    gApplyAnswer = PSNRET_INVALID_NOCHANGEPAGE;
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Take(), (Log{"p1 KILLACTIVE", "p1 APPLY(ok)", "p2 APPLY(ok)"}));
    EXPECT_TRUE(IsWindow(sheet));
    gApplyAnswer = PSNRET_NOERROR;
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Take(), (Log{"p1 KILLACTIVE", "p1 APPLY(ok)", "p2 APPLY(ok)"}));
  });
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(gLog.empty());  // nothing after the sheet closed
  ASSERT_FALSE(zplat::DialogLog().empty());
  EXPECT_TRUE(zplat::DialogLog().back().scripted);
  EXPECT_FALSE(zplat::DialogLog().back().closedByPlatform);
}

TEST_F(PropSheetTest, CancelResetsEveryCreatedPageUnlessRefused) {
  INT_PTR r = Run([](HWND sheet) {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    Take();
    gRefuseCancel = true;
    SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Take(), (Log{"p2 QUERYCANCEL"}));
    gRefuseCancel = false;
    SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Take(), (Log{"p2 QUERYCANCEL", "p1 RESET", "p2 RESET"}));
  });
  EXPECT_EQ(r, 0);
}

TEST_F(PropSheetTest, PagesAreCheckedAndFreed) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof(p);
  EXPECT_EQ(CreatePropertySheetPageW(&p), nullptr);  // no dialog procedure, no template
  EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
  HPROPSHEETPAGE page = MakePage(1, u"x");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(DestroyPropertySheetPage(page));
  EXPECT_FALSE(DestroyPropertySheetPage(page));
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof(h);
  EXPECT_EQ(PropertySheetW(&h), -1);  // no pages
}

// ---- Common property sheet UI ----
std::vector<std::string> gReasons;
bool gFailInit = false;

LONG CALLBACK SheetProcedure(PROPSHEETUI_INFO* info, LPARAM lp) {
  static const char* names[] = {"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT"};
  gReasons.push_back(names[info->Reason]);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      if (gFailInit) return -1;
      EXPECT_EQ(info->lParamInit, 1234);
      gComInfo = info;
      gFirstPage = (HANDLE)info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                                 (LPARAM)MakePage(1, u"One"), 0);
      EXPECT_NE(gFirstPage, nullptr);
      EXPECT_NE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, (LPARAM)MakePage(2, u"Two"), 0), 0);
      EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0), 2);
      COMPROPSHEETUI tree{};
      tree.cbSize = sizeof(tree);
      EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, (LPARAM)&tree, 0), 0);
      info->UserData = 77;
      info->Result = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      PROPSHEETUI_INFO_HEADER* h = (PROPSHEETUI_INFO_HEADER*)lp;
      h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      h->pTitle = (LPWSTR)u"Printer";
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      EXPECT_EQ(info->UserData, 77u);
      SETRESULT_INFO* sr = (SETRESULT_INFO*)lp;
      EXPECT_EQ(sr->hSetResult, gFirstPage);
      info->Result = (ULONG_PTR)sr->Result;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: gComInfo = nullptr; return 1;
  }
  return -1;
}

TEST_F(PropSheetTest, CommonSheetRunsTheSheetProcedureThroughItsReasons) {
  gReasons.clear();
  gFailInit = false;
  zplat::PushDialogScript([](HWND sheet) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)));  // no Apply Now, as the header asks
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  DWORD result = 99;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetProcedure, 1234, &result), CPSUI_OK);
  EXPECT_EQ(gReasons, (Log{"INIT", "GET_INFO_HEADER", "SET_RESULT", "DESTROY"}));
  EXPECT_EQ(result, (DWORD)CPSUI_OK);
  EXPECT_EQ(zplat::DialogLog().back().title, u"Printer Properties");

  gReasons.clear();
  zplat::PushDialogScript([](HWND sheet) { SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetProcedure, 1234, &result), CPSUI_CANCEL);
  EXPECT_EQ(gReasons, (Log{"INIT", "GET_INFO_HEADER", "DESTROY"}));
  EXPECT_EQ(result, (DWORD)CPSUI_CANCEL);

  gReasons.clear();
  gFailInit = true;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetProcedure, 1234, &result), ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(gReasons, (Log{"INIT"}));
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
}

}  // namespace

namespace {

// A page template with a caption (standard form), for a page that gives no title of its own.
struct CaptionTemplate {
  DLGTEMPLATE t{};
  WORD menu = 0, cls = 0;
  char16_t title[8] = u"Layout";
  CaptionTemplate() {
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 200;
    t.cy = 150;
  }
} gCaptionTemplate;

// A page larger than the usual room: every page takes the room of the largest one and the buttons
// stay at the lower right corner, below the pages and inside the sheet.
TEST_F(PropSheetTest, EveryPageTakesTheRoomOfTheLargestPage) {
  struct {
    DLGTEMPLATE t{};
    WORD menu = 0, cls = 0, title = 0;
  } large;
  large.t.style = WS_CHILD | DS_CONTROL;
  large.t.cx = 420;
  large.t.cy = 300;
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof(p);
  p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  p.pResource = &large.t;
  p.pszTitle = (LPCWSTR)u"Large";
  p.pfnDlgProc = PageProc;
  p.lParam = 3;
  HPROPSHEETPAGE pages[2] = {MakePage(1, u"First"), CreatePropertySheetPageW(&p)};
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof(h);
  h.pszCaption = (LPCWSTR)u"Test";
  h.nPages = 2;
  h.phpage = pages;
  zplat::PushDialogScript([](HWND sheet) {
    HWND first = PropSheet_GetCurrentPageHwnd(sheet);
    ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    RECT after, rc, ok, other;
    GetWindowRect(sheet, &after);
    GetWindowRect(page, &rc);
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    GetWindowRect(first, &other);
    // The large page has at least the size of its template.
    RECT own{0, 0, 420, 300};
    MapDialogRect(page, &own);
    EXPECT_GE(rc.right - rc.left, own.right);
    EXPECT_GE(rc.bottom - rc.top, own.bottom);
    EXPECT_EQ(rc.right - rc.left, other.right - other.left);
    EXPECT_EQ(rc.bottom - rc.top, other.bottom - other.top);
    EXPECT_GE(ok.top, rc.bottom);
    EXPECT_LE(ok.right, after.right);
    EXPECT_LE(ok.bottom, after.bottom);
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
  });
  PropertySheetW(&h);
}

}  // namespace

// A tab shows the page's own title, else its template's caption, as Windows does.
TEST_F(PropSheetTest, TabsWithoutATitleShowTheTemplateCaption) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof(p);
  p.dwFlags = PSP_DLGINDIRECT;
  p.pResource = &gCaptionTemplate;
  p.pfnDlgProc = PageProc;
  p.lParam = 2;
  HPROPSHEETPAGE pages[2] = {MakePage(1, u"First"), CreatePropertySheetPageW(&p)};
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof(h);
  h.nPages = 2;
  h.phpage = pages;
  std::vector<std::u16string> titles;
  zplat::PushDialogScript([&](HWND sheet) {
    HWND tab = PropSheet_GetTabControl(sheet);
    for (int i = 0; i < 2; i++) {
      WCHAR text[32] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 32;
      SendMessageW(tab, TCM_GETITEMW, i, (LPARAM)&item);
      titles.push_back(text);
    }
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
  });
  PropertySheetW(&h);
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"First", u"Layout"}));
}

namespace {

// A page larger than the sheet's usual size.
struct LargeTemplate {
  DLGTEMPLATE t{};
  WORD menu = 0, cls = 0, title = 0;
  LargeTemplate() {
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 400;
    t.cy = 300;
  }
} gLargeTemplate;

}  // namespace

// The sheet grows to show its largest page whole, as Windows sizes a sheet to its pages.
TEST_F(PropSheetTest, TheSheetIsLargeEnoughForItsLargestPage) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof(p);
  p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  p.pResource = &gLargeTemplate;
  p.pszTitle = (LPCWSTR)u"Large";
  p.pfnDlgProc = PageProc;
  p.lParam = 2;
  HPROPSHEETPAGE pages[2] = {MakePage(1, u"First"), CreatePropertySheetPageW(&p)};
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof(h);
  h.nPages = 2;
  h.phpage = pages;
  RECT needed{0, 0, 400, 300}, shown{}, small{0, 0, 200, 150}, first{};
  zplat::PushDialogScript([&](HWND sheet) {
    GetClientRect(PropSheet_GetCurrentPageHwnd(sheet), &first);
    PropSheet_SetCurSel(sheet, nullptr, 1);
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    MapDialogRect(page, &needed);
    MapDialogRect(page, &small);
    GetClientRect(page, &shown);
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
  });
  PropertySheetW(&h);
  EXPECT_GE(shown.right, needed.right);
  EXPECT_GE(shown.bottom, needed.bottom);
  // Every page gets the same place, the small one included.
  EXPECT_EQ(shown.right, first.right);
  EXPECT_EQ(shown.bottom, first.bottom);
}

namespace {

// What the sheet procedure of the title cases puts in the header.
LPWSTR gTitle = nullptr;
WORD gTitleFlags = 0;

LONG CALLBACK TitleProcedure(PROPSHEETUI_INFO* info, LPARAM lp) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, (LPARAM)MakePage(1, u"One"), 0);
      return 1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      PROPSHEETUI_INFO_HEADER* h = (PROPSHEETUI_INFO_HEADER*)lp;
      h->Flags = gTitleFlags;
      h->pTitle = gTitle;
      return 1;
    }
    default: return 1;
  }
}

}  // namespace

// The title bar of a common sheet: a title given as a string or as one of the library's string ids,
// "Properties" (and "Default") added as the flags ask; a printer's sheet opened by the spooler
// without a title of its own is named after the printer and the kind of sheet.
TEST_F(PropSheetTest, CommonSheetFormsItsTitleFromTheHeaderAndThePrinter) {
  struct Case {
    LPWSTR title;
    WORD flags;
    const char16_t* printer;
    int kind;
    const char16_t* expected;
  } cases[] = {
      {(LPWSTR)u"Office", PSUIHDRF_PROPTITLE, nullptr, 0, u"Office Properties"},
      {(LPWSTR)u"Office", PSUIHDRF_PROPTITLE | PSUIHDRF_DEFTITLE, nullptr, 0, u"Office Default Properties"},
      {(LPWSTR)u"Office", PSUIHDRF_PROPTITLE | PSUIHDRF_EXACT_PTITLE, nullptr, 0, u"Office"},
      {MAKEINTRESOURCEW(64717), PSUIHDRF_PROPTITLE, nullptr, 0, u"Printer Properties"},
      {MAKEINTRESOURCEW(64717), PSUIHDRF_PROPTITLE, u"Office 3", ZPLAT_SHEET_PRINTER, u"Office 3 Properties"},
      {(LPWSTR)u"", PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW, u"Office 3", ZPLAT_SHEET_DOCUMENT,
       u"Office 3 Printing Preferences"},
      {nullptr, PSUIHDRF_PROPTITLE, u"Office 3", ZPLAT_SHEET_DOCUMENT, u"Office 3 Printing Preferences"},
      {(LPWSTR)u"Own", PSUIHDRF_PROPTITLE, u"Office 3", ZPLAT_SHEET_DOCUMENT, u"Own Printing Preferences"},
  };
  for (const Case& c : cases) {
    gTitle = c.title;
    gTitleFlags = c.flags;
    ZPlatSetSheetPrinter((const WCHAR*)c.printer, c.kind);
    zplat::PushDialogScript([](HWND sheet) { SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0); });
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TitleProcedure, 0, &result), CPSUI_CANCEL);
    ZPlatSetSheetPrinter(nullptr, 0);
    EXPECT_EQ(zplat::DialogLog().back().title, std::u16string(c.expected)) << (int)c.flags;
  }
}

namespace {

// What a page paints itself in its client area: a red square in the top left corner.
INT_PTR CALLBACK PaintingPageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT mark{0, 0, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &mark, red);
    DeleteObject(red);
    EndPaint(h, &ps);
    return TRUE;
  }
  return PageProc(h, msg, wp, lp);
}

// A page template with a caption, as a resource compiler writes one (CAPTION adds WS_CAPTION).
struct CaptionStyleTemplate {
  DLGTEMPLATE t{};
  WORD menu = 0, cls = 0;
  char16_t title[6] = u"Basic";
  CaptionStyleTemplate() {
    t.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
    t.cx = 200;
    t.cy = 150;
  }
} gCaptionStyleTemplate;

}  // namespace

// A page is a control of the sheet: the template's caption is dropped (its client area starts at
// its window's corner), and what the page paints in its client area stays in sight when the whole
// sheet is painted again: the sheet's tab control, below the page, clips its siblings.
TEST_F(PropSheetTest, APageShowsNoCaptionAndKeepsWhatItPaints) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof(p);
  p.dwFlags = PSP_DLGINDIRECT;
  p.pResource = &gCaptionStyleTemplate.t;
  p.pfnDlgProc = PaintingPageProc;
  p.lParam = 1;
  HPROPSHEETPAGE pages[1] = {CreatePropertySheetPageW(&p)};
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof(h);
  h.pszCaption = (LPCWSTR)u"Test";
  h.nPages = 1;
  h.phpage = pages;
  zplat::PushDialogScript([](HWND sheet) {
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetWindowLongW(page, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_NE(GetWindowLongW(PropSheet_GetTabControl(sheet), GWL_STYLE) & WS_CLIPSIBLINGS, 0);
    RECT window;
    GetWindowRect(page, &window);
    POINT client{0, 0};
    ClientToScreen(page, &client);
    EXPECT_EQ(client.x, window.left);
    EXPECT_EQ(client.y, window.top);
    InvalidateRect(sheet, nullptr, TRUE);
    EnumChildWindows(sheet, [](HWND c, LPARAM) { return InvalidateRect(c, nullptr, TRUE); }, 0);
    zplat::PumpMessages();
    HDC surface = zplat::WindowSurface(sheet);
    ASSERT_NE(surface, nullptr);
    RECT frame;
    GetWindowRect(sheet, &frame);
    EXPECT_EQ(ZPlatGdiReadPixel(surface, client.x - frame.left + 10, client.y - frame.top + 10), RGB(255, 0, 0))
        << "the page's own paint was covered";
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
  });
  PropertySheetW(&h);
}

namespace {

// A page template in its own font, as the driver's pages are.
struct FontTemplate {
  DLGTEMPLATE t{};
  WORD menu = 0, cls = 0, title = 0, points = 9;
  char16_t face[13] = u"MS Shell Dlg";
  FontTemplate() {
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.cx = 390;
    t.cy = 252;
  }
} gFontTemplate;

}  // namespace

// A sheet of pages in a font of their own measures in that font, so the largest page fills the tab's
// display area rather than floating in a sheet sized in the system font; the buttons shown stand
// together at the tab's right edge (a hidden Apply leaves no gap) in the dialog font.
TEST_F(PropSheetTest, TheSheetFitsPagesInTheirFontAndRightAlignsItsShownButtons) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof(p);
  p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  p.pResource = &gFontTemplate.t;
  p.pszTitle = (LPCWSTR)u"Basic";
  p.pfnDlgProc = PageProc;
  HPROPSHEETPAGE pages[1] = {CreatePropertySheetPageW(&p)};
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof(h);
  h.dwFlags = PSH_NOAPPLYNOW;
  h.nPages = 1;
  h.phpage = pages;
  RECT needed{0, 0, 390, 252}, shown{}, tab{}, ok{}, cancel{};
  bool applyShown = true;
  HGDIOBJ okFont = nullptr;
  zplat::PushDialogScript([&](HWND sheet) {
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    MapDialogRect(page, &needed);
    GetClientRect(page, &shown);
    GetWindowRect(PropSheet_GetTabControl(sheet), &tab);
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
    applyShown = IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW));
    okFont = (HGDIOBJ)SendMessageW(GetDlgItem(sheet, IDOK), WM_GETFONT, 0, 0);
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
  });
  PropertySheetW(&h);
  EXPECT_GE(shown.right, needed.right);
  EXPECT_GE(shown.bottom, needed.bottom);
  EXPECT_LE(shown.right, needed.right + 24) << "the page floats in a sheet too wide for it";
  EXPECT_LE(shown.bottom, needed.bottom + 24) << "the page floats in a sheet too tall for it";
  EXPECT_FALSE(applyShown);
  EXPECT_EQ(cancel.right, tab.right);
  EXPECT_LT(ok.right, cancel.left);
  EXPECT_GT(ok.right, cancel.left - 12);
  EXPECT_EQ(okFont, GetStockObject(DEFAULT_GUI_FONT));
}
