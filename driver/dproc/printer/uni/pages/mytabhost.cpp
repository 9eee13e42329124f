// The My Tab hosting record as the other pages read it.
#include "pages/mytabhost.h"

#include "sheetcontext/sheetaccess.h"

MyTabHostRecord* GetMyTabHostRecord(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  if (!pPage && hWnd) pPage = GetDlgSheetPage(hWnd);
  if (!pPage) return nullptr;
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  return pArea ? pArea->pMyTabHost : nullptr;
}

LONG GetMyTabControlRect(HWND hWnd, LONG lControlId, LONG* pOut) {
  if (!pOut) return 0;
  const MyTabHostRecord* pRecord = GetMyTabHostRecord(hWnd, nullptr);
  if (!pRecord || !pRecord->dwTag || !pRecord->pTemplateCopies || !pRecord->pControlTable) return 0;
  const HostedControlTable* pTable = pRecord->pControlTable;
  for (LONG i = 0; i < pTable->lCount; ++i) {
    const HostedControlEntry& e = pTable->Entries[i];
    if (e.lControlId != lControlId) continue;
    if (!e.pItem) return 0;  // hosted, but not created yet
    pOut[0] = e.pItem->x;
    pOut[1] = e.pItem->y - pRecord->lScrollPos;
    pOut[2] = e.pItem->cx;
    pOut[3] = e.pItem->cy;
    return 1;
  }
  return 0;
}
