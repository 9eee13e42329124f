// KIO_FAIL.DLL: refuses to attach.
#include <winbase.h>

#include "log.h"

// Attach is logged before it is refused, so the record shows the attempt; other reasons succeed.
extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) KioLog("fail+");
  if (reason == DLL_PROCESS_DETACH) KioLog("fail-");
  return reason != DLL_PROCESS_ATTACH;
}
