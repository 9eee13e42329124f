// The My Tab page and its child window: the page's messages, the child that holds the controls of
// the other pages, the rebuild after the arrangement changed, scrolling, and the waiting dialog.
#include "pages/mytabpage.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <initializer_list>

#include "dialogstrings.h"
#include "dispstrings.h"
#include "easyset/easysetapply.h"
#include "easyset/settingsfile.h"
#include "framework/controlhelpers.h"
#include "devicelib.h"
#include "dialogs/detailframe.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/versions.h"
#include "overlay/wmstore.h"
#include "pages/basicspage.h"
#include "pages/finishpage.h"
#include "pages/layoutpage.h"
#include "pages/mytabedit.h"
#include "pages/mytabstore.h"
#include "pages/otherpage.h"
#include "pages/overlayenables.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "pages/qualitypage.h"
#include "preview/previewpane.h"
#include "settings/devcaps.h"
#include "settings/hintline.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

// Runs a property page that holds a scroll bar and a child dialog, and lets the pages whose
// controls sit in that child handle its messages. MyTabPageProc creates the child through
// RebuildMyTabPage and hands it notifications and the default button; MyTabChildProc fans them out
// with DispatchToHostedPages. Both windows share one MyTabHostRecord in the sheet's work area,
// found from the page pointer in DWLP_USER, so that pointer has to be stored before any lookup.
// Initialising the child fills the record and its scroll limits, which ScrollMyTabTo then relies
// on. A rebuild keeps the child window and the record, and only replays WM_DESTROY and
// WM_INITDIALOG.
HWND MyTabTipWindow = nullptr;

namespace {

constexpr int kScrollBar = 836;
constexpr int kPlaceholder = 1878;
constexpr int kEditButton = 811;
constexpr int kDefaultButton = 1032;
constexpr DWORD kNoHelp = DWORD(-1);

// Pairs of control id and help topic for WinHelp, closed by the pair 0, 0; control 1131, for
// example, leads to topic 9570. A new pair goes before the closing zeros, or it is not found.
const DWORD kMyTabHelpIds[] = {1199, kNoHelp, 1235, kNoHelp, 1123, kNoHelp, 1131, 9570, 1132, 9570, 1133, 9580,
                               1134, 9590,    1069, kNoHelp, 811,  201,     821,  211,  822,  211,  843,  220,
                               827,  212,     828,  213,     844,  221,     823,  214,  824,  214,  845,  214,
                               825,  215,     826,  215,     846,  215,     830,  216,  831,  217,  838,  218,
                               829,  219,     1074, kNoHelp, 1032, 9510,    1130, 11000, 1201, 9520, 0, 0};
const int kLockedControls[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 811, 1032};

// Null while the page, its work area or the record is absent, so callers test the result.
// ChildDestroy frees the record outside a rebuild; a pointer from here must not be kept across the
// end of the child.
MyTabHostRecord* Record(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pArea ? pArea->pMyTabHost : nullptr;
}

// Gives null until WM_INITDIALOG has stored the page, which is why both dialog procedures take the
// page from lParam for that one message.
LPPROPSHEETPAGEW PageOf(HWND hWnd) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hWnd, DWLP_USER));
}

// Common strings go in first and the page's own table second. The table is looked up under
// MYTAB_PAGE_ID even when lId names the child, so page and child draw on the same one.
void ApplyDispStrings(HWND hDlg, LONG lId, LPPROPSHEETPAGEW pPage) {
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, lId, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(MYTAB_PAGE_ID)) ReplaceDlgDispString(hDlg, pTable);
}

// Only disables; nothing here turns a control on again. PageNotify calls it at each activation as
// well as PageInit.
void LockControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (CanEditDocSettings(pPage)) return;
  for (int id : kLockedControls) EnableDlgItem(hDlg, id, FALSE);
}

// The six-page enable refresh of the hosted controls.
void RefreshHostedEnables(HWND hChild, LPPROPSHEETPAGEW pPage) {
  RefreshBasicsEnables(hChild, pPage);
  RefreshLayoutEnables(hChild, pPage);
  RefreshFinishEnables(hChild, pPage);
  RefreshQualityEnables(hChild, pPage);
  MyTabEnableWOControls(hChild, pPage);
  RefreshOtherPageControls(hChild, pPage);
}

}  // namespace

