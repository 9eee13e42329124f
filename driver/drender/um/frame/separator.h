// The separator page: a sheet the driver draws itself in front of a job or a copy, or behind a copy,
// whose text is sent as filled PCL XL paths made from the glyph outlines of the system's fonts, so
// that it needs no printer font.
#pragma once

#include <wingdi.h>

#include "frame/rndpdev.h"

// The labels, faces and sizes come from the model strings (GetSeparatorPageText).
// Prints one separator page; always 1 (a page whose text could not be drawn keeps its frame).
BOOL PrintSeparatorPage(RenderPdev* pdev, WORD copies, BOOL closing, BOOL lastCopy);
// The user name the page shows: the calling thread's account (at most capacity - 1 characters).
void SeparatorUserName(RenderPdev* pdev, WCHAR* out, DWORD capacity);
// The text area in dots, for a portrait sheet, centred on it.
void GetSeparatorPageArea(RenderPdev* pdev, LONG* x, LONG* y, LONG* width, LONG* height);
BOOL BuildSeparatorPage(RenderPdev* pdev, LONG left, LONG top, LONG width, LONG height, BOOL closing);

// Text as glyph outlines at a pen position (x, y) in dots.
BOOL DrawOutlinedString(RenderPdev* pdev, HDC screen, const WCHAR* text, LONG length, LONG fontHeight,
                        LONG angle, LONG x, LONG y);
BOOL DrawOutlinedText(RenderPdev* pdev, HDC screen, const WCHAR* text, LONG fontHeight, LONG x, LONG y);
BOOL GetStringWidth(HDC screen, const WCHAR* text, LONG* width);
BOOL DrawGlyphOutline(RenderPdev* pdev, HDC screen, WCHAR ch, LONG fontHeight, LONG x, LONG y);
// The native outline (polygon headers with line and quadratic spline records) as PCL XL paths.
BOOL EmitGlyphPath(RenderPdev* pdev, const BYTE* outline, DWORD size, LONG fontHeight, LONG x, LONG y);
