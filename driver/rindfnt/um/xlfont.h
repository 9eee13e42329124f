// Internals of ZEDQ_FNT shared by its entry point and its font list.
#pragma once

#include <windows.h>

// The module's instance handle, kept at process attach.
HINSTANCE GetFontModuleInstance();

// Frees the font list and the filter list (TermXLFontData, and process detach).
void FreeXLFontState();
