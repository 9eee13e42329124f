// The drawing hooks. Lines, paths and area fills are drawn in PCL XL in drawhooks.cpp; the
// bit-block, stretch, copy and gradient hooks in bitblt.cpp.
#pragma once

#include "frame/rndpdev.h"

BOOL APIENTRY DrvBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                        BRUSHOBJ*, POINTL*, ROP4);
BOOL APIENTRY DrvStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                            RECTL*, RECTL*, POINTL*, ULONG);
BOOL APIENTRY DrvCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
BOOL APIENTRY DrvGradientFill(SURFOBJ*, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL*, POINTL*,
                              ULONG);
BOOL APIENTRY DrvStretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                               RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*, ROP4);
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);
BOOL APIENTRY DrvPaint(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX);
BOOL APIENTRY DrvFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                   POINTL*, MIX, FLONG);
BOOL APIENTRY DrvLineTo(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX);
BOOL APIENTRY DrvStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);

// Brings the printer's clip in line with the engine's clip object. 1; 0 when a complex clip's shape
// could not be sent: the printer then clips to the clip's bounding rectangle, and a caller that can
// leaves the drawing to the engine, which keeps to the shape.
int ApplyClip(RenderPdev* pdev, CLIPOBJ* pco, void* unused);

// Whether the memory page holding an address may be written (read): committed, not a guard page,
// with a writable (readable) protection. A snapshot of the moment; it proves nothing about later.
int IsWritableAddress(const void* address, DWORD unused);
int IsReadableAddress(const void* address, DWORD unused);
