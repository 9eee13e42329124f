// The step of a numeric edit's up-down control and the echo flag between the two.
#include "framework/dimensionspin.h"

#include "sheetcontext/sheetaccess.h"

LONG SpinStepPosition(const NMUPDOWN* pNotify, BOOL bRange32) {
  HWND hSpin = pNotify->hdr.hwndFrom;
  LONG lLower = 0, lUpper = 0;
  if (bRange32) {
    INT lo = 0, hi = 0;
    SendMessageW(hSpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    lLower = lo;
    lUpper = hi;
  } else {
    const LRESULT range = SendMessageW(hSpin, UDM_GETRANGE, 0, 0);
    lUpper = static_cast<SHORT>(LOWORD(range));
    lLower = static_cast<SHORT>(HIWORD(range));
  }
  LONG lValue = pNotify->iPos + pNotify->iDelta;
  if (lValue < lLower) lValue = lLower;
  if (lValue > lUpper) lValue = lUpper;
  return lValue;
}

void MarkSpinEcho(LPPROPSHEETPAGEW pPage) {
  if (SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr) pArea->DlgEditFlags |= kSpinEchoFlag;
}

BOOL TakeSheetEditFlag(LPPROPSHEETPAGEW pPage, DWORD bit) {
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pArea || !(pArea->DlgEditFlags & bit)) return FALSE;
  pArea->DlgEditFlags &= ~bit;
  return TRUE;
}

BOOL TakeSpinEcho(LPPROPSHEETPAGEW pPage) {
  return TakeSheetEditFlag(pPage, kSpinEchoFlag);
}
