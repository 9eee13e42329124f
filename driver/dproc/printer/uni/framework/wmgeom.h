// Watermark geometry shared by ZEDQ_PRC, ZEDQ_UIC and ZEDQ_RND: the constant sine and cosine
// tables, the fixed-point point rotation, the half extents of a framed watermark, the fit tests
// that the watermark settings run while they look for a printable font size, and the completion
// of a stored face name into a LOGFONTW. Include as "framework/wmgeom.h"; link zedq_wmgeom.
#pragma once

#include <windows.h>

#include <cstdint>

// Whole-degree tables scaled by 1,000,000: entry j is the value at (j - 180) degrees, so an angle
// a is found at (a + 180) mod 360.
extern const int32_t CosTable1e6[360];
extern const int32_t SinTable1e6[360];

// Tenth-degree tables scaled by 1000: entry i is the value at (i / 10 + 0.5) degrees.
extern const int16_t SinTable1000[3601];
extern const int16_t CosTable1000[3601];

// 1000 x sine and cosine of an angle in tenths of a degree, read from the tenth-degree tables; an
// angle above 3600 is taken modulo 3600 (3600 itself stays 3600).
int GetSin1000(WORD tenths);
int GetCos1000(WORD tenths);

// Rotates (x, y) about (cx, cy) by a whole-degree angle with the whole-degree tables (on a page,
// y down, a positive angle turns counter-clockwise). No floating point.
void RotatePoint(LONG cx, LONG cy, LONG angle, LONG x, LONG y, LONG* outX, LONG* outY);

// trunc((extent +/- h) x 0.75), h = 0 with noHalf, else lineWidth / 2; + with add, else -.
LONG ScaleHalfExtent(LONG extent, LONG lineWidth, BOOL noHalf, BOOL add);

// The full width (A + B + C) of one character in the font selected into the DC. FALSE when the
// font cannot measure it or width is NULL.
BOOL GetCharFullWidth(HDC dc, WCHAR ch, LONG* width);

// TRUE when every character of text (up to length or its terminating zero) can be measured;
// totalWidth, when given, receives the sum of their full widths. FALSE for a NULL text.
BOOL MeasureTextChars(HDC dc, const WCHAR* text, int length, LONG* totalWidth);

// Rotates the anchor (x, y) about (cx, cy) by the angle, then measures the whole text.
BOOL MeasureRotatedText(HDC dc, const WCHAR* text, int reserved, LONG x, LONG y, LONG angle, LONG cx, LONG cy,
                        LONG extra);

// Whether a watermark centred on (x, y) can be printed in the font selected into the DC: TRUE
// exactly when every character of the text can be measured.
BOOL CheckWatermarkFit(HDC dc, LONG x, LONG y, const TEXTMETRICW* tm, LONG textWidth, BOOL frame,
                       int reserved, const WCHAR* text, int style, LONG angle, int frameKind);

// The same for a watermark repeated over an area: the test at each centre of the grid of copies
// (the rotated box of one copy plus a sixth of an inch on each side, shifted by the position
// percentages). FALSE for a NULL metrics record or a resolution that is not positive.
BOOL CheckWatermarkFitRepeated(HDC dc, int dpiX, int dpiY, const TEXTMETRICW* tm, LONG textWidth, BOOL frame,
                               int reserved, const WCHAR* text, int style, LONG angle, int frameKind,
                               LONG lineWidth, LONG xPercent, LONG yPercent, LONG areaWidth, LONG areaHeight);

// What FindFontEnumProc searches for and finds.
struct FontFaceSearch {
  LOGFONTW lf;  // in: face name and italic byte; out: the font found
  BOOL found;
  BOOL matchItalic;  // the italic byte must match while set
};

// The EnumFontFamiliesExW callback of FindFontByFace: 0 (stop) at a TrueType font of exactly the
// face (and the italic byte while matchItalic is set), copied into the search; 1 otherwise.
int CALLBACK FindFontEnumProc(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, LPARAM search);

// Completes a face name into a LOGFONTW of a TrueType font of that face on the DC, preferring the
// given italic byte: TRUE with the font (italic byte set to the flag, width and weight 0), FALSE
// and out unchanged when the face has no TrueType font.
BOOL FindFontByFace(HDC dc, LPARAM ignored, const WCHAR* face, BYTE italic, LOGFONTW* out);
