// A stand-in ZEDQ_DLG: the templates of dlg.rc, nothing else.
#include <windows.h>

#include "zedq/export.h"

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
