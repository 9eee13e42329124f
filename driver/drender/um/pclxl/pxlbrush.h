// Brushes, pens and colour translation: engine brushes realised into RealizedBrush records and
// set as PCL XL brush and pen sources.
#pragma once

#include "pclxl/pxlstate.h"

#pragma pack(push, 1)
struct RealizedBrush {
  DWORD valid;          // 0: 1
  SHORT patternId;      // 4
  SHORT kind;           // 6: 1 solid dark, 11 solid light, 21 hatch, 22 pattern bitmap, -1 null
  WORD hatchIndex;      // 8: 1..6 for hatches
  WORD reserved10;      // 10
  DWORD color1;         // 12
  DWORD color2;         // 16
  DWORD colorCount;     // 20
  DWORD colorOffset;    // 24: byte offset of the colour table in the record
  DWORD width;          // 28
  DWORD height;         // 32
  DWORD format;         // 36: 1, 2, 3 (1, 4, 8 bits indexed) or 5 (24 bits blue, green, red)
  DWORD rowOrder;       // 40: bit 0 top row first
  BYTE reserved44[12];  // 44
  // pixel rows, then the colour table
};
static_assert(sizeof(RealizedBrush) == 56);
static_assert(offsetof(RealizedBrush, color1) == 12 && offsetof(RealizedBrush, colorOffset) == 24 &&
              offsetof(RealizedBrush, format) == 36 && offsetof(RealizedBrush, rowOrder) == 40);
#pragma pack(pop)

#define BRUSH_SOLID_DARK 1
#define BRUSH_SOLID_LIGHT 11
#define BRUSH_HATCH 21
#define BRUSH_PATTERN 22

// Brush description handed to FillRealizedBrush.
struct BrushDescription {
  DWORD kind;  // 0 solid, 1 null, 2 hatch, 3 pattern
  DWORD hatchStyle;
  DWORD color1, color2;
  SHORT patternId;
};

struct PenDescription {
  SHORT style;  // 1 solid, 7 dashed
  LONG width;
  LONG dash[20];
  LONG dashCount;
};

extern const BYTE HatchCells[6][8];

BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                              XLATEOBJ* pxlo, ULONG iHatch);
int FillRealizedBrush(RenderPdev* pdev, const BrushDescription* desc, RealizedBrush* rb);
LONG GetBrushKind(BRUSHOBJ* pbo);
int IsBrushDrawable(RenderPdev* pdev, BRUSHOBJ* pbo);
int BrushSourceSet(RenderPdev* pdev, BRUSHOBJ* pbo, DWORD unused, DWORD flags);
// The brush of a watermark drawn behind the page content: a 16 x 16 pattern of the watermark colour
// (solid, or a checkerboard with white) painted transparently.
int BackgroundWatermarkBrush(RenderPdev* pdev);
int PenSourceSet(RenderPdev* pdev, LINEATTRS* la, BRUSHOBJ* pbo, XFORMOBJ* pxo, DWORD flags);
int BuildPenDescription(RenderPdev* pdev, LINEATTRS* la, XFORMOBJ* pxo, PenDescription* pen);
