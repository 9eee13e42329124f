// The exports of the Other, Version and Initialize page procedures, which property sheets call by
// name.
#include <windows.h>
#include <zedq/export.h>

#include "pages/initializepage.h"
#include "pages/otherpage.h"
#include "pages/versionpage.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocOtherProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return OtherPageProc(hDlg, uMsg, wParam, lParam);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocVersionProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return VersionPageProc(hDlg, uMsg, wParam, lParam);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocInitializeProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return InitializePageProc(hDlg, uMsg, wParam, lParam);
}