namespace {

constexpr int kIconSize = 16;

// LR_SHARED leaves the icon with the system, so callers must not destroy it.
HICON LoadButtonIcon(int nIconId) {
  return static_cast<HICON>(
      LoadImageW(GetDlgResInst(), MAKEINTRESOURCEW(nIconId), IMAGE_ICON, kIconSize, kIconSize, LR_SHARED));
}

// Asks the button whether keyboard cues are hidden. If they are, the ampersand prefix is dropped
// without drawing the underline, as a standard button does.
UINT TextFormatOf(HWND hButton) {
  const LRESULT ui = hButton ? SendMessageW(hButton, WM_QUERYUISTATE, 0, 0) : 0;
  return DT_CENTER | DT_VCENTER | DT_SINGLELINE | ((ui & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0);
}

// Takes at most 127 characters of the caption. The device context belongs to the caller, so
// background mode and text colour are put back afterwards.
void DrawButtonText(HWND hButton, HDC hdc, RECT* pText) {
  WCHAR text[128] = {};
  if (hButton) GetWindowTextW(hButton, text, 128);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldColor =
      SetTextColor(hdc, GetSysColor(hButton && !IsWindowEnabled(hButton) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(hdc, text, -1, pText, TextFormatOf(hButton));
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
}

}  // namespace

// Draws icon, caption and focus frame but no button border, because it serves custom draw, where
// the button's background is already there. The icon is centred by height: a face 24 high puts it
// (24 - 16) / 2 = 4 below the top.
void DrawIconButtonFace(HWND hButton, HDC hdc, const RECT* pRect, int nIconId) {
  if (!hdc || !pRect) return;
  if (HICON hIcon = LoadButtonIcon(nIconId))
    DrawIconEx(hdc, pRect->left + 5, pRect->top + (pRect->bottom - pRect->top - kIconSize) / 2, hIcon,
               kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
  RECT text = {pRect->left + 19, pRect->top + 3, pRect->right - 2, pRect->bottom - 2};
  DrawButtonText(hButton, hdc, &text);
  // No item state is passed in, so the focus is asked of the system.
  if (hButton && GetFocus() == hButton) {
    RECT focus = *pRect;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(hdc, &focus);
  }
}

// Draws the whole button, border included, since an owner-drawn button gets nothing from the
// system. With nIconId 0, or when the icon fails to load, the caption takes the full inner width.
void DrawOwnerIconButton(const DRAWITEMSTRUCT* pItem, int nIconId) {
  if (!pItem) return;
  RECT frame = pItem->rcItem;
  DrawFrameControl(pItem->hDC, &frame, DFC_BUTTON,
                   DFCS_BUTTONPUSH | ((pItem->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  RECT inner = {pItem->rcItem.left + 3, pItem->rcItem.top + 3, pItem->rcItem.right - 2,
                pItem->rcItem.bottom - 2};
  HICON hIcon = nIconId ? LoadButtonIcon(nIconId) : nullptr;
  if (hIcon)
    DrawIconEx(pItem->hDC, inner.left, inner.top + (inner.bottom - inner.top - 21) / 2, hIcon, kIconSize,
               kIconSize, 0, nullptr, DI_NORMAL);
  RECT text = {inner.left + (hIcon ? kIconSize : 0), inner.top, inner.right, inner.bottom};
  DrawButtonText(pItem->hwndItem, pItem->hDC, &text);
  if (pItem->itemState & ODS_FOCUS) {
    RECT focus = pItem->rcItem;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(pItem->hDC, &focus);
  }
}

// Decides from two access bytes, the first for opening and the second for editing. Opening 0
// refuses, opening 1 needs editing 1 or 2, and opening 2 needs editing 2: the pair 1, 1 is allowed
// and 2, 1 is refused. Without a record or access bytes, or with another opening value, editing is
// allowed.
LONG MyTabEditAllowed(LPPROPSHEETPAGEW pPage) {
  const MyTabHostRecord* pRecord = Record(pPage);
  if (!pRecord || !pRecord->pAccessKind) return 1;
  const BYTE open = pRecord->pAccessKind[0], edit = pRecord->pAccessKind[1];
  switch (open) {
    case 0: return 0;
    case 1: return edit == 1 || edit == 2;
    case 2: return edit == 2;
    default: return 1;
  }
}

void ScrollMyTabTo(HWND hScrollBar, MyTabHostRecord* pRecord, LONG lPos) {
  if (!pRecord) return;
  // Callers may pass positions out of range. With a maximum of 500 and a page of 300, a request
  // for 400 becomes 200. The lower limit comes second so that content shorter than the page, whose
  // upper limit is negative, ends at 0.
  if (lPos > pRecord->lScrollMax - pRecord->lScrollPage) lPos = pRecord->lScrollMax - pRecord->lScrollPage;
  if (lPos < 0) lPos = 0;
  if (lPos == pRecord->lScrollPos) return;
  RECT update = {};
  // The distance is old minus new: going from 0 to 40 moves the content by -40, upwards.
  // SW_SCROLLCHILDREN takes the hosted control windows along, and update receives the uncovered
  // area that is invalidated below.
  if (pRecord->hChildWindow)
    ScrollWindowEx(pRecord->hChildWindow, 0, pRecord->lScrollPos - lPos, nullptr, nullptr, nullptr, &update,
                   SW_SCROLLCHILDREN);
  SCROLLINFO si = {sizeof si, SIF_POS | SIF_RANGE | SIF_PAGE, 0, pRecord->lScrollMax, UINT(pRecord->lScrollPage),
                   lPos, 0};
  if (hScrollBar) SetScrollInfo(hScrollBar, SB_CTL, &si, TRUE);
  // Stored before the repaint below, because the child's WM_PAINT shifts the guide frame by this
  // value.
  pRecord->lScrollPos = lPos;
  if (pRecord->hChildWindow) {
    InvalidateRect(pRecord->hChildWindow, &update, TRUE);
    UpdateWindow(pRecord->hChildWindow);
  }
}

// Returns at once without a waiting dialog, so only a rebuild that put one up spends time here. It
// runs on the calling thread and handles no messages between its sleeps.
void AnimateWaitProgress(HWND hWaitDlg, LONG lCount) {
  if (!hWaitDlg || !lCount) return;
  OSVERSIONINFOW v = {sizeof v};
  if (!GetVersionExW(&v)) return;
  HWND hBar = GetDlgItem(hWaitDlg, 842);
  // These positions must fit the range MyTabWaitingProc chose by the same version test. Here the
  // bar is sent to its full 100 from the start and the hundred sleeps merely take time.
  if (v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion > 5) {
    for (int i = 0; i < 100; ++i) {
      SendMessageW(hBar, PBM_SETPOS, 100, 0);
      Sleep(1);
    }
    return;
  }
  // The bar runs to 1000 in steps sized by the number of controls: 30 controls give steps of 33.
  // More than 1000 controls would give a step of 0 and an endless loop, hence the minimum of 1.
  LONG step = 1000 / lCount;
  if (step < 1) step = 1;
  for (LONG pos = 0; pos < 1000; pos += step) {
    SendMessageW(hBar, PBM_SETPOS, pos, 0);
    Sleep(1);
  }
}

// Only prepares the dialog; whoever creates it must also destroy it, as ChildContextMenu does.
// lParam carries the page pointer, which the string replacement needs too.
INT_PTR MyTabWaitingProc(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam) {
  if (uMsg != WM_INITDIALOG) return 0;
  OSVERSIONINFOW v = {sizeof v};
  if (GetVersionExW(&v)) {
    const bool nt6 = v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion > 5;
    SendDlgItemMessageW(hDlg, 842, PBM_SETRANGE, 0, MAKELPARAM(0, nt6 ? 100 : 1000));
  }
  SendDlgItemMessageW(hDlg, 842, PBM_SETSTEP, 10, 0);
  SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, MYTAB_WAIT_ID, reinterpret_cast<void*>(lParam));
  if (const DispStringRow* pTable = FindDialogDispStrings(MYTAB_WAIT_ID)) ReplaceDlgDispString(hDlg, pTable);
  return 0;
}

namespace {

// Runs at creation and again at each rebuild, on the same window. The order matters: catalogue and
// arrangement are loaded before the controls are built from them, and the controls must exist
// before the hosted pages get WM_INITDIALOG to fill them.
INT_PTR ChildInit(HWND hChild, WPARAM wParam, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hChild, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  ApplyDispStrings(hChild, MYTAB_CHILD_ID, pPage);
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pArea) return 0;
  // A record kept through a rebuild is used again. A new one comes zeroed, so its flags and
  // pointers start empty.
  if (!pArea->pMyTabHost) pArea->pMyTabHost = static_cast<MyTabHostRecord*>(LocalAlloc(LPTR, sizeof(MyTabHostRecord)));
  MyTabHostRecord* pRecord = pArea->pMyTabHost;
  if (!pRecord) return 0;
  pRecord->hChildWindow = hChild;
  BuildMyTabCatalog(pPage, pRecord);
  LoadMyTabArrangement(pPage);
  pRecord->dwTag = MYTAB_HOST_TAG;
  BuildHostedControls(hChild, pPage);
  DispatchToHostedPages(hChild, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(pPage), pPage);
  AnimateWaitProgress(pArea->hMyTabWaitDlg, pRecord->lControlCount);
  pRecord->lScrollPos = 0;
  HWND hBar = GetDlgItem(GetParent(hChild), kScrollBar);
  // The view is 195 dialog units high, so scrolling starts at a content height of 196. The
  // rectangle's top and bottom only carry two heights through MapDialogRect, which turns them into
  // pixels.
  if (pRecord->lContentHeight >= 196) {
    RECT rc = {0, 195, 0, pRecord->lContentHeight + 2};
    MapDialogRect(hChild, &rc);
    pRecord->lScrollPage = rc.top;
    pRecord->lScrollMax = rc.bottom;
    // Despite its name, lScrollLine is the step for page up and page down: a page less a fifth, or
    // the whole scrollable distance if that is shorter. With a page of 390 and a maximum of 604
    // the choice is between 214 and 312, so 214.
    const LONG a = pRecord->lScrollMax - pRecord->lScrollPage, b = pRecord->lScrollPage - pRecord->lScrollPage / 5;
    pRecord->lScrollLine = a < b ? a : b;
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, pRecord->lScrollMax,
                     UINT(pRecord->lScrollPage), 0, 0};
    if (hBar) {
      SetScrollInfo(hBar, SB_CTL, &si, FALSE);
      ShowWindow(hBar, SW_SHOW);
    }
  } else if (hBar) {
    ShowWindow(hBar, SW_HIDE);
  }
  return 0;
}

// Serves both the real end of the window and the WM_DESTROY that a rebuild sends. The hosted pages
// hear of it first, while the control windows and buffers they may use are still there.
INT_PTR ChildDestroy(HWND hChild, LPPROPSHEETPAGEW pPage) {
  DispatchToHostedPages(hChild, WM_DESTROY, 0, 0, pPage);
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pArea) return 0;
  if (MyTabHostRecord* pRecord = pArea->pMyTabHost) {
    FreeMyTabBuffers(pRecord);
    if (pRecord->pAccessKind) GlobalFree(pRecord->pAccessKind);
    // Cleared because the record may live on through a rebuild, and MyTabEditAllowed tests this
    // pointer before reading it.
    pRecord->pAccessKind = nullptr;
    // During a rebuild the record has to survive: RebuildMyTabPage still holds it, and ChildInit
    // fills it again. Otherwise it goes, and the cleared pointer makes Record return null.
    if (!(pRecord->dwFlags & MYTAB_FLAG_REBUILD)) {
      LocalFree(pRecord);
      pArea->pMyTabHost = nullptr;
    }
  }
  if (pArea->pMyTabHelpIds) LocalFree(pArea->pMyTabHelpIds);
  pArea->pMyTabHelpIds = nullptr;
  InvalidateRect(hChild, nullptr, TRUE);
  return 0;
}

// Lets just five notifications through to the hosted pages. Others return 0, among them
// NM_CUSTOMDRAW, which is how PageNotify knows it has to draw the edit button itself.
INT_PTR ChildNotify(HWND hChild, LPPROPSHEETPAGEW pPage, WPARAM wParam, LPARAM lParam) {
  const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
  if (!pHeader) return 0;
  const UINT code = pHeader->code;
  if (code != UINT(PSN_SETACTIVE) && code != UINT(PSN_KILLACTIVE) && code != UINT(PSN_APPLY) && code != UINT(PSN_HELP) &&
      code != UINT(UDN_DELTAPOS))
    return 0;
  MyTabHostRecord* pRecord = Record(pPage);
  if (code == UINT(PSN_SETACTIVE)) {
    PageSetActiveRefresh(hChild, pPage, 0, 0, 1, 255);
    // Set only while the hosted pages handle this activation, so their code can tell it from the
    // PSN_SETACTIVE that ChildCommand makes up under another flag.
    if (pRecord) pRecord->dwFlags |= MYTAB_FLAG_SETACTIVE_DISPATCH;
  }
  const INT_PTR result = DispatchToHostedPages(hChild, WM_NOTIFY, wParam, lParam, pPage);
  if (pRecord) pRecord->dwFlags &= ~MYTAB_FLAG_SETACTIVE_DISPATCH;
  // Enabling comes after the dispatch, once the hosted pages have dealt with the activation.
  if (code == UINT(PSN_SETACTIVE)) RefreshHostedEnables(hChild, pPage);
  return result;
}

// Offers the command to the hosted pages and, if one of them took it, brings the other controls in
// line. The return value is 0 when nobody handled it.
INT_PTR ChildCommand(HWND hChild, LPPROPSHEETPAGEW pPage, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  MyTabHostRecord* pRecord = Record(pPage);
  if (id == 813) {
    ShowHelp(hChild, HELP_CONTEXT, 200);
    return 1;
  }
  // Only reports the change to the sheet; the state of this control is stored when PageNotify gets
  // PSN_APPLY.
  if (id == 814) {
    if (pRecord) SendPageChanged(pRecord->hChildWindow, pPage);
    return 1;
  }
  if (code == BN_CLICKED && lParam) {
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    WCHAR cls[32] = {};
    GetClassNameW(hCtl, cls, 32);
    const LONG style = LONG(GetWindowLongPtrW(hCtl, GWL_STYLE));
    // Drops a click that leaves a radio button unchecked, so only the newly chosen button of a
    // group is passed on. Style 4 is BS_RADIOBUTTON and 9 is BS_AUTORADIOBUTTON; check boxes of
    // style 2 or 3 match neither test and pass in both states.
    if (!lstrcmpiW(cls, u"Button") && ((style & 0x4) || (style & 0x9) == 0x9) &&
        SendMessageW(hCtl, BM_GETCHECK, 0, 0) != 1)
      return 0;
  }
  if (!pPage || !DispatchToHostedPages(hChild, WM_COMMAND, wParam, lParam, pPage)) return 0;
  MarkStaplePunchByBinding(hChild, pPage, 0);
  // Typing takes a short way: enables are refreshed and two areas redrawn, without activating the
  // hosted pages again for each change to an edit field.
  if (code == EN_UPDATE || code == EN_CHANGE || code == EN_KILLFOCUS) {
    RefreshHostedEnables(hChild, pPage);
    // Which controls exist depends on the arrangement, so either may be missing.
    for (int v : {1012, 1206})
      if (HWND h = GetDlgItem(hChild, v)) {
        ValidateControlArea(GetSheetWorkArea(pPage), hChild, v);
        InvalidateRect(h, nullptr, FALSE);
      }
    return 1;
  }
  // Tested after the dispatch: a page result of 0 for the default button ends here without the
  // refresh.
  if (id == kDefaultButton && pRecord && pRecord->dwPageResult == 0) return 1;
  PageSetActiveRefresh(hChild, pPage, 0, 1, 1, 255);
  if (pRecord) pRecord->dwFlags |= MYTAB_FLAG_COMMAND_REFRESH;
  // A made-up activation has the hosted pages bring their controls up to date after the command.
  // It goes straight to the dispatcher, past ChildNotify, with the command flag set in place of
  // the activation flag.
  NMHDR header = {nullptr, 0, UINT(PSN_SETACTIVE)};
  DispatchToHostedPages(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), pPage);
  if (pRecord) pRecord->dwFlags &= ~MYTAB_FLAG_COMMAND_REFRESH;
  RefreshHostedEnables(hChild, pPage);
  InvalidateRect(GetParent(hChild), nullptr, FALSE);
  return 1;
}

INT_PTR ChildContextMenu(HWND hChild, LPPROPSHEETPAGEW pPage, WPARAM wParam, LPARAM lParam) {
  MyTabHostRecord* pRecord = Record(pPage);
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pRecord || !pArea) return 0;
  // The message travels on to the parent page when the child returns 0. This flag tells
  // MyTabPageProc to drop it there, so that help does not open a second time.
  pRecord->dwFlags |= MYTAB_FLAG_MENU_SHOWN;
  HWND hClicked = reinterpret_cast<HWND>(wParam);
  // A right click on a disabled control arrives at the child itself, so the control under the
  // pointer is searched for by its rectangle and the first hit counts. The casts to short keep
  // coordinates negative on a monitor left of or above the main one.
  if (hClicked == hChild && pRecord->phControlWindows) {
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    for (LONG i = 0; i < pRecord->lControlCount; ++i) {
      RECT rc;
      if (pRecord->phControlWindows[i] && GetWindowRect(pRecord->phControlWindows[i], &rc) && PtInRect(&rc, pt)) {
        hClicked = pRecord->phControlWindows[i];
        break;
      }
    }
  }
  const bool offer = MyTabEditAllowed(pPage) || CanEditSharedMyTab(pPage);
  LONG handled = offer ? TrackMyTabContextMenu(hChild, hClicked, lParam) : 0;
  if (handled) {
    if (pRecord->dwFlags & MYTAB_FLAG_REBUILD) {
      // The handle is put in the work area because ChildInit, deep inside the rebuild, reads it
      // from there to run the progress bar. It is cleared afterwards, so a later rebuild without
      // the dialog does not wait.
      pArea->hMyTabWaitDlg = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(MYTAB_WAIT_ID), hChild,
                                                MyTabWaitingProc, reinterpret_cast<LPARAM>(pPage));
      RebuildMyTabPage(GetParent(hChild), nullptr, 1, 0);
      if (pArea->hMyTabWaitDlg) DestroyWindow(pArea->hMyTabWaitDlg);
      pArea->hMyTabWaitDlg = nullptr;
    }
    return 0;
  }
  const int id = GetDlgCtrlID(hClicked);
  // Controls 813 and 814 get no popup help, here and in WM_HELP alike.
  if (id == 813 || id == 814) return 0;
  ShowHelp(hClicked, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pArea->pMyTabHelpIds));
  return 0;
}

}  // namespace

