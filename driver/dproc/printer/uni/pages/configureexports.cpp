// The export of the Configure page procedure, which the printer sheet's page trampoline calls.
#include <windows.h>
#include <zedq/export.h>

#include "pages/configurepage.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_PrnDeviceOptionProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ConfigurePageProc(hDlg, uMsg, wParam, lParam);
}
