// The My Tab hosting record as the other pages read it.
#include "pages/mytabhost.h"

#include "sheetcontext/sheetaccess.h"

MyTabHostRecord* GetMyTabHostRecord(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  if (!pPage && hWnd) pPage = GetDlgSheetPage(hWnd);
  if (!pPage) return nullptr;
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  return pArea ? pArea->pMyTabHost : nullptr;
}

LONG GetMyTabControlPlace(LPPROPSHEETPAGEW pPage, LONG lControlId, DRAWITEMSTRUCT* pItem) {
  if (!pItem || !pPage) return 0;
  const MyTabHostRecord* pRecord = GetMyTabHostRecord(nullptr, pPage);
  if (!pRecord || pRecord->dwTag != MYTAB_HOST_TAG || !pRecord->pControlTable) return 0;
  const HostedControlTable* pTable = pRecord->pControlTable;
  for (LONG i = 0; i < pTable->lCount && i < pRecord->lControlCount; ++i) {
    const HostedControlEntry& e = pTable->Entries[i];
    if (e.lControlId != lControlId || !e.pItem) continue;
    pItem->rcItem.left = e.pItem->x;
    pItem->rcItem.top = e.pItem->y;
    pItem->rcItem.right = e.pItem->cx;
    pItem->rcItem.bottom = e.pItem->cy;
    return 1;
  }
  return 0;
}