// Reached in two ways: as the child's dialog procedure, and by direct calls from the page for
// WM_NOTIFY and the default button. After the hook, PageComboProc sees each message before the
// switch does, and its result is not used.
INT_PTR MyTabChildProc(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The device module's dialog hook sees the child's messages first and may answer them.
  INT_PTR lHooked = 0;
  if (CallDeviceDialogHook(MYTAB_CHILD_ID, hChild, uMsg, wParam, lParam, &lHooked)) return lHooked;
  PageComboProc(hChild, uMsg, wParam, lParam);
  LPPROPSHEETPAGEW pPage = uMsg == WM_INITDIALOG ? reinterpret_cast<LPPROPSHEETPAGEW>(lParam) : PageOf(hChild);
  switch (uMsg) {
    case WM_INITDIALOG:
      return ChildInit(hChild, wParam, pPage);
    case WM_DESTROY:
      return ChildDestroy(hChild, pPage);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hChild, &ps);
      SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
      const MyTabHostRecord* pRecord = Record(pPage);
      if (pArea && !IsRectEmpty(&pArea->rcMyTabGuide)) {
        RECT rc = pArea->rcMyTabGuide;
        // The guide is kept in coordinates of the unscrolled content: a top of 300 is drawn at 180
        // when the child is scrolled by 120.
        OffsetRect(&rc, 0, pRecord ? -pRecord->lScrollPos : 0);
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
        HPEN outer = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        HGDIOBJ oldPen = SelectObject(hdc, outer);
        RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, 5, 5);
        HPEN inner = CreatePen(PS_SOLID, 1, RGB(132, 132, 255));
        SelectObject(hdc, inner);
        RoundRect(hdc, rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2, 5, 5);
        // The original pen goes back first, since a pen still selected in a device context cannot
        // be deleted properly.
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        DeleteObject(outer);
        DeleteObject(inner);
      }
      EndPaint(hChild, &ps);
      return 1;
    }
    case WM_MEASUREITEM:
      return DispatchToHostedPages(hChild, uMsg, wParam, lParam, pPage);
    case WM_DRAWITEM: {
      MyTabHostRecord* pRecord = Record(pPage);
      // A draw can arrive while the page is inactive and its tag is 0. The tag is set for the
      // length of the draw and then put back, so drawing does not make the page look active.
      const DWORD tag = pRecord ? pRecord->dwTag : 0;
      if (pRecord) pRecord->dwTag = MYTAB_HOST_TAG;
      const DRAWITEMSTRUCT* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (pItem && pItem->CtlID == 815) DrawInfoIcon(hChild, pItem);
      const INT_PTR r = DispatchToHostedPages(hChild, uMsg, wParam, lParam, pPage);
      if (pRecord) pRecord->dwTag = tag;
      return r;
    }
    case WM_NOTIFY:
      return ChildNotify(hChild, pPage, wParam, lParam);
    case WM_COMMAND:
      return ChildCommand(hChild, pPage, wParam, lParam);
    case WM_CONTEXTMENU:
      return ChildContextMenu(hChild, pPage, wParam, lParam);
    case WM_HELP: {
      const HELPINFO* pInfo = reinterpret_cast<const HELPINFO*>(lParam);
      SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
      if (pInfo && pArea && pInfo->iCtrlId != 813 && pInfo->iCtrlId != 814)
        ShowHelp(static_cast<HWND>(pInfo->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pArea->pMyTabHelpIds));
      return 0;
    }
    default:
      return 0;
  }
}

