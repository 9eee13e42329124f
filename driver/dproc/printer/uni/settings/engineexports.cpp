// The constraint engine's export: the pages of ZEDQ_PRC call it by name after every change of a
// setting.
#include <windows.h>

#include "settings/engine.h"
#include "zedq/export.h"

namespace engine_exports {

// 199, 100 or 101 in mode 0; 0 in other modes and for a page without a sheet.
ZEDQ_EXPORT LONG WINAPI DoConstraints(LONG nMode, HWND hPage, HWND hTipWnd, WORD wChangedCtrlId,
                                      LONG nDevOptionId, ULONGLONG qwExtra) {
  return DoConstraintsImpl(nMode, hPage, hTipWnd, wChangedCtrlId, nDevOptionId, qwExtra);
}

}  // namespace engine_exports
