// GDI helpers for tests and tools: pictures out of DCs and bitmaps, and the font mapper's
// face-name table and its answers. Internal to the platform; driver code never calls these.
#pragma once

#include "../wingdi.h"

// Writes the pixels of a DC (its selected bitmap or its surface) or of a bitmap to an RGB PNG file.
// FALSE for an invalid handle or a file that cannot be written.
ZPLAT_API BOOL ZPlatGdiWritePng(HGDIOBJ dcOrBitmap, const char* path);

// The colour of one pixel of a DC's selected bitmap or surface, or of a bitmap, in device
// coordinates (no mapping, no clipping). CLR_INVALID outside or for an invalid handle.
ZPLAT_API COLORREF ZPlatGdiReadPixel(HGDIOBJ dcOrBitmap, LONG x, LONG y);

// ---- The face-name table ----
// Windows face names map to installed font files. The built-in rows:
//   Arial, MS Shell Dlg, MS Shell Dlg 2, MS Sans Serif, Tahoma  -> Liberation Sans
//   Times New Roman                                          -> Liberation Serif
//   Courier New, Courier                                     -> Liberation Mono
//   MS Gothic (and its Japanese name)                        -> IPA Gothic (ipag.ttf)
//   MS PGothic, MS UI Gothic (and the Japanese name)         -> IPA PGothic (ipagp.ttf)
//   MS Mincho (and its Japanese name)                        -> IPA Mincho (ipam.ttf)
//   MS PMincho (and its Japanese name)                       -> IPA PMincho (ipamp.ttf)
// A face not in the table falls back to a default face: "MS Gothic" for SHIFTJIS_CHARSET,
// "Courier New" for fixed pitch or FF_MODERN, "Times New Roman" for FF_ROMAN, else "Arial".
// Bold and italic pick the family's bold and italic files where there are some.

// Adds a row (or replaces the row of the same face name): faceName as applications ask for it,
// regularPath the font file, boldPath/italicPath/boldItalicPath optional (NULL: the regular file),
// charSet the character set it covers besides ANSI_CHARSET (ANSI_CHARSET for none), pitchAndFamily
// as in LOGFONTW. FALSE if the regular file cannot be opened as a font.
ZPLAT_API BOOL ZPlatGdiAddFaceMapping(LPCWSTR faceName, const char* regularPath, const char* boldPath,
                                      const char* italicPath, const char* boldItalicPath, BYTE charSet,
                                      BYTE pitchAndFamily);

// Removes a row that a test added (built-in rows stay). FALSE if there is no such added row.
ZPLAT_API BOOL ZPlatGdiRemoveFaceMapping(LPCWSTR faceName);

// What the font mapper did for a font: the face asked for, the face really used, the file, and
// whether it fell back because the face asked for is not in the table.
typedef struct _ZPLAT_FONT_MATCH {
  WCHAR requestedFace[LF_FACESIZE];
  WCHAR usedFace[LF_FACESIZE];
  char filePath[MAX_PATH];
  BOOL fellBack;
} ZPLAT_FONT_MATCH;

// For the font selected into a DC. FALSE for an invalid DC.
ZPLAT_API BOOL ZPlatGdiGetFontMatch(HDC hdc, ZPLAT_FONT_MATCH* match);

// Forgets the glyph bitmaps kept from earlier text, so that the next text is rendered afresh
// (tests compare text drawn from kept glyphs with text rendered anew).
ZPLAT_API void ZPlatGdiForgetRenderedGlyphs(void);
