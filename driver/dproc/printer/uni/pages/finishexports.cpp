// The exports of the Finish and Cover Page page procedures, which the property sheet's page
// trampolines call.
#include <windows.h>
#include <zedq/export.h>

#include "pages/coverpage.h"
#include "pages/finishpage.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocFinishingProc_T2(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return FinishPageProc(hDlg, uMsg, wParam, lParam);
}

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocCoverPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return CoverPageProc(hDlg, uMsg, wParam, lParam);
}
