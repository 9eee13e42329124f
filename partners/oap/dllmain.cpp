// ZEDQ_OAP.DLL: stand-in for the outside device web-service client.
#include <windows.h>

#include "zedq/export.h"

namespace {
HINSTANCE gModuleInstance = nullptr;
}

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    gModuleInstance = hInstance;
  } else if (dwReason == DLL_PROCESS_DETACH) {
    gModuleInstance = nullptr;
  }
  return TRUE;
}
