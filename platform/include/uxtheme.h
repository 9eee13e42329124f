// Visual styles (platform/user): only the tab-page texture of dialogs. Drivers bind
// EnableThemeDialogTexture at run time by name from "uxtheme.dll".
#pragma once

#include "windef.h"
#include "winerror.h"

#define ETDT_DISABLE 0x00000001
#define ETDT_ENABLE 0x00000002
#define ETDT_USETABTEXTURE 0x00000004
#define ETDT_ENABLETAB (ETDT_ENABLE | ETDT_USETABTEXTURE)

// Records the flags on the window (ZPlatThemeDialogTexture reads them back); the window is painted
// as before. E_INVALIDARG for a window that does not exist.
ZPLAT_API HRESULT WINAPI EnableThemeDialogTexture(HWND hwnd, DWORD dwFlags);
// The flags last given for the window, 0 when none.
ZPLAT_API DWORD WINAPI ZPlatThemeDialogTexture(HWND hwnd);