// Does one of three jobs: lRebuild fills the existing child anew, lCreate makes the child, and
// with both 0 the child is destroyed. lRebuild wins if both are set. A null pPage is read from the
// page window.
void RebuildMyTabPage(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lRebuild, LONG lCreate) {
  if (!pPage) pPage = PageOf(hPageWnd);
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pArea) return;
  MyTabHostRecord* pRecord = pArea->pMyTabHost;
  if (lRebuild) {
    if (!pRecord || !pRecord->hChildWindow) return;
    // Has to be set before WM_DESTROY is sent, or ChildDestroy would free the record used here.
    pRecord->dwFlags |= MYTAB_FLAG_REBUILD;
    HCURSOR hOld = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Controls are built at their unscrolled places and ChildInit sets the position to 0, so
    // window content and scroll bar go back to the top first.
    ScrollMyTabTo(GetDlgItem(hPageWnd, kScrollBar), pRecord, 0);
    // Re-initialising the hosted pages frees the sheet's lists and loads them again from the
    // stores: copies of the lists as this sheet holds them now (edits not yet stored included)
    // go back afterwards.
    INTERSHEETLIST* savedLists[SETTINGS_INTERSHEET_LISTS] = {};
    for (int n = 0; n < SETTINGS_INTERSHEET_LISTS; ++n)
      savedLists[n] = CopyInterSheetList(static_cast<const INTERSHEETLIST*>(pArea->InterSheetLists[n]));
    struct SavedWatermarks {
      bool had;
      DWORD count;
      std::vector<BYTE> bytes;
    };
    const size_t entrySize[3] = {sizeof(WatermarkRecord), sizeof(WatermarkRecord),
                                 sizeof(WatermarkOrderEntry)};
    const DWORD capacity[3] = {MAX_SHARED_WATERMARKS, MAX_PERSONAL_WATERMARKS, MAX_WATERMARK_ORDER};
    auto arrayOf = [pArea](int k) -> void* {
      return k == 0 ? pArea->pSharedWatermarks : k == 1 ? pArea->pPersonalWatermarks : pArea->pWatermarkOrder;
    };
    auto countOf = [pArea](int k) -> DWORD {
      return k == 0 ? pArea->nSharedWatermarks : k == 1 ? pArea->nPersonalWatermarks : pArea->nWatermarkOrder;
    };
    SavedWatermarks saved[3];
    for (int k = 0; k < 3; ++k) {
      const BYTE* array = static_cast<const BYTE*>(arrayOf(k));
      saved[k].had = array != nullptr;
      // Limited to the array's capacity, which guarantees that the copy back below fits even if
      // the stored count is too high.
      saved[k].count = array ? std::min(countOf(k), capacity[k]) : 0;
      if (array) saved[k].bytes.assign(array, array + saved[k].count * entrySize[k]);
    }
    HWND hChild = pRecord->hChildWindow;
    // Sent by hand, these two messages only run the handlers; the window itself stays, with the
    // same handle.
    SendMessageW(hChild, WM_DESTROY, 0, reinterpret_cast<LPARAM>(pPage));
    SendMessageW(hChild, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(pPage));
    for (int n = 0; n < SETTINGS_INTERSHEET_LISTS; ++n) {
      // The copy replaces the reloaded list and the sheet owns it from then on; clearing
      // savedLists keeps the next call from freeing it. Where the reload left no list, the copy is
      // released and the slot stays empty.
      if (savedLists[n] && pArea->InterSheetLists[n]) {
        FreeInterSheetList(static_cast<INTERSHEETLIST*>(pArea->InterSheetLists[n]));
        pArea->InterSheetLists[n] = savedLists[n];
        savedLists[n] = nullptr;
      }
      FreeInterSheetList(savedLists[n]);
    }
    // The saved entries go into the arrays the re-initialisation left (an array of the sheet's
    // size where it left none).
    for (int k = 0; k < 3; ++k) {
      if (!saved[k].had) continue;
      BYTE* array = static_cast<BYTE*>(arrayOf(k));
      if (!array) array = static_cast<BYTE*>(LocalAlloc(LPTR, capacity[k] * entrySize[k]));
      if (!array) continue;
      // Clears the full capacity, so that no reloaded entry remains behind the saved ones. This
      // relies on arrays made elsewhere having at least that size.
      std::memset(array, 0, capacity[k] * entrySize[k]);
      if (!saved[k].bytes.empty()) std::memcpy(array, saved[k].bytes.data(), saved[k].bytes.size());
      if (k == 0) {
        pArea->pSharedWatermarks = array;
        pArea->nSharedWatermarks = saved[k].count;
      } else if (k == 1) {
        pArea->pPersonalWatermarks = array;
        pArea->nPersonalWatermarks = saved[k].count;
      } else {
        pArea->pWatermarkOrder = array;
        pArea->nWatermarkOrder = saved[k].count;
      }
    }
    NMHDR header = {nullptr, 0, UINT(PSN_SETACTIVE)};
    SendMessageW(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    SetCursor(hOld);
    // Cleared last, so the activation sent above still runs with the flag set. From here on,
    // destroying the child frees the record again.
    if (pArea->pMyTabHost) pArea->pMyTabHost->dwFlags &= ~MYTAB_FLAG_REBUILD;
    return;
  }
  if (lCreate) {
    // ChildInit runs inside this call, so the record it allocates is there when the handle is
    // stored below.
    HWND hChild = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(MYTAB_CHILD_ID), hPageWnd, MyTabChildProc,
                                     reinterpret_cast<LPARAM>(pPage));
    if (!hChild) return;
    // The placeholder gives the child its place and size. Its screen rectangle is mapped to page
    // coordinates as two points.
    if (HWND hPlace = GetDlgItem(hPageWnd, kPlaceholder)) {
      RECT rc;
      GetWindowRect(hPlace, &rc);
      MapWindowPoints(nullptr, hPageWnd, reinterpret_cast<POINT*>(&rc), 2);
      MoveWindow(hChild, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    }
    if (pArea->pMyTabHost) pArea->pMyTabHost->hChildWindow = hChild;
    ShowWindow(hChild, SW_SHOW);
    return;
  }
  // ChildDestroy frees the record during this call, so pRecord is not valid afterwards.
  if (pRecord && pRecord->hChildWindow) DestroyWindow(pRecord->hChildWindow);
}

