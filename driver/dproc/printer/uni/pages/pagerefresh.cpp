// The activation refresh of the document pages, the staple and punch marks of the binding edge and
// the Easy Set "no longer matches" mark.
#include "pages/pagerefresh.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "easyset/easysetlist.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "pages/pageadapters.h"
#include "settings/engine.h"
#include "settings/fixups.h"
#include "settings/hintline.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "settings/sheetfixups.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startstrings.h"

namespace {

// The settings record's selection kind when the settings match no stored set.
constexpr BYTE kEasySetSelectionNone = 3;
constexpr LONG kEasySetMaxEntries = 50;   // the whole list, Default set included
constexpr LONG kEasySetMaxPersonal = 20;  // personal sets of a user without administration rights

// My Tab flags that mean the My Tab child runs the refresh for all the pages it hosts.
constexpr DWORD kMyTabCommandRefresh = 0x02;
constexpr DWORD kMyTabSetActiveDispatch = 0x10;

FinishingEntry* FinishingList(BOOL bPunch) {
  if (!g_pCmnDevCap) return nullptr;
  void* p = nullptr;
  std::memcpy(&p,
              reinterpret_cast<const BYTE*>(g_pCmnDevCap) +
                  (bPunch ? offsetof(CMNDCDATA, pHolePunch) : offsetof(CMNDCDATA, pStaple)),
              sizeof p);
  return static_cast<FinishingEntry*>(p);
}

void ClearFinishingMarks(BOOL bPunch) {
  for (FinishingEntry* row = FinishingList(bPunch); row && row->head.szKeyword[0]; ++row)
    row->head.lSecond = 0;
}

void MarkFinishingList(BOOL bPunch, LONG lEdge) {
  if (lEdge < BINDING_LEFT || lEdge > BINDING_TOP) return;
  for (FinishingEntry* row = FinishingList(bPunch); row && row->head.szKeyword[0]; ++row) {
    CHAR szKeyword[OPTION_KEYWORD_SIZE + 1] = {};
    std::memcpy(szKeyword, row->head.szKeyword, OPTION_KEYWORD_SIZE);
    const LONG* pRules = FindFinishingGeometry(szKeyword, bPunch);
    if (pRules) row->head.lSecond |= pRules[4 * (lEdge - BINDING_LEFT)];
  }
}

// The tooltip window the refresh hands the rules for a page window: made at the page's first
// refresh and used again at every later one, so that switching tabs does not pile up windows.
// An entry counts only while both windows exist and the tooltip is still owned by the page's
// top-level window (a tooltip window is owned by that, not by the page).
HWND RefreshTipWindow(HWND hPageWnd) {
  static std::vector<std::pair<HWND, HWND>> s_tips;  // page window, its tooltip window
  s_tips.erase(std::remove_if(s_tips.begin(), s_tips.end(),
                              [](const std::pair<HWND, HWND>& e) {
                                return !IsWindow(e.first) || !IsWindow(e.second) ||
                                       GetWindow(e.second, GW_OWNER) != GetAncestor(e.first, GA_ROOT);
                              }),
               s_tips.end());
  for (const auto& e : s_tips)
    if (e.first == hPageWnd) return e.second;
  HWND hTip = CreateTooltipWindow(hPageWnd);
  if (hTip) s_tips.emplace_back(hPageWnd, hTip);
  return hTip;
}

// A change a fix-up made: the sheet hears of it, and the settings no longer match a stored set.
void ReportFix(HWND hPageWnd, LPPROPSHEETPAGEW pPage, OEMDEV* pOemDev, BOOL bMarkEasySet) {
  SendPageChanged(hPageWnd, pPage);
  if (bMarkEasySet) MarkEasySetModified(hPageWnd, pOemDev);
}

}  // namespace

LONG MarkStaplePunchByBinding(HWND hWnd, LPPROPSHEETPAGEW pPage, LONG lControlId) {
  if (g_pCmnDevCap && g_pCmnDevCap->BindingEdge) return 1;  // the four binding positions
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  LONG lEdge = pOemDev ? GetBindingEdge(g_pCmnDevCap, pOemDev->nOrientation, pOemDev) : 0;
  if (lControlId == 0 || lControlId == 1026 || lControlId == 1047) MarkFinishingList(FALSE, lEdge);
  if (lControlId == 0 || lControlId == 1029 || lControlId == 1050) MarkFinishingList(TRUE, lEdge);
  InvalidateRect(hWnd, nullptr, FALSE);
  return 1;
}

