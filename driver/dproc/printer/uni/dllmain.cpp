// ZEDQ_PRC.DLL: the UI procedure module (model data, settings rules, pages, dialogs, device link,
// favourites). The entry point sets the preview pane's header/footer program loader and hands over
// to the start-up sequence.
#include <windows.h>

#include "overlay/devoverlay.h"
#include "preview/previewpane.h"
#include "startup.h"
#include "zedq/export.h"

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  // The pages' preview pane loads the device's header/footer programs through the overlay code.
  if (dwReason == DLL_PROCESS_ATTACH) SetHeaderFooterProgramLoader(LoadDeviceHeaderFooterPrograms);
  return ProcessAttachDetach(hInstance, dwReason, lpReserved);
}
