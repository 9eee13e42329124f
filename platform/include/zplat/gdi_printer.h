// Printer DCs for the print host: a DC that reports a printer's device capabilities and hands
// ExtEscape calls to the host, which passes them on to the driver's DrvEscape. Internal to the
// platform; driver code never calls these.
#pragma once

#include "../wingdi.h"

// The host's escape handler: ExtEscape's arguments and its result.
typedef INT (*ZPLAT_GDI_ESCAPE)(void* context, INT iEscape, INT cjInput, const void* lpInData, INT cjOutput,
                                void* lpOutData);

// Drawing on a printer DC is handed to the print host, which passes it to the driver through the
// graphics engine. Coordinates are device pixels (y down) after the DC's mapping; colours are
// plain RGB. The clip is the DC's clip region in device pixels (count 0: none).
typedef struct _ZPLAT_PRINTER_POINT {
  double x, y;
} ZPLAT_PRINTER_POINT;
typedef struct _ZPLAT_PRINTER_FIGURE {
  const ZPLAT_PRINTER_POINT* points;
  UINT count;
  BOOL closed;
} ZPLAT_PRINTER_FIGURE;
typedef struct _ZPLAT_PRINTER_CLIP {
  const RECT* rects;
  UINT count;
} ZPLAT_PRINTER_CLIP;
typedef struct _ZPLAT_PRINTER_PEN {
  UINT style;      // PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT
  double width;    // device pixels; up to 1 a cosmetic pen unless geometric
  BOOL geometric;  // an ExtCreatePen geometric pen
  DWORD endCap;    // PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT
  DWORD join;      // PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER
  COLORREF color;
} ZPLAT_PRINTER_PEN;
typedef struct _ZPLAT_PRINTER_BRUSH {
  UINT style;  // BS_SOLID or BS_HATCHED
  LONG hatch;  // HS_* of a hatched brush
  COLORREF color;
  COLORREF background;  // a hatched brush's gaps when the background mode is OPAQUE
  BOOL opaque;
} ZPLAT_PRINTER_BRUSH;
typedef struct _ZPLAT_PRINTER_TEXT {
  const WCHAR* text;  // characters, or glyph indices with glyphIndex
  UINT count;
  BOOL glyphIndex;
  const WCHAR* face;  // the face the DC's font was realised with
  LONG emPixels;      // the em height in device pixels
  LONG angle;         // the baseline's angle in tenths of a degree, counter-clockwise
  BOOL bold, italic;
  LONG x, y;  // where the first character's baseline starts
  COLORREF color;
  BOOL opaque;  // the text's background box is painted in the background colour first
  COLORREF background;
} ZPLAT_PRINTER_TEXT;
// Fills the figures (each closed) with the brush; fillMode ALTERNATE or WINDING; rop2 R2_*.
typedef BOOL (*ZPLAT_PRINTER_FILL)(void* context, const ZPLAT_PRINTER_FIGURE* figures, UINT count,
                                   const ZPLAT_PRINTER_BRUSH* brush, INT fillMode, INT rop2,
                                   const ZPLAT_PRINTER_CLIP* clip);
// Strokes the figures with the pen.
typedef BOOL (*ZPLAT_PRINTER_STROKE)(void* context, const ZPLAT_PRINTER_FIGURE* figures, UINT count,
                                     const ZPLAT_PRINTER_PEN* pen, INT rop2, const ZPLAT_PRINTER_CLIP* clip);
// Draws a line of text.
typedef BOOL (*ZPLAT_PRINTER_TEXTOUT)(void* context, const ZPLAT_PRINTER_TEXT* text,
                                      const ZPLAT_PRINTER_CLIP* clip);
typedef struct _ZPLAT_PRINTER_DRAWING {
  void* context;
  ZPLAT_PRINTER_FILL fill;
  ZPLAT_PRINTER_STROKE stroke;
  ZPLAT_PRINTER_TEXTOUT text;
} ZPLAT_PRINTER_DRAWING;

typedef struct _ZPLAT_PRINTER_DC_INFO {
  LONG width, height;                  // printable area in device pixels (HORZRES, VERTRES)
  LONG dpiX, dpiY;                     // LOGPIXELSX, LOGPIXELSY
  LONG physicalWidth, physicalHeight;  // whole paper in device pixels (PHYSICALWIDTH, PHYSICALHEIGHT)
  LONG offsetX, offsetY;               // PHYSICALOFFSETX, PHYSICALOFFSETY
  LONG bitsPerPixel;                   // BITSPIXEL (1 or 24 for the driver's surfaces)
  BOOL keepPixels;  // draw into a 32-bit buffer of width x height (large at printer resolutions)
  ZPLAT_GDI_ESCAPE escape;  // may be NULL: the DC then implements no escape
  void* context;
  // May be NULL. Given, lines, shapes, paths and text drawn on the DC go to it (not into pixels).
  const ZPLAT_PRINTER_DRAWING* drawing;
} ZPLAT_PRINTER_DC_INFO;

// A printer DC (GetObjectType OBJ_DC, TECHNOLOGY DT_RASPRINTER); DeleteDC frees it. Without
// keepPixels or a drawing handler drawing calls succeed and leave no trace. NULL for a missing or
// impossible description.
ZPLAT_API HDC ZPlatGdiCreatePrinterDC(const ZPLAT_PRINTER_DC_INFO* info);
// ResetDC of a printer DC: the capabilities of the new device mode; the handle and its state stay.
ZPLAT_API BOOL ZPlatGdiResetPrinterDC(HDC hdc, const ZPLAT_PRINTER_DC_INFO* info);
