// KIO_NEST.DLL: loads KIO_LEAF.DLL from its own folder while it attaches (the way the driver's
// modules find each other: their own path with the file name replaced) and frees it on detach.
#include <winbase.h>

#include "log.h"

namespace {
HMODULE gLeaf = nullptr;
}

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason,
                                                                      LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    KioLog("nest+");
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return FALSE;
    while (length > 0 && path[length - 1] != u'\\') --length;
    const char16_t leaf[] = u"KIO_LEAF.DLL";
    for (size_t i = 0; i < sizeof(leaf) / sizeof(leaf[0]); ++i) path[length + i] = leaf[i];
    gLeaf = LoadLibraryW(path);
    return gLeaf != nullptr;
  }
  if (reason == DLL_PROCESS_DETACH) {
    KioLog("nest-");
    if (gLeaf) FreeLibrary(gLeaf);
    gLeaf = nullptr;
  }
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) HMODULE NestLeaf() {
  return gLeaf;
}