// Stands in front of each hosted control's own window procedure. The control's index in
// phControlWindows also finds its saved procedure, so both arrays must keep the same order. The
// page is read from the parent, which means hosted controls have to be direct children of the
// child dialog.
LRESULT CALLBACK MyTabHostedControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LPPROPSHEETPAGEW pPage = PageOf(GetParent(hWnd));
  MyTabHostRecord* pRecord = Record(pPage);
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pRecord || !pRecord->phControlWindows || !pRecord->ppfnSavedProcs) return 0;
  LONG index = -1;
  for (LONG i = 0; i < pRecord->lControlCount; ++i)
    if (pRecord->phControlWindows[i] == hWnd) index = i;
  if (index < 0 || !pRecord->ppfnSavedProcs[index]) return 0;
  WNDPROC pfn = pRecord->ppfnSavedProcs[index];
  if (pArea) {
    // Noted before the control's own procedure runs, because that may take the focus at once.
    // While the button is down, a focus change does not scroll, or the control would slide away
    // from under the pointer.
    if (uMsg == WM_LBUTTONDOWN) pArea->MyTabButtonDown = 1;
    if (uMsg == WM_LBUTTONUP || uMsg == WM_CAPTURECHANGED) pArea->MyTabButtonDown = 0;
    if (uMsg == WM_SETFOCUS && !pArea->MyTabButtonDown && pRecord->pControlTable) {
      // Brings the control's group into view.
      const HostedControlTable* pTable = pRecord->pControlTable;
      auto isHead = [&](LONG i) {
        const DLGITEMTEMPLATE* p = pTable->Entries[i].pItem;
        // A head is marked by the lowest bit of the second word after the item template, whose
        // fields take 18 bytes: two styles of 4, four coordinates of 2 and an id of 2.
        return p && (reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + 18)[1] & 1);
      };
      LONG first = index;
      while (first > 0 && !isHead(first)) --first;
      RECT group;
      GetWindowRect(hWnd, &group);
      if (isHead(first)) {
        // Joins the rectangles from the head up to the next head. With heads at 3 and 7 and the
        // focus on 5, entries 3 to 6 count. Without a head before it, the control stands alone.
        for (LONG i = first; i < pRecord->lControlCount && (i == first || !isHead(i)); ++i) {
          RECT rc;
          if (pRecord->phControlWindows[i] && GetWindowRect(pRecord->phControlWindows[i], &rc))
            UnionRect(&group, &group, &rc);
        }
      }
      // The child window is the view; the group comes into it with 4 pixels to spare.
      HWND hPageWnd = GetParent(pRecord->hChildWindow);
      RECT view;
      if (GetWindowRect(pRecord->hChildWindow, &view)) {
        constexpr LONG kSpare = 4;
        LONG pos = pRecord->lScrollPos;
        // All values are screen coordinates. With a view from 100 to 400 and a group from 380 to
        // 450, the position grows by 450 - 400 + 4 = 54.
        if (group.bottom + kSpare > view.bottom) pos += group.bottom - view.bottom + kSpare;
        if (group.top < view.top + kSpare) pos -= view.top + kSpare - group.top;
        if (pos > pRecord->lScrollMax) pos = pRecord->lScrollMax;
        if (pos < 0) pos = 0;
        ScrollMyTabTo(GetDlgItem(hPageWnd, kScrollBar), pRecord, pos);
      }
    }
  }
  return CallWindowProcW(pfn, hWnd, uMsg, wParam, lParam);
}

