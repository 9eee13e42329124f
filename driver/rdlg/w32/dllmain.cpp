// ZEDQ_DLG.DLL: the dialog templates.
#include <windows.h>

#include "zedq/export.h"

namespace {
HINSTANCE gModuleInstance = nullptr;
}

// The module's entry point, exported under this name too: keeps the instance handle at the process
// attach; TRUE for every reason.
ZEDQ_EXPORT BOOL WINAPI DllInitialize(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  (void)lpReserved;
  if (dwReason == DLL_PROCESS_ATTACH) gModuleInstance = hInstance;
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  return DllInitialize(hInstance, dwReason, lpReserved);
}
