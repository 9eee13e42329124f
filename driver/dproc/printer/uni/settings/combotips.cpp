// Combo-box item tooltips.
#include "settings/combotips.h"

#include <commctrl.h>

#include <cstring>

#include "framework/cliptest.h"
#include "messagetables.h"
#include "modeldata/optionrows.h"
#include "settings/featurecontrol.h"
#include "settings/ruleenv.h"
#include "settings/switchtables.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Selection tracking.
WORD s_idCBCtrl = 0;
LONG s_iCBIndex = -1;

// Hover tips.
HWND g_hWatchedCombo = nullptr;
HWND g_hHoverTip = nullptr;
UINT_PTR g_uHoverTimer = 0;
LONG g_lLastSelection = -1;

bool IsComboBox(HWND h) {
  WCHAR szClass[32] = {};
  return h && GetClassNameW(h, szClass, 32) && lstrcmpiW(szClass, u"COMBOBOX") == 0;
}

// NT 4 and earlier.
bool IsOldNt() {
  OSVERSIONINFOW v = {};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion <= 4;
}

// The option list of the feature bound to a control, with its row size; null when there is none
// or its rows are too short to hold a keyword and the rules' mark.
const BYTE* ControlOptionList(LONG lControlId, DWORD* pdwRowSize) {
  const LONG row = FindFeatureByControl(g_pFeatureControlTable, lControlId);
  const BYTE* pList = row >= 0 ? g_pFeatureControlTable[row].pOptionList : nullptr;
  if (!pList) return nullptr;
  std::memcpy(pdwRowSize, pList, sizeof *pdwRowSize);
  return *pdwRowSize >= 44 ? pList : nullptr;
}

// The rules' tip of an item. The print-sides box holds item numbers of the two-sided table (the
// table the rules mark); the other boxes hold the addresses of their list's rows. Item data that
// is neither (another list's numbers, a stale address) has no tip: it is never read as an address.
const ComboTipText* FindItemTip(HWND hCombo, LONG lControlId, LONG lItem) {
  const LRESULT data = SendMessageW(hCombo, CB_GETITEMDATA, static_cast<WPARAM>(lItem), 0);
  if (data == CB_ERR) return nullptr;
  CHAR szKey[33] = {};
  if (lControlId == 1286) {
    for (const DoubleSidesOptionRow* r = GetDoubleSidesOptionTable(); r->head.szKeyword[0]; ++r)
      if (r->lItem == data) {
        std::memcpy(szKey, r->head.szKeyword, 32);
        return FindComboTipText(lControlId, szKey);
      }
    return nullptr;
  }
  DWORD dwRowSize = 0;
  const BYTE* pList = ControlOptionList(lControlId, &dwRowSize);
  if (!pList) return nullptr;
  constexpr LRESULT kMaxRows = 4096;
  for (LRESULT i = 0; i < kMaxRows && pList[i * dwRowSize + 4]; ++i) {
    const BYTE* pRow = pList + i * dwRowSize;
    if (data != reinterpret_cast<LRESULT>(pRow)) continue;
    std::memcpy(szKey, pRow + 4, 32);
    return FindComboTipText(lControlId, szKey);
  }
  return nullptr;
}