namespace {

// The page pointer is stored first because creating the child and the later checks depend on it.
// The record exists only once RebuildMyTabPage has created the child, so the access test has to
// follow that call.
INT_PTR PageInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  GetMyTabSetting(pPage, 1, nullptr);
  ApplyDispStrings(hDlg, MYTAB_PAGE_ID, pPage);
  if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, MYTAB_PAGE_ID);
  // Clearing the bits of BS_OWNERDRAW leaves a normal push button. It is then drawn through
  // NM_CUSTOMDRAW in PageNotify; with the style left in place, WM_DRAWITEM does it.
  if (GetOsClass() > 1)
    if (HWND hEdit = GetDlgItem(hDlg, kEditButton))
      SetWindowLongPtrW(hEdit, GWL_STYLE, GetWindowLongPtrW(hEdit, GWL_STYLE) & ~LONG_PTR(0xB));
  MyTabTipWindow = CreateTooltipWindow(hDlg);
  RebuildMyTabPage(hDlg, pPage, 0, 1);
  LockControls(hDlg, pPage);
  const MyTabHostRecord* pRecord = Record(pPage);
  if (pRecord && pRecord->pAccessKind && !MyTabEditAllowed(pPage)) {
    ShowDlgItem(hDlg, kEditButton, FALSE);
    EnableDlgItem(hDlg, kEditButton, FALSE);
  }
  // Comes last on purpose: the right to edit the shared arrangement brings the button back even
  // where one of the steps above took it away.
  if (CanEditSharedMyTab(pPage)) {
    ShowDlgItem(hDlg, kEditButton, TRUE);
    EnableDlgItem(hDlg, kEditButton, TRUE);
  }
  return 0;
}

