// Bit-block transfers, stretches, copies and gradients. Fills become PCL XL rectangles and every
// bitmap goes out as a raster image (pclxl/pxlimage.h); what PCL XL cannot express directly
// (shrinking, masked stretches, gradients) is first rendered by the engine into a temporary bitmap.
// The hooks themselves are declared with the other drawing hooks in pclxl/drawhooks.h.
#pragma once

#include "frame/rndpdev.h"

// The common path of DrvBitBlt and of the copy-protect pattern.
BOOL BitBltRender(RenderPdev* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                  XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                  POINTL* pptlBrush, ROP4 rop4);

// The common image path of the stretch, copy and gradient hooks. `destination` may be inverted;
// it is normalised in place.
BOOL StretchImageRender(RenderPdev* pdev, CLIPOBJ* pco, SURFOBJ* pso, LONG width, LONG height,
                        const POINTL* origin, RECTL* destination, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                        POINTL* pptlHTOrg, ULONG unused, BRUSHOBJ* pbo, ROP4 rop4, int skipClip, int gradient);

// Mirror flags of MirrorBitmap.
#define MIRROR_VERTICAL 1
#define MIRROR_HORIZONTAL 2

// A new bottom-up copy of the bits (|rowDistance| x |height| bytes) mirrored as `flags` ask; null
// for an unknown format, no mirror flag or no memory. Free with GlobalFreeMem.
BYTE* MirrorBitmap(const BYTE* bits, LONG width, LONG height, ULONG format, LONG rowDistance, DWORD flags,
                   DWORD* paddingBits);

// The locked surface of a new top-down bitmap associated with `hdev`; *bitmap receives its handle
// (delete it with EngDeleteSurface even when the result is null).
SURFOBJ* CreateTempSurface(HDEV hdev, HBITMAP* bitmap, LONG width, LONG height, ULONG format, PVOID bits);
DWORD BitmapStride(ULONG format, LONG width);

// 16-, 24- and 32-bit pixels of the region as 8-bit gray at the same positions of `gray`.
// ConvertToGrayBlack turns every level other than 255 into 0. 1, or 0 for an empty region or an
// unsupported format.
int ConvertToGray(RenderPdev* pdev, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin,
                  XLATEOBJ* pxlo, SURFOBJ* gray);
int ConvertToGrayBlack(RenderPdev* pdev, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin,
                       XLATEOBJ* pxlo, SURFOBJ* gray);