LONG ItemHeights(HWND hCombo, LONG lFrom, LONG lTo) {
  LONG y = 0;
  for (LONG i = lFrom; i < lTo; ++i)
    y += static_cast<LONG>(SendMessageW(hCombo, CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  return y;
}

void DestroyHoverTip() {
  if (g_hHoverTip) DestroyWindow(g_hHoverTip);
  g_hHoverTip = nullptr;
}

ComboItemTipList* ListOfDialog(HWND hDlg, LONG lForm) {
  const LONG_PTR user = GetWindowLongPtrW(hDlg, DWLP_USER);
  if (!user) return nullptr;
  if (lForm == COMBO_TIP_FORM_DIRECT) return reinterpret_cast<ComboItemTipList*>(user);
  return GetSheetComboItemTipList(reinterpret_cast<LPPROPSHEETPAGEW>(user));
}

LRESULT ComboItemTipProc(HWND hCombo, UINT uMsg, WPARAM wParam, LPARAM lParam, LONG lForm) {
  ComboItemTipList* pList = ListOfDialog(GetParent(hCombo), lForm);
  ComboItemTip* pItem = nullptr;
  for (ComboItemTip* p = pList ? pList->pItems : nullptr; p && p->lControlId != -1; ++p)
    if (p->pfnOld && GetDlgItem(GetParent(hCombo), p->lControlId) == hCombo) {
      pItem = p;
      break;
    }
  if (uMsg == WM_CTLCOLORLISTBOX && pList) {
    if (!pList->hTipWnd) {
      INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
      InitCommonControlsEx(&icc);
      pList->hTipWnd = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hCombo,
                                       nullptr, GetDlgResInst(), nullptr);
      if (pList->hTipWnd) {
        TTTOOLINFOW info = {};
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
        info.hwnd = hCombo;
        info.uId = reinterpret_cast<UINT_PTR>(hCombo);
        info.lpszText = const_cast<LPWSTR>(u"");
        SendMessageW(pList->hTipWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
      }
    }
    if (pList->hTipWnd) ShowComboItemTip(hCombo, reinterpret_cast<HWND>(lParam), pList->hTipWnd);
  }
  if (!pItem) return 0;
  return CallWindowProcW(pItem->pfnOld, hCombo, uMsg, wParam, lParam);
}

LRESULT CALLBACK ComboItemTipDirectProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return ComboItemTipProc(h, m, w, l, COMBO_TIP_FORM_DIRECT);
}
LRESULT CALLBACK ComboItemTipSheetProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return ComboItemTipProc(h, m, w, l, COMBO_TIP_FORM_SHEET);
}

// The sheet's list lies in its work area.
static_assert(sizeof(ComboItemTipList) <= sizeof(SheetWorkArea::ComboTipArea));

}  // namespace

// --- Selection tracking -------------------------------------------------------------------------

void TrackComboNotification(HWND hDlg, WPARAM wParam, HWND hCtl) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  if (hCtl && IsComboBox(hCtl)) {
    if (!SendMessageW(hCtl, CB_GETEXTENDEDUI, 0, 0)) return;
    switch (code) {
      case CBN_DROPDOWN:
        s_iCBIndex = static_cast<LONG>(SendMessageW(hCtl, CB_GETCURSEL, 0, 0));
        s_idCBCtrl = id;
        break;
      case CBN_SELENDCANCEL:
        if (s_iCBIndex >= 0) {
          PostMessageW(hCtl, CB_SETCURSEL, static_cast<WPARAM>(s_iCBIndex), 0);
          s_iCBIndex = -1;
        }
        break;
      case CBN_SELENDOK:
        s_iCBIndex = -1;
        break;
      case CBN_CLOSEUP:
        s_idCBCtrl = 0;
        break;
      default:
        break;
    }
    return;
  }
  if (s_idCBCtrl && s_idCBCtrl != id && s_iCBIndex != -1) {
    const WORD idOpen = s_idCBCtrl;
    const LONG iSaved = s_iCBIndex;
    s_idCBCtrl = 0;
    s_iCBIndex = -1;
    HWND hOpen = GetDlgItem(hDlg, idOpen);
    if (!hOpen) return;
    if (IsOldNt()) SendMessageW(hOpen, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(hOpen, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageW(hOpen, CB_SETCURSEL, static_cast<WPARAM>(iSaved), 0);
  }
}

// --- Hover tips ---------------------------------------------------------------------------------

void ComboTipDlgHook(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg != WM_COMMAND) return;
  switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
      StartComboHoverTimer(hDlg, LOWORD(wParam));
      break;
    case CBN_CLOSEUP:
      StopComboHoverTimer(hDlg);
      break;
    case CBN_SELCHANGE:
      FollowComboSelection(hDlg, LOWORD(wParam));
      break;
    default:
      break;
  }
}

void StartComboHoverTimer(HWND hDlg, LONG lControlId) {
  g_hWatchedCombo = GetDlgItem(hDlg, lControlId);
  g_lLastSelection = -1;
  g_uHoverTimer = SetTimer(hDlg, static_cast<UINT_PTR>(lControlId), 100, ComboHoverTimerProc);
}

void StopComboHoverTimer(HWND hDlg) {
  g_hWatchedCombo = nullptr;
  DestroyHoverTip();
  if (g_uHoverTimer) KillTimer(hDlg, g_uHoverTimer);
  g_uHoverTimer = 0;
}

