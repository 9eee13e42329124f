// ZEDQ_FNT.DLL: the PCL XL font resources and the printer-font list.
#include <windows.h>

#include "xlfont.h"
#include "zedq/export.h"

namespace {
HINSTANCE gModuleInstance = nullptr;
}

HINSTANCE GetFontModuleInstance() {
  return gModuleInstance;
}

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    gModuleInstance = hInstance;
  } else if (dwReason == DLL_PROCESS_DETACH) {
    // Lists a caller left behind go with the module.
    FreeXLFontState();
    gModuleInstance = nullptr;
  }
  return TRUE;
}