INT_PTR PageNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam, LPARAM lParam) {
  const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
  if (!pHeader) return 0;
  const UINT code = pHeader->code;
  MyTabHostRecord* pRecord = Record(pPage);
  if (code == UINT(PSN_HELP)) {
    ShowHelp(hDlg, HELP_CONTEXT, 200);
    return 0;
  }
  // Applying ends in this block: the setting and the state of control 814 are written, and the
  // child is not called. If 814 is missing or disabled, its stored value stays as it was.
  if (code == UINT(PSN_APPLY)) {
    if (SheetWorkArea* pArea = GetSheetWorkArea(pPage)) {
      WCHAR vendor[64];
      GetCompanyName(vendor, 64);
      WriteExcelJobCtrl(GetSheetPrinter(pPage), pArea->ExcelJobCtrlOn, vendor);
    }
    HWND h814 = pRecord && pRecord->hChildWindow ? GetDlgItem(pRecord->hChildWindow, 814) : nullptr;
    if (h814 && IsWindowEnabled(h814)) {
      const DWORD value = SendMessageW(h814, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
      WriteUserMyTabInfo(pPage, &value, 4);
    }
    return 0;
  }
  if (code == UINT(PSN_SETACTIVE) && pRecord) {
    pRecord->dwTag = MYTAB_HOST_TAG;
    pRecord->dwPopupOpen = 0;
    // A rebuild still marked as due is made up for now, before the activation is passed to the
    // child.
    if (pRecord->dwFlags & MYTAB_FLAG_REBUILD) RebuildMyTabPage(hDlg, pPage, 1, 0);
    HWND hSheet = GetParent(hDlg);
    // Posted, not sent, so the focus moves to the tabs only after the sheet has finished this
    // activation. TRUE says that wParam is a window handle.
    if (HWND hTabs = reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETTABCONTROL, 0, 0)))
      PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTabs), TRUE);
    EnableWebPageButton(hDlg, pPage);
    LockControls(hDlg, pPage);
  }
  INT_PTR result = 0;
  if (pRecord && pRecord->hChildWindow) result = MyTabChildProc(pRecord->hChildWindow, WM_NOTIFY, wParam, lParam);
  if (code == UINT(NM_CUSTOMDRAW) && wParam == kEditButton && !result) {
    const NMCUSTOMDRAW* pDraw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
    if (pDraw->dwDrawStage != CDDS_PREPAINT) return 0;
    DrawIconButtonFace(pHeader->hwndFrom, pDraw->hdc, &pDraw->rc, 927);
    // A dialog procedure returns a notification's result through DWLP_MSGRESULT and then answers
    // 1; the value stops the button from drawing its own face on top.
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
    return 1;
  }
  // Fetched again because the calls above may have changed the record.
  pRecord = Record(pPage);
  if (code == UINT(PSN_KILLACTIVE) && pRecord) {
    // A message result of 1 means the page refuses to be left, so it keeps its tag and stays the
    // active host.
    if (GetWindowLongPtrW(hDlg, DWLP_MSGRESULT) != 1 && !(pRecord->dwFlags & MYTAB_FLAG_KEEP_TAG)) {
      pRecord->dwTag = 0;
      pRecord->dwPopupOpen = 0;
    }
  }
  return result;
}

