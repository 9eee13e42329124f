// KIO_LEAF.DLL: records its attach and detach.
#include <winbase.h>

#include "log.h"

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) KioLog("leaf+");
  // A non-null reserved argument: the process is ending.
  if (reason == DLL_PROCESS_DETACH) KioLog(reserved ? "leaf-exit" : "leaf-");
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) int LeafValue() {
  return 42;
}