void FollowComboSelection(HWND hDlg, LONG lControlId) {
  HWND hCombo = GetDlgItem(hDlg, lControlId);
  if (!hCombo || !SendMessageW(hCombo, CB_GETDROPPEDSTATE, 0, 0) || !IsOldNt()) return;
  POINT pt;
  GetCursorPos(&pt);
  const LONG S = static_cast<LONG>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
  const LONG T = static_cast<LONG>(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
  RECT rc;
  HWND hList = FindWindowW(u"ComboLBox", nullptr);
  LONG y;
  if (hList) {
    GetWindowRect(hList, &rc);
    if (!PtInRect(&rc, pt)) return;
    y = rc.top;
  } else {
    GetWindowRect(hCombo, &rc);
    y = rc.bottom;
  }
  y += ItemHeights(hCombo, T, S) +
       static_cast<LONG>(SendMessageW(hCombo, CB_GETITEMHEIGHT, static_cast<WPARAM>(S), 0)) / 4;
  SetCursorPos(pt.x, y);
}

void CALLBACK ComboHoverTimerProc(HWND hDlg, UINT, UINT_PTR, DWORD) {
  HWND hCombo = g_hWatchedCombo;
  if (!hCombo) return;
  const LONG S = static_cast<LONG>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
  bool bRefresh = false;
  if (S != g_lLastSelection) {
    g_lLastSelection = S;
    bRefresh = true;
  }
  const ComboTipText* pTip = S >= 0 ? FindItemTip(hCombo, GetDlgCtrlID(hCombo), S) : nullptr;
  if (pTip && pTip->pszText) ReplaceNewlineEscape(pTip->pszText);
  if (!pTip || !pTip->pszText || !pTip->pszText[0]) {
    DestroyHoverTip();
    return;
  }
  RECT rc;
  LONG x, y;
  const LONG T = static_cast<LONG>(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
  if (HWND hList = FindWindowW(u"ComboLBox", nullptr)) {
    GetWindowRect(hList, &rc);
    x = rc.right;
    y = rc.top;
  } else {
    GetWindowRect(hCombo, &rc);
    x = rc.right;
    y = rc.bottom;
  }
  y += ItemHeights(hCombo, T, S);
  TTTOOLINFOW info = {};
  info.cbSize = sizeof info;
  info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  info.hwnd = hDlg;
  info.lpszText = pTip->pszText;
  if (!g_hHoverTip) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    g_hHoverTip =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hDlg, nullptr, nullptr, nullptr);
    if (!g_hHoverTip) return;
    SendMessageW(g_hHoverTip, TTM_SETMAXTIPWIDTH, 0, 1024);
    SendMessageW(g_hHoverTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    bRefresh = false;  // the tool was just made with this text
  }
  if (bRefresh) {
    SendMessageW(g_hHoverTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    SendMessageW(g_hHoverTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  }
  SendMessageW(g_hHoverTip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  SendMessageW(g_hHoverTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
}

HWND GetComboHoverTipWindow() {
  return g_hHoverTip;
}

// --- Long-item tips -----------------------------------------------------------------------------

ComboItemTipList* GetSheetComboItemTipList(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return w ? reinterpret_cast<ComboItemTipList*>(w->ComboTipArea) : nullptr;
}

LONG AllocComboItemTipList(ComboItemTipList* pList, HWND, LONG lCapacity) {
  if (!pList || lCapacity < 0) return 0;
  pList->lCount = 0;
  pList->pItems = static_cast<ComboItemTip*>(
      GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(ComboItemTip) * static_cast<size_t>(lCapacity + 1)));
  if (!pList->pItems) return 0;
  pList->pItems[lCapacity].lControlId = -1;
  return 1;
}

LONG InitComboItemTips(LPPROPSHEETPAGEW pPage, HWND hDlg, LONG lCapacity) {
  ComboItemTipList* pList = GetSheetComboItemTipList(pPage);
  if (!pList) return 0;
  if (pList->pItems) FreeComboItemTipList(pList, hDlg);
  return AllocComboItemTipList(pList, hDlg, lCapacity);
}

LONG SubclassComboItemTip(ComboItemTipList* pList, HWND hDlg, LONG lControlId, LONG lForm) {
  if (!pList || !pList->pItems) return 0;
  ComboItemTip* p = pList->pItems;
  while (p->lControlId != -1 && p->pfnOld) ++p;
  if (p->lControlId == -1) return 0;
  HWND hCombo = GetDlgItem(hDlg, lControlId);
  if (!hCombo) return 0;
  p->lControlId = lControlId;
  p->pfnOld = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hCombo, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(lForm == COMBO_TIP_FORM_DIRECT ? ComboItemTipDirectProc
                                                                                  : ComboItemTipSheetProc)));
  ++pList->lCount;
  return 1;
}

LONG AddComboItemTip(LPPROPSHEETPAGEW pPage, HWND hDlg, LONG lControlId) {
  return SubclassComboItemTip(GetSheetComboItemTipList(pPage), hDlg, lControlId, COMBO_TIP_FORM_SHEET);
}

void DestroyComboItemTipWnd(ComboItemTipList* pList) {
  if (!pList) return;
  if (pList->hTipWnd) DestroyWindow(pList->hTipWnd);
  pList->hTipWnd = nullptr;
}

void FreeComboItemTipList(ComboItemTipList* pList, HWND hDlg) {
  if (!pList) return;
  pList->lCount = 0;
  DestroyComboItemTipWnd(pList);
  if (!pList->pItems) return;
  for (ComboItemTip* p = pList->pItems; p->lControlId != -1; ++p)
    if (p->pfnOld)
      if (HWND hCombo = GetDlgItem(hDlg, p->lControlId))
        SetWindowLongPtrW(hCombo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(p->pfnOld));
  GlobalFree(pList->pItems);
  pList->pItems = nullptr;
}

void FreeSheetComboItemTips(LPPROPSHEETPAGEW pPage, HWND hDlg) {
  FreeComboItemTipList(GetSheetComboItemTipList(pPage), hDlg);
}

void ResetComboItemTipList(ComboItemTipList* pList) {
  if (!pList) return;
  pList->lCount = 0;
  pList->pItems = nullptr;
}

void ResetSheetComboItemTips(LPPROPSHEETPAGEW pPage) {
  ResetComboItemTipList(GetSheetComboItemTipList(pPage));
}

void DestroySheetComboItemTipWnd(LPPROPSHEETPAGEW pPage) {
  DestroyComboItemTipWnd(GetSheetComboItemTipList(pPage));
}

void ShowComboItemTip(HWND hCombo, HWND hList, HWND hTipWnd) {
  if (!hCombo || !hList || !hTipWnd) return;
  const LONG H = static_cast<LONG>(SendMessageW(hCombo, CB_GETITEMHEIGHT, 0, 0));
  const LONG T = static_cast<LONG>(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
  const LONG S = static_cast<LONG>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
  RECT L = {}, B = {};
  GetWindowRect(hList, &L);
  GetWindowRect(hCombo, &B);
  const LONG x = GetDlgCtrlID(hCombo) == 2180 ? B.left + 18 : B.right;
  const LONG y = L.bottom > B.bottom || L.top < B.top ? (S - T) * H + L.top : -1;
  TTTOOLINFOW info = {};
  info.cbSize = sizeof info;
  info.hwnd = hCombo;
  info.uId = reinterpret_cast<UINT_PTR>(hCombo);
  SendMessageW(hTipWnd, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
  if (y == -1 || y < L.top || y > L.bottom - H || S < 0) return;
  WCHAR szText[256] = {};
  const LRESULT len = SendMessageW(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(S), 0);
  if (len < 0) return;
  if (len < 256) {
    SendMessageW(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(S), reinterpret_cast<LPARAM>(szText));
  } else {
    // A longer item is read whole and cut to 255 characters.
    WCHAR* pAll = static_cast<WCHAR*>(LocalAlloc(LPTR, (static_cast<size_t>(len) + 1) * sizeof(WCHAR)));
    if (!pAll) return;
    SendMessageW(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(S), reinterpret_cast<LPARAM>(pAll));
    lstrcpynW(szText, pAll, 256);
    LocalFree(pAll);
  }
  if (ClipTestDrawnItem(hCombo, hList, szText)) return;
  info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  info.lpszText = szText;
  SendMessageW(hTipWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  SendMessageW(hTipWnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(hTipWnd, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
  SetWindowPos(hTipWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
