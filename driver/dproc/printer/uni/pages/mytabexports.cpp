// The exports of the My Tab page, its child window and its waiting dialog.
#include <windows.h>
#include <zedq/export.h>

#include "pages/mytabpage.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocMyTabProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return MyTabPageProc(hDlg, uMsg, wParam, lParam);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocMyTabChildProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return MyTabChildProc(hDlg, uMsg, wParam, lParam);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocMyTabWaitingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return MyTabWaitingProc(hDlg, uMsg, wParam, lParam);
}
