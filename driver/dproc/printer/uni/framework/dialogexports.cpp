// The dialog launcher under its export name.
#include <windows.h>

#include "framework/dialoglaunch.h"
#include "zedq/export.h"

namespace prc_exports {

ZEDQ_EXPORT INT_PTR WINAPI MyDialogBox(HINSTANCE hModule, HWND hParent, int nTemplateId, DLGPROC pfnProc,
                                       LPARAM lContext) {
  return ::MyDialogBox(hModule, hParent, nTemplateId, pfnProc, lContext);
}

}  // namespace prc_exports
