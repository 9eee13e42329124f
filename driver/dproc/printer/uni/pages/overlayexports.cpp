// The export of the Overlay page procedure, which the property sheet's page trampolines call.
#include <windows.h>
#include <zedq/export.h>

#include "pages/overlaypage.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocWOProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return OverlayPageProc(hDlg, uMsg, wParam, lParam);
}
