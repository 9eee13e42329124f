// ZEDQ_PRC.DLL: the UI procedure module (model data, settings rules, pages, dialogs, device link,
// favourites). The entry point only hands over to the start-up sequence.
#include <windows.h>

#include "startup.h"
#include "zedq/export.h"

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  return ProcessAttachDetach(hInstance, dwReason, lpReserved);
}
