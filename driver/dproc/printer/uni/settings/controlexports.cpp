// The exports of ZEDQ_PRC that the pages call for their hint line and information icons.
#include <windows.h>
#include <prsht.h>

#include "settings/hintline.h"
#include "zedq/export.h"

namespace control_exports {

// Refreshes the page's hint line; the result has no meaning.
ZEDQ_EXPORT LONG WINAPI DispHintControl(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId) {
  return BuildHintTexts(hPage, pPage, lPageId, 1);
}

// Records the places of the page's information icons.
ZEDQ_EXPORT void WINAPI StoreStopIconRectExp(HWND hPage) {
  StoreStopIconRect(hPage, InfoIconTable);
}

// New tooltip windows for the page's information icons, and a new tooltip window of the page's own
// (the caller keeps or destroys it).
ZEDQ_EXPORT HWND WINAPI CreateToolWnd(HWND hPage) {
  CreateInfoIconTips(hPage);
  return CreateTooltipWindow(hPage);
}

// Draws or hides the information icon of the control.
ZEDQ_EXPORT LONG WINAPI ReqDrawStopInfoIconExp(HWND hPage, LONG lControlId, DRAWITEMSTRUCT* pItem) {
  return ReqDrawStopInfoIcon(hPage, lControlId, pItem, InfoIconTable);
}

}  // namespace control_exports
