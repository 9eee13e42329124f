// The Easy Set area of the document pages: the combo of the sheet's stored sets, applying a chosen
// set, Save and Edit, and the drawing of set items and icon numbers that the dialogs share.
#include <cstring>
#include <cwchar>

#include "devicelink/deviceacquireops.h"
#include "easyset/easysetapply.h"
#include "easyset/easysetstore.h"
#include "easyset/easyseteditem.h"
#include "easyset/easysetui.h"
#include "framework/controlhelpers.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "settings/engine.h"
#include "settings/fixups.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

LPPROPSHEETPAGEW PageOf(HWND hWnd) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hWnd, DWLP_USER));
}

EasySetList* SheetList(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pWork ? pWork->pEasySetList : nullptr;
}

// Whether an entry is one of the list's sets.
bool ListHoldsEntry(const EasySetList* pList, ULONG_PTR entry) {
  for (const EasySetEntry* p = pList ? pList->head : nullptr; p; p = p->next)
    if (reinterpret_cast<ULONG_PTR>(p) == entry) return true;
  return false;
}

// The names the stores of the sheet's printer are found by.
struct StoreNames {
  WCHAR printer[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  WCHAR vendor[64] = {};
  explicit StoreNames(LPPROPSHEETPAGEW pPage) {
    HANDLE hPrinter = GetSheetPrinter(pPage);
    if (hPrinter && hPrinter != INVALID_HANDLE_VALUE) {
      if (!GetPrinterNameOf(hPrinter, printer, MAX_PATH)) printer[0] = 0;
      if (!GetDriverNameOf(hPrinter, driver, MAX_PATH)) driver[0] = 0;
    }
    GetCompanyName(vendor, 64);
  }
};

void SendSetActive(HWND hDlg) {
  NMHDR hdr{};
  hdr.hwndFrom = nullptr;
  hdr.idFrom = 0;
  hdr.code = PSN_SETACTIVE;
  SendMessageW(hDlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}

void OnInitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (!pPage) return;
  LoadSheetLists(pPage);
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  if (pWork && !pWork->pEasySetList) {
    WCHAR vendor[64] = {};
    GetCompanyName(vendor, 64);
    pWork->pEasySetList = LoadEasySetList(pPage, vendor);
  }
}

void OnSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!GetDlgItem(hDlg, EASYSET_COMBO_ID)) return;
  FillEasySetCombo(hDlg, pPage);
  SelectCurrentEasySetInCombo(hDlg, pPage);
  UpdateEasySetSaveButton(hDlg, pPage);
  if (OEMDEV* pOemDev = GetSheetOemDev(pPage); pOemDev && g_pCmnDevCap) FixPunchMode(g_pCmnDevCap, pOemDev);
}

// The page applies: the first page that ever applies stores the order and the sheet's lists.
void OnApply(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  EasySetSheetState* pState = pWork ? pWork->pEasySetSheetState : nullptr;
  if (!pState) return;
  if (!pState->hApplyPage) pState->hApplyPage = hDlg;
  if (pState->hApplyPage != hDlg) return;
  StoreNames names(pPage);
  if (pWork->pEasySetList) SaveEasySetOrder(pWork->pEasySetList, names.vendor, names.printer, names.driver);
  SaveSheetLists(pPage);
}

// The set at the combo's selected position becomes the sheet's settings.
void OnComboChosen(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  EasySetList* pList = SheetList(pPage);
  if (!pList) return;
  const LRESULT sel = SendDlgItemMessageW(hDlg, EASYSET_COMBO_ID, CB_GETCURSEL, 0, 0);
  const EasySetEntry* pEntry = SelectEasySetAt(pList, static_cast<LONG>(sel));
  if (pEntry) {
    ApplyEasySet(pEntry, pPage);
    CheckPageRules(hDlg, nullptr);
    OEMDEV* pOemDev = GetSheetOemDev(pPage);
    if (pOemDev && g_pCmnDevCap && !pEntry->header.restore[EASYSET_RESTORE_PAPER_SIZE] && pOemDev->bScaleAuto)
      pOemDev->nScale = CalcAutoZoom(g_pCmnDevCap, pOemDev);
    SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
    // With device communication on, the device's header/footer and overlay lists follow the set.
    DEVOPTION* pDevOption = GetSheetDevOption(pPage);
    SheetWorkArea* pWork = GetSheetWorkArea(pPage);
    if (pDevOption && pOemDev && pWork && pDevOption->nAutoAcquisition)
      RefreshDeviceHeaderFooterAndOverlays(hDlg, GetSheetPrinter(pPage), GetSheetPrinterName(pPage),
                                           static_cast<DLNKCom*>(pWork->SheetDLNKCom), pDevOption, pOemDev,
                                           pWork);
  }
  SendSetActive(hDlg);
  InvalidateRect(hDlg, nullptr, FALSE);
}

void RefreshAfterDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FillEasySetCombo(hDlg, pPage);
  SelectCurrentEasySetInCombo(hDlg, pPage);
  UpdateEasySetSaveButton(hDlg, pPage);
}

