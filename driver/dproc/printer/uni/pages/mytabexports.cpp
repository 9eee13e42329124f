// The exports of the My Tab page, its child window and its waiting dialog.
#include <windows.h>
#include <zedq/export.h>

#include "pages/mytabpage.h"
#include "pages/pageadapters.h"

// The stand-alone document pages offer the My Tab context menu through the page adapters.
[[maybe_unused]] static const bool g_bMyTabMenuRegistered =
    (RegisterMyTabContextMenu(&TrackMyTabContextMenu), true);

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocMyTabProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return MyTabPageProc(hDlg, uMsg, wParam, lParam);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocMyTabChildProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return MyTabChildProc(hDlg, uMsg, wParam, lParam);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocMyTabWaitingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return MyTabWaitingProc(hDlg, uMsg, wParam, lParam);
}
