// The dialog launcher under its export name.
#include <windows.h>

#include "framework/controlhelpers.h"
#include "framework/dialoglaunch.h"
#include "zedq/export.h"

namespace prc_exports {

ZEDQ_EXPORT INT_PTR WINAPI MyDialogBox(HINSTANCE hModule, HWND hParent, int nTemplateId, DLGPROC pfnProc,
                                       LPARAM lContext) {
  return ::MyDialogBox(hModule, hParent, nTemplateId, pfnProc, lContext);
}

// This driver has no fax cover sheet: the popup opens nothing and reports that no dialog ran.
ZEDQ_EXPORT INT_PTR WINAPI FaxCoverSheet_PopupDialog(HWND, LPARAM) {
  return -1;
}

}  // namespace prc_exports

// The page procedures of pages this model does not have: every message is left unhandled.
namespace prc_exports {

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocCoverPageProc_T2(HWND h, UINT m, WPARAM w, LPARAM l) {
  return NullPageProc(h, m, w, l);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocCoverPageProc_T3(HWND h, UINT m, WPARAM w, LPARAM l) {
  return NullPageProc(h, m, w, l);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocFaxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return NullPageProc(h, m, w, l);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocFinishingProc_T1(HWND h, UINT m, WPARAM w, LPARAM l) {
  return NullPageProc(h, m, w, l);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocQualityMonoProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return NullPageProc(h, m, w, l);
}
ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocQualityPrnMonoProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return NullPageProc(h, m, w, l);
}

}  // namespace prc_exports