void OnSave(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // The page checks its fields first; the hosting of My Tab must survive that check.
  MyTabHostRecord* pRecord = GetMyTabRecord(hDlg, pPage);
  if (pRecord) pRecord->dwFlags |= 4;
  NMHDR hdr{};
  hdr.hwndFrom = GetParent(hDlg);
  hdr.idFrom = 0;
  hdr.code = PSN_KILLACTIVE;
  const LRESULT refused = SendMessageW(hDlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
  if (pRecord) pRecord->dwFlags &= ~DWORD(4);
  if (refused) return;
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = OpenEasySetSaveDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  if (result == IDOK) {
    SyncOemDevEasySetSelection(hDlg, SheetList(pPage), GetSheetOemDev(pPage));
    RefreshAfterDialog(hDlg, pPage);
    SetFocus(hDlg);
  }
  CheckPageRules(hDlg, nullptr);
  MarkStaplePunchByBinding(hDlg, pPage, 0);
}

void OnEdit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = OpenEasySetEditDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  if (result == IDOK) {
    EasySetList* pList = SheetList(pPage);
    SyncOemDevEasySetSelection(hDlg, pList, GetSheetOemDev(pPage));
    if (pList) SelectSheetEasySet(pList, pPage, FALSE);
  }
  // The dialog's OK replaces the sheet's sets even when the dialog then ends otherwise (a Cancel
  // that arrives before it has closed): the combo never keeps the sets it held before.
  RefreshAfterDialog(hDlg, pPage);
  CheckPageRules(hDlg, nullptr);
  MarkStaplePunchByBinding(hDlg, pPage, 0);
  InvalidateRect(hDlg, nullptr, TRUE);
}

void OnCommand(HWND hDlg, WPARAM wParam) {
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  if (!pPage) return;
  const WORD wId = LOWORD(wParam);
  const WORD wCode = HIWORD(wParam);
  if (wId == EASYSET_COMBO_ID) {
    if (EasySetList* pList = SheetList(pPage))
      ComboTipOnCommand(GetEasySetComboTip(pList), hDlg, wParam, pPage);
    if (wCode == CBN_SELENDOK) OnComboChosen(hDlg, pPage);
    return;
  }
  if (wCode != BN_CLICKED) return;
  if (wId == EASYSET_SAVE_ID) OnSave(hDlg, pPage);
  if (wId == EASYSET_EDIT_ID) OnEdit(hDlg, pPage);
}

void OnDestroy(HWND hDlg) {
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  if (!pPage) return;
  if (SheetWorkArea* pWork = GetSheetWorkArea(pPage); pWork && pWork->pEasySetList) {
    DestroyEasySetList(pWork->pEasySetList);
    pWork->pEasySetList = nullptr;
  }
  FreeSheetLists(pPage);
}

}  // namespace

INT_PTR HandleEasySetArea(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      break;
    case WM_DESTROY:
      OnDestroy(hDlg);
      break;
    case WM_NOTIFY: {
      const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
      LPPROPSHEETPAGEW pPage = PageOf(hDlg);
      if (!pHdr || !pPage) break;
      if (pHdr->code == PSN_SETACTIVE) OnSetActive(hDlg, pPage);
      if (pHdr->code == PSN_APPLY) OnApply(hDlg, pPage);
      break;
    }
    case WM_COMMAND:
      OnCommand(hDlg, wParam);
      break;
    case WM_DRAWITEM:
      if (wParam == EASYSET_COMBO_ID && lParam) {
        // The combo's items name sets of the sheet's list. Another page that goes away takes that
        // list with it (a My Tab rebuild) before this combo is filled again: an item whose set the
        // list no longer holds is drawn blank.
        DRAWITEMSTRUCT item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.itemID != UINT(-1) && !ListHoldsEntry(SheetList(PageOf(hDlg)), item.itemData))
          item.itemData = 0;
        DrawEasySetItem(hDlg, &item, 1);
      }
      break;
    default:
      break;
  }
  return 0;
}

void SyncOemDevEasySetSelection(HWND hWnd, EasySetList* pList, OEMDEV* pOemDev) {
  if (!pOemDev) return;
  const EasySetEntry* pCurrent = GetCurrentEasySet(pList);
  if (pCurrent) {
    const BYTE kind = pCurrent->isDefault                       ? EASYSET_SELECTION_DEFAULT
                      : pCurrent->kind == EASYSET_KIND_PERSONAL ? EASYSET_SELECTION_PERSONAL
                                                                : EASYSET_SELECTION_SHARED;
    WCHAR name[EASYSET_NAME_CHARS] = {};
    std::memcpy(name, pCurrent->header.name, sizeof name - sizeof(WCHAR));
    if (pOemDev->nEasySetKind == kind && std::memcmp(pOemDev->szEasySetName, name, sizeof name) == 0) return;
    std::memset(pOemDev->szEasySetName, 0, sizeof pOemDev->szEasySetName);
    pOemDev->nEasySetKind = kind;
    std::memcpy(pOemDev->szEasySetName, name, sizeof name);
  } else {
    if (pOemDev->nEasySetKind == EASYSET_SELECTION_NONE) return;
    pOemDev->nEasySetKind = EASYSET_SELECTION_NONE;
    std::memset(pOemDev->szEasySetName, 0, sizeof pOemDev->szEasySetName);
  }
  SendMessageW(GetParent(hWnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hWnd), 0);
}

void FillEasySetCombo(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  HWND hCombo = GetDlgItem(hWnd, EASYSET_COMBO_ID);
  EasySetList* pList = SheetList(pPage);
  if (!hCombo || !pList) return;
  EasySetComboTip* pTip = GetEasySetComboTip(pList);
  ResetComboTip(pTip);
  SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
  LONG index = 0;
  for (EasySetEntry* e = GetFirstEasySet(pList); e; e = GetNextEasySet(e), ++index) {
    WCHAR name[EASYSET_NAME_CHARS] = {};
    std::memcpy(name, e->header.name, sizeof name - sizeof(WCHAR));
    const LRESULT item = SendMessageW(hCombo, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(name));
    if (item < 0) continue;
    SendMessageW(hCombo, CB_SETITEMDATA, item, reinterpret_cast<LPARAM>(e));
    if (WCHAR* text = AddComboTipText(pTip, index, EASYSET_COMMENT_CHARS - 1))
      std::memcpy(text, e->header.comment, (EASYSET_COMMENT_CHARS - 1) * sizeof(WCHAR));
  }
}
