#include "settings/sheetpaperlists.h"

#include <cstring>

#include "modeldata/capability.h"
#include "settings/featurecontrol.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"

namespace {

// Points the paper controls of the feature at a list (the model's own when pList is null).
void SetFeatureOptionList(LPCWSTR pszFeature, void* pList) {
  for (FeatureControlRow* row = g_pFeatureControlTable; row && row->szFeature[0]; ++row) {
    WCHAR szFeature[32];
    memcpy(szFeature, row->szFeature, sizeof szFeature);
    if (lstrcmpW(szFeature, pszFeature) == 0) row->pOptionList = static_cast<BYTE*>(pList);
  }
}

void RestoreModelPaperLists() {
  SetFeatureOptionList(u"PaperSize", g_pCmnDevCap ? g_pCmnDevCap->pPaperSize : nullptr);
  SetFeatureOptionList(u"OutPaperSize", g_pCmnDevCap ? g_pCmnDevCap->pOutPaperSize : nullptr);
}

void BuildSheetPaperLists(LPPROPSHEETPAGEW pPage) {
  SheetPaperLists* pLists = GetSheetPaperLists(pPage);
  if (!pLists || pLists->bPaperListsBuilt) return;
  const auto* pContext = reinterpret_cast<const SheetContext*>(pPage->lParam);
  HANDLE hPrinter = GetSheetPrinter(pPage);
  if (hPrinter == INVALID_HANDLE_VALUE) hPrinter = nullptr;
  CustomPaperData custom;
  ReadCustomPaperData(hPrinter, &custom);
  memcpy(&pLists->CustomPaperBuf, &custom, sizeof custom);
  const DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  BOOL bForms = pContext->UiData.dwModeFlag == 0 && pDevOption && pDevOption->nUseServerForm;
  const auto* pTable = static_cast<const DevOptionEntry*>(GetDevOptionTable());
  if (!pLists->pPaperList) {
    PaperListEntry* pList = nullptr;
    LONG n =
        BuildPaperList(g_pCmnDevCap, pTable, pContext->szPrinterName, &custom, bForms, &pList, pDevOption);
    pLists->pPaperList = pList;
    pLists->nPaperList = n;
  }
  if (!pLists->pOutPaperList) {
    PaperListEntry* pList = nullptr;
    LONG n = BuildOutPaperList(g_pCmnDevCap, pTable, &custom, pLists->pPaperList, &pList, pDevOption);
    pLists->pOutPaperList = pList;
    pLists->nOutPaperList = n;
  }
  if (pLists->pPaperList) SetFeatureOptionList(u"PaperSize", pLists->pPaperList);
  if (pLists->pOutPaperList) SetFeatureOptionList(u"OutPaperSize", pLists->pOutPaperList);
  pLists->bPaperListsBuilt = 1;
}

void FreeSheetPaperLists(LPPROPSHEETPAGEW pPage) {
  if (SheetPaperLists* pLists = GetSheetPaperLists(pPage)) {
    if (pLists->pPaperList) LocalFree(pLists->pPaperList);
    if (pLists->pOutPaperList) LocalFree(pLists->pOutPaperList);
    pLists->pPaperList = nullptr;
    pLists->pOutPaperList = nullptr;
    pLists->nPaperList = 0;
    pLists->nOutPaperList = 0;
    pLists->bPaperListsBuilt = 0;
    if (pLists->pCustomPaperAtOpen) LocalFree(pLists->pCustomPaperAtOpen);
    pLists->pCustomPaperAtOpen = nullptr;
  }
  RestoreModelPaperLists();
}

}  // namespace

SheetPaperLists* GetSheetPaperLists(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  return pArea ? reinterpret_cast<SheetPaperLists*>(pArea->PaperListArea) : nullptr;
}

INT_PTR PagePaperListsProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  if (uMsg == WM_INITDIALOG)
    BuildSheetPaperLists(reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
  else if (uMsg == WM_DESTROY)
    FreeSheetPaperLists(reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER)));
  return 0;
}

PaperListEntry* GetSheetPaperList(LPPROPSHEETPAGEW pPage) {
  SheetPaperLists* p = GetSheetPaperLists(pPage);
  return p ? p->pPaperList : nullptr;
}

PaperListEntry* GetSheetOutPaperList(LPPROPSHEETPAGEW pPage) {
  SheetPaperLists* p = GetSheetPaperLists(pPage);
  return p ? p->pOutPaperList : nullptr;
}

LONG GetSheetPaperCount(LPPROPSHEETPAGEW pPage) {
  SheetPaperLists* p = GetSheetPaperLists(pPage);
  return p && p->pPaperList ? p->nPaperList : 0;
}

LONG GetSheetOutPaperCount(LPPROPSHEETPAGEW pPage) {
  SheetPaperLists* p = GetSheetPaperLists(pPage);
  return p && p->pOutPaperList ? p->nOutPaperList : 0;
}