// Only works out the wanted position; ScrollMyTabTo limits it, which is why SB_BOTTOM can simply
// ask for the maximum. The wheel counts only while the bar has the focus: one notch of 120 moves
// 120 / 4 = 30 pixels, upwards for a positive value.
void PageScroll(HWND hDlg, LPPROPSHEETPAGEW pPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  MyTabHostRecord* pRecord = Record(pPage);
  HWND hBar = GetDlgItem(hDlg, kScrollBar);
  if (!pRecord || !hBar) return;
  LONG pos = pRecord->lScrollPos;
  if (uMsg == WM_VSCROLL) {
    if (reinterpret_cast<HWND>(lParam) != hBar) return;
    switch (LOWORD(wParam)) {
      case SB_LINEUP: pos -= 20; break;
      case SB_LINEDOWN: pos += 20; break;
      case SB_PAGEUP: pos -= pRecord->lScrollLine; break;
      case SB_PAGEDOWN: pos += pRecord->lScrollLine; break;
      case SB_THUMBTRACK: pos = LONG(WORD(HIWORD(wParam))); break;
      case SB_TOP: pos = 0; break;
      case SB_BOTTOM: pos = pRecord->lScrollMax; break;
      default: return;
    }
  } else {
    if (GetFocus() != hBar) return;
    pos -= short(HIWORD(wParam)) / 4;
  }
  ScrollMyTabTo(hBar, pRecord, pos);
}

}  // namespace

// The hook chain runs first and may settle a message before the page sees it. Messages that come
// before WM_INITDIALOG find no page pointer, so the handlers below have to cope with null.
INT_PTR MyTabPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (RunPageHookChain(PAGE_CHAIN_PANE_FIRST, 100, hDlg, uMsg, wParam, lParam, &lResult)) return lResult;
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      return PageInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    case WM_DESTROY:
      // Both flags 0 destroy the child here, while the page window and its stored pointer can
      // still be used.
      RebuildMyTabPage(hDlg, nullptr, 0, 0);
      return 0;
    case WM_PAINT: {
      // The device module draws the maker's logo on the page.
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hDlg, &ps);
      if (auto pfnDraw = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage))) {
        RECT rc;
        GetClientRect(hDlg, &rc);
        pfnDraw(hdc, hDlg, &rc, 1);
      }
      EndPaint(hDlg, &ps);
      return 1;
    }
    case WM_DRAWITEM: {
      DRAWITEMSTRUCT* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (!pItem) return 0;
      if (pItem->CtlID == 1123) {
        DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, MyTabTipWindow);
        return 1;
      }
      if (pItem->CtlID == 1235) {
        DrawPreview(100, hDlg, pItem->hDC, &pItem->rcItem, pPage, 0);
        return 1;
      }
      if (pItem->CtlID == kEditButton) {
        DrawOwnerIconButton(pItem, 920);
        return 1;
      }
      return 0;
    }
    case WM_NOTIFY:
      return pPage ? PageNotify(hDlg, pPage, wParam, lParam) : 0;
    case WM_HELP: {
      const HELPINFO* pInfo = reinterpret_cast<const HELPINFO*>(lParam);
      if (pInfo) ShowHelp(static_cast<HWND>(pInfo->hItemHandle), HELP_WM_HELP, HelpIdsToData(kMyTabHelpIds));
      return 0;
    }
    case WM_CONTEXTMENU: {
      MyTabHostRecord* pRecord = Record(pPage);
      // Works once: the child has already dealt with this click, and clearing the flag lets the
      // next one on the page open help.
      if (pRecord && (pRecord->dwFlags & MYTAB_FLAG_MENU_SHOWN)) {
        pRecord->dwFlags &= ~MYTAB_FLAG_MENU_SHOWN;
        return 0;
      }
      ShowHelp(GetContextHelpTarget(hDlg, reinterpret_cast<HWND>(wParam), lParam), HELP_CONTEXTMENU,
               HelpIdsToData(kMyTabHelpIds));
      return 0;
    }
    case WM_COMMAND: {
      if (!pPage) return 0;
      // Comparing the whole wParam also demands a notification code of 0, which is BN_CLICKED.
      if (wParam == kEditButton) {
        // Only IDOK rebuilds; after any other result the child stays as it is.
        if (MyDialogBox(GetDlgResInst(), hDlg, MYTAB_EDIT_DLG_ID, EditMyTabDlgProc, reinterpret_cast<LPARAM>(pPage)) == IDOK) {
          RebuildMyTabPage(hDlg, pPage, 1, 0);
          return 1;
        }
        return 0;
      }
      const MyTabHostRecord* pRecord = Record(pPage);
      // The default button sits on the page, but the hosted pages have to act on it, so the
      // command is handed to the child's procedure directly.
      if (wParam == kDefaultButton && pRecord && pRecord->hChildWindow)
        return MyTabChildProc(pRecord->hChildWindow, WM_COMMAND, wParam, lParam);
      return 0;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      PageScroll(hDlg, pPage, uMsg, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}
