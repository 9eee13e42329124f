// ZEDQ_DEV.DLL: stand-in for the outside device-information library.
#include <windows.h>

#include "stub_support.h"
#include "zedq/export.h"

namespace {
HINSTANCE gModuleInstance = nullptr;
}

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    gModuleInstance = hInstance;
    zedq_stub::Attach("dev");
  } else if (dwReason == DLL_PROCESS_DETACH) {
    zedq_stub::Detach();
    gModuleInstance = nullptr;
  }
  return TRUE;
}
