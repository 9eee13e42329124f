// What the window system (platform/user) needs from GDI to give windows real pixels. Internal to the
// platform; driver code never calls these.
//
// A window's pixels live in a surface: a 32-bit top-down pixel buffer (0x00RRGGBB per pixel) owned
// by a surface DC. GetDC, GetWindowDC and BeginPaint hand out such DCs; between two hand-outs
// ZPlatGdiResetSurfaceDC puts the DC back to its default attributes, keeping the pixels.
#pragma once

#include "../wingdi.h"

// A display DC (GetObjectType gives OBJ_DC) drawing into its own width x height 32-bit buffer,
// filled with white. NULL for a size below 1 or too large.
ZPLAT_API HDC ZPlatGdiCreateSurfaceDC(LONG width, LONG height);

// Frees the DC and its buffer. FALSE for a handle that is not a surface DC.
ZPLAT_API BOOL ZPlatGdiReleaseSurfaceDC(HDC hdc);

// Changes the buffer's size, keeping the overlapping top-left pixels; new pixels are white.
ZPLAT_API BOOL ZPlatGdiResizeSurfaceDC(HDC hdc, LONG width, LONG height);

// Back to the default attributes (stock objects, colours, modes, mapping, no clip, no saved states,
// device origin 0,0 and the whole buffer visible). The pixels stay.
ZPLAT_API BOOL ZPlatGdiResetSurfaceDC(HDC hdc);

// Where logical point (0,0) of MM_TEXT lands in the buffer, and the part of the buffer the DC may
// touch (a child window's client area inside its top-level window's buffer). visible may be NULL
// for the whole buffer; it is given in buffer coordinates.
ZPLAT_API BOOL ZPlatGdiSetSurfaceOrigin(HDC hdc, LONG x, LONG y, const RECT* visible);
// Takes a part of the visible area away (a sibling window above a window that clips its siblings,
// a child of a window that clips its children), in buffer coordinates, until the next
// ZPlatGdiSetSurfaceOrigin.
ZPLAT_API BOOL ZPlatGdiHideSurfaceRect(HDC hdc, const RECT* covered);

// The buffer itself: pixels, size and bytes per row. NULL for a DC that is not a surface DC.
ZPLAT_API void* ZPlatGdiGetSurfaceBits(HDC hdc, LONG* width, LONG* height, LONG* stride);

// The colour of a system colour index (COLOR_WINDOW ...), the one FillRect uses for a brush given as
// index + 1. GetSysColor answers with it. 0 for an unknown index.
ZPLAT_API COLORREF ZPlatGdiSysColor(INT index);

// An icon or cursor from a monochrome AND mask and an optional colour bitmap (both copied; the
// caller keeps its bitmaps). Without a colour bitmap the mask is twice as high: AND mask on top,
// XOR mask below. A 32-bit colour bitmap with alpha values is drawn blended. DrawIconEx draws it.
// The window system's LoadIconW, LoadImageW and CreateIconIndirect make their icons with this, and
// its DestroyIcon and DestroyCursor free them with ZPlatGdiDestroyIcon.
ZPLAT_API HICON ZPlatGdiCreateIcon(HBITMAP hbmMask, HBITMAP hbmColor, BOOL fIcon, DWORD xHotspot, DWORD yHotspot);

// Frees an icon made by ZPlatGdiCreateIcon. FALSE for an invalid handle.
ZPLAT_API BOOL ZPlatGdiDestroyIcon(HICON hIcon);

// Copies of an icon's bitmaps and its hot spot, as GetIconInfo gives them (the caller deletes the
// bitmaps; hbmColor is NULL for a monochrome icon). FALSE for an invalid handle.
ZPLAT_API BOOL ZPlatGdiGetIconBitmaps(HICON hIcon, HBITMAP* hbmMask, HBITMAP* hbmColor, BOOL* fIcon,
                                      DWORD* xHotspot, DWORD* yHotspot);

// The icon's size in pixels; FALSE for an invalid handle.
ZPLAT_API BOOL ZPlatGdiGetIconSize(HICON hIcon, LONG* width, LONG* height);
