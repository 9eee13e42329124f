// The export of the Quality page procedure, which the property sheet's page trampolines call.
#include <windows.h>
#include <zedq/export.h>

#include "pages/qualitypage.h"

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocQualityProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return QualityPageProc(hDlg, uMsg, wParam, lParam);
}