LONG PageSetActiveRefresh(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lPageId, LONG bHintFirst, LONG bRecheck,
                          DWORD dwFixMask) {
  const MyTabHostRecord* pRecord = GetMyTabRecord(hPageWnd, pPage);
  if (pRecord && (pRecord->dwFlags & (kMyTabCommandRefresh | kMyTabSetActiveDispatch))) return 1;

  ClearFinishingMarks(FALSE);
  ClearFinishingMarks(TRUE);
  CreateInfoIconTips(hPageWnd);
  HWND hTip = RefreshTipWindow(hPageWnd);
  CheckPageRules(hPageWnd, hTip);
  const LONG lHintId = static_cast<WORD>(lPageId);
  if (bHintFirst) BuildHintTexts(hPageWnd, pPage, lHintId, 1);

  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if ((dwFixMask & PAGE_FIX_BINDING) && FixSheetBinding(pPage)) ReportFix(hPageWnd, pPage, pOemDev, TRUE);
  if ((dwFixMask & PAGE_FIX_PAGE_LAYOUT) && FixSheetPageLayout(pPage))
    ReportFix(hPageWnd, pPage, pOemDev, TRUE);
  if ((dwFixMask & PAGE_FIX_BOOKLET_ORDER) && FixSheetBookletOrder(pPage))
    ReportFix(hPageWnd, pPage, pOemDev, TRUE);
  if ((dwFixMask & PAGE_FIX_LAYOUT_MODE) && FixSheetLayoutMode(pPage))
    ReportFix(hPageWnd, pPage, pOemDev, TRUE);

  // A staple or punch position the binding moved counts as a change of the selected set only when
  // that set restores the paper size and orientation.
  const SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  const EasySetEntry* pSet = pWork ? GetCurrentEasySet(pWork->pEasySetList) : nullptr;
  const BOOL bRestoresPaper = pSet && pSet->header.restore[EASYSET_RESTORE_PAPER_SIZE];
  if ((dwFixMask & PAGE_FIX_STAPLE) && FixSheetStapleMode(pPage))
    ReportFix(hPageWnd, pPage, pOemDev, bRestoresPaper);
  if ((dwFixMask & PAGE_FIX_PUNCH) && pOemDev && FixPunchMode(g_pCmnDevCap, pOemDev))
    ReportFix(hPageWnd, pPage, pOemDev, bRestoresPaper);

  if (bRecheck) CheckPageRules(hPageWnd, hTip);
  MarkStaplePunchByBinding(hPageWnd, pPage, 0);
  if (bRecheck) BuildHintTexts(hPageWnd, pPage, lHintId, 1);
  return 1;
}

void MarkEasySetModified(HWND hWnd, OEMDEV* pOemDev) {
  if (!hWnd || !GetWindowLongPtrW(hWnd, DWLP_USER)) return;  // no page behind the window
  LPPROPSHEETPAGEW pPage = GetDlgSheetPage(hWnd);
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  if (!pWork) return;
  HWND hTarget = hWnd;
  const MyTabHostRecord* pRecord = GetMyTabRecord(hWnd, pPage);
  if (pRecord && pRecord->dwTag == MYTAB_HOST_TAG) hTarget = GetParent(hWnd);
  if (pOemDev) {
    pOemDev->nEasySetKind = kEasySetSelectionNone;
    std::memset(pOemDev->szEasySetName, 0, sizeof pOemDev->szEasySetName);
  }
  if (!pWork->pEasySetList) return;
  pWork->pEasySetList->current = nullptr;
  SelectCurrentEasySetInCombo(hTarget, pPage);
  UpdateEasySetSaveButton(hTarget, pPage);
}

void SelectCurrentEasySetInCombo(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  HWND hCombo = GetDlgItem(hWnd, EASYSET_COMBO_ID);
  if (!hCombo) return;
  const SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  const EasySetEntry* pCurrent = pWork ? GetCurrentEasySet(pWork->pEasySetList) : nullptr;
  const LRESULT count = SendMessageW(hCombo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageW(hCombo, CB_GETITEMDATA, i, 0) == reinterpret_cast<LRESULT>(pCurrent)) {
      SendMessageW(hCombo, CB_SETCURSEL, i, 0);
      return;
    }
  }
  LRESULT item = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetUntitledFavouriteName()));
  if (item < 0) return;
  SendMessageW(hCombo, CB_SETITEMDATA, item, 0);
  SendMessageW(hCombo, CB_SETCURSEL, item, 0);
}

void UpdateEasySetSaveButton(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  HWND hSave = GetDlgItem(hWnd, EASYSET_SAVE_ID);
  HWND hCombo = GetDlgItem(hWnd, EASYSET_COMBO_ID);
  const SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  const EasySetList* pList = pWork ? pWork->pEasySetList : nullptr;
  BOOL bEnable = FALSE;
  if (hCombo) {
    const LRESULT sel = SendMessageW(hCombo, CB_GETCURSEL, 0, 0);
    if (sel >= 0 && SendMessageW(hCombo, CB_GETITEMDATA, sel, 0) == 0) {
      const auto* pContext = reinterpret_cast<const SheetContext*>(pPage ? pPage->lParam : 0);
      const BOOL bAdmin = pContext && HasPrinterAdminAccess(pContext->szPrinterName);
      bEnable = bAdmin ? CountEasySets(pList) < kEasySetMaxEntries
                       : CountPersonalEasySets(pList) < kEasySetMaxPersonal;
    }
  }
  if (hSave) EnableWindow(hSave, bEnable);
  HANDLE hPrinter = GetSheetPrinter(pPage);
  if (IsAppDocumentSheet(pPage) && hPrinter != INVALID_HANDLE_VALUE && IsPrinterConnection(hPrinter)) {
    if (hSave) EnableWindow(hSave, FALSE);
    if (HWND hEdit = GetDlgItem(hWnd, EASYSET_EDIT_ID)) EnableWindow(hEdit, FALSE);
  }
}
