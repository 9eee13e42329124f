// The Color Adjust dialog's export of ZEDQ_PRC: no page of the sheet opens the dialog, so tools
// open it over a document page by name.
#include <windows.h>
#include <prsht.h>

#include "colour/coloradjust.h"
#include "zedq/export.h"

namespace coloradjust_exports {

// The dialog over the page window with the page's PROPSHEETPAGE: 1 OK, 2 Cancel, -1 not created.
ZEDQ_EXPORT INT_PTR WINAPI OpenColorAdjustDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return ::OpenColorAdjustDlg(hPageWnd, pPage);
}

}  // namespace coloradjust_exports
