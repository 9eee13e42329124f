// The Layout page procedure as ZEDQ_PRC exports it to the sheet host's page trampolines.
#include <windows.h>

#include "pages/layoutpage.h"
#include "zedq/export.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocPaper2Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return LayoutPageProc(hDlg, uMsg, wParam, lParam);
}
