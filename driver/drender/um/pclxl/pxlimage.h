// Raster image emission: every bitmap that reaches the page as a PCL XL image goes through
// ImageEmit, which clips the source region to the bitmap, chooses colour space, palette and depth,
// converts rows into a form PCL XL accepts, codes them row by row (or hands high-colour images to
// the JPEG encoder module) and writes BeginImage, ReadImage blocks and EndImage.
#pragma once

#include "frame/rndpdev.h"
#include "jpeg_params.h"

// Row translation flags (GetRowTranslation).
#define ROWX_SHIFT 0x1      // the region starts inside a byte: rows are shifted left
#define ROWX_TRANSLATE 0x2  // each pixel goes through the colour translation object
#define ROWX_SWAP 0x4       // the three colour bytes of each pixel are reversed
#define ROWX_DROP4TH 0x8    // 32-bit pixels lose their fourth byte without translation

// Sends `size` pixels of `pso` from `origin` (null: 0, 0) into `destination` (device coordinates
// of the page, well ordered). `bitBlt` is 1 for bit-block transfers, `dropFourth` 1 for gradient
// bitmaps. 1 on success (also for an empty region); 0 for an unknown format or missing buffers.
int ImageEmit(RenderPdev* pdev, CLIPOBJ* pco, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin,
              const RECTL* destination, XLATEOBJ* pxlo, int bitBlt, int dropFourth);

// Writes the region as one JPEG-coded image. 1 when written; 0 when nothing was written (module or
// entry point missing, buffers unavailable, the encoder failed).
int JpegImageEmit(RenderPdev* pdev, SURFOBJ* pso, const POINTL* origin, LONG width, LONG height,
                  DWORD bitsPerPixel, DWORD depthCode, BYTE indexed, const RECTL* destination, DWORD rowFlags,
                  BYTE quality, BYTE sampling, CLIPOBJ* pco);

// Bits per pixel of an engine bitmap format (1, 4, 8, 16, 24, 32); 0 for any other format.
DWORD BitmapFormatBits(ULONG format);
// Clips a region of width x height at origin (null: 0,0) to a bitmap of cx x cy: width and height
// shrink to what lies inside, *at is the clipped region's start. False when nothing is left.
bool ClipRegionToBitmap(const POINTL* origin, LONG cx, LONG cy, LONG* width, LONG* height, POINTL* at);
DWORD GetRowTranslation(XLATEOBJ* pxlo, DWORD bitsPerPixel, int dropFourth);
void ShiftRowBits(const BYTE* src, BYTE* dst, DWORD bitCount, DWORD shift);
void TranslateRowTo24(const BYTE* src, BYTE* dst, XLATEOBJ* pxlo, DWORD rowFlags, DWORD bitsPerPixel,
                      DWORD pixels);
int JpegSourceHasMarks(RenderPdev* pdev, const JpegEncodeParams* params, DWORD bitsPerPixel);

