// The Color Adjust dialog's export of ZEDQ_PRC: no page of the sheet opens the dialog, so tools
// open it over a document page by name.
#include <windows.h>
#include <prsht.h>

#include "colour/coladjframe.h"
#include "zedq/export.h"

namespace coladjframe_exports {

// The dialog over the page window with the page's PROPSHEETPAGE: 1 OK, 2 Cancel, -1 not created.
ZEDQ_EXPORT INT_PTR WINAPI OpenColorAdjustTabDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return ::OpenColorAdjustTabDlg(hPageWnd, pPage);
}

}  // namespace coladjframe_exports
