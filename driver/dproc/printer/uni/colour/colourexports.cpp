// The colour settings' export of ZEDQ_PRC: whether the colour-profile download tool is installed.
#include <windows.h>

#include "colour/dlmanager.h"
#include "zedq/export.h"

namespace colour_exports {

// TRUE when the download tool's file exists at its registered path.
ZEDQ_EXPORT BOOL WINAPI IsInstalledDLManager() {
  return ::IsInstalledDLManager();
}

}  // namespace colour_exports
