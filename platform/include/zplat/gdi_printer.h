// Printer DCs for the print host: a DC that reports a printer's device capabilities and hands
// ExtEscape calls to the host, which passes them on to the driver's DrvEscape. Internal to the
// platform; driver code never calls these.
#pragma once

#include "../wingdi.h"

// The host's escape handler: ExtEscape's arguments and its result.
typedef INT (*ZPLAT_GDI_ESCAPE)(void* context, INT iEscape, INT cjInput, const void* lpInData, INT cjOutput,
                                void* lpOutData);

typedef struct _ZPLAT_PRINTER_DC_INFO {
  LONG width, height;                  // printable area in device pixels (HORZRES, VERTRES)
  LONG dpiX, dpiY;                     // LOGPIXELSX, LOGPIXELSY
  LONG physicalWidth, physicalHeight;  // whole paper in device pixels (PHYSICALWIDTH, PHYSICALHEIGHT)
  LONG offsetX, offsetY;               // PHYSICALOFFSETX, PHYSICALOFFSETY
  LONG bitsPerPixel;                   // BITSPIXEL (1 or 24 for the driver's surfaces)
  BOOL keepPixels;  // draw into a 32-bit buffer of width x height (large at printer resolutions)
  ZPLAT_GDI_ESCAPE escape;  // may be NULL: the DC then implements no escape
  void* context;
} ZPLAT_PRINTER_DC_INFO;

// A printer DC (GetObjectType OBJ_DC, TECHNOLOGY DT_RASPRINTER); DeleteDC frees it. Without
// keepPixels drawing calls succeed and leave no trace. NULL for a missing or impossible description.
ZPLAT_API HDC ZPlatGdiCreatePrinterDC(const ZPLAT_PRINTER_DC_INFO* info);
