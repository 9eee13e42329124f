// The export of the printer sheet's Settings page procedure, which the sheet's page trampoline calls.
#include <windows.h>
#include <zedq/export.h>

#include "pages/settingspage.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_PrnSettingsProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return SettingsPageProc(hDlg, uMsg, wParam, lParam);
}
