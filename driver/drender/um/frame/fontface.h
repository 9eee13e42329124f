// Finding a font of a face on a screen context, for the text the driver draws itself (separator
// pages, the copy-protect pattern).
#pragma once

#include <windows.h>
#include <wingdi.h>

// TRUE when the context knows a font of that face (a TrueType one first): its logical font, with
// width and weight 0 and the italic flag asked for.
BOOL FindFontByFace(HDC dc, const WCHAR* face, BOOL italic, LOGFONTW* out);
