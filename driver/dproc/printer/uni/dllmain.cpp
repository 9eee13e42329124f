// ZEDQ_PRC.DLL: the UI procedure module (model data, settings rules, pages, dialogs, device link, favourites).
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
