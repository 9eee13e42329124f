// The overlay form export of ZEDQ_PRC: the printer-interface module calls it by name at the start
// of every document and cancels the job on 0.
#include <windows.h>

#include "overlay/checkformfile.h"
#include "zedq/export.h"

namespace overlay_exports {

ZEDQ_EXPORT BOOL WINAPI CheckFormFile(HANDLE hPrinter, OEMDEV* pOemDev, DEVOPTION* pDevOption) {
  return CheckFormFileImpl(hPrinter, pOemDev, pDevOption);
}

}  // namespace overlay_exports
