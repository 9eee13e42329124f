// Graphics-state operators of the PCL XL stream and the cache of the state last sent, kept in the
// JobBlock's reserved bytes at fixed offsets.
#pragma once

#include "pclxl/pxlenc.h"

#pragma pack(push, 1)
// Scalar part of the state cache (JobBlock bytes 42 to 64).
struct PxlStateScalars {
  BYTE paintTxMode;      // 42
  BYTE sourceTxMode;     // 43
  LONG rop3;             // 44
  WORD penWidth;         // 48
  BYTE lineJoin;         // 50
  BYTE lineCap;          // 51
  BYTE fillMode;         // 52
  BYTE clipMode;         // 53
  DWORD pageClipSet;     // 54
  SHORT patternId;       // 58
  DWORD patternPending;  // 60
  BYTE brushWhite;       // 64
};
static_assert(sizeof(PxlStateScalars) == 23);

// Cached brush, pen, colour space and dash (JobBlock bytes 247 to 320).
struct PxlStateItems {
  BYTE brushKind;        // 247: 1 null, 2 gray, 3 RGB, 4 pattern selected, 5 pattern just defined
  WORD brushLength;      // 248
  BYTE brushData[3];     // 250
  BYTE penKind;          // 253: 1 null, 2 gray, 3 RGB
  WORD penLength;        // 254
  BYTE penData[3];       // 256
  BYTE penWhite;         // 259
  BYTE colorSpaceKind;   // 260: 1 space alone, 2 with palette
  BYTE colorSpace;       // 261
  WORD paletteLength;    // 262
  BYTE* palette;         // 264
  BYTE paletteHasColor;  // 272
  BYTE dashKind;         // 273: 1 solid, 2 dash array
  WORD dashCount;        // 274
  WORD* dash;            // 276
  WORD whiteCount;       // 284
  SHORT* whitePatterns;  // 286
};
static_assert(sizeof(PxlStateItems) == 47);

// Clip cache of ApplyClip (JobBlock bytes 324 to 347).
struct PxlClipCache {
  ULONG id;            // 324
  RECTL bounds;        // 328
  BYTE complexity[4];  // 344: DC, FC, mode, options
};
static_assert(sizeof(PxlClipCache) == 24);

// Saved clip path of PathToPclXl (JobBlock bytes 872 to 891).
struct PxlSavedClip {
  DWORD count;     // 872
  BYTE** records;  // 876
  DWORD* sizes;    // 884
};
static_assert(sizeof(PxlSavedClip) == 20);
#pragma pack(pop)

PxlStateScalars* GetStateScalars(RenderPdev* pdev);
PxlStateItems* GetStateItems(RenderPdev* pdev);
PxlClipCache* GetClipCache(RenderPdev* pdev);
PxlSavedClip* GetSavedClip(RenderPdev* pdev);

// Forgets everything the cache knows (after PopGS, at job-state events).
void ResetStateCache(RenderPdev* pdev);
// Reset, then the state the printer has after BeginSession or BeginPage.
void ResetStateCacheForSession(RenderPdev* pdev);

BOOL IsGrayJob(RenderPdev* pdev);

void WriteSetPaintTxMode(RenderPdev* pdev, BYTE mode);
void WriteSetSourceTxMode(RenderPdev* pdev, BYTE mode);
void WriteSetROP(RenderPdev* pdev, BYTE rop);
void WriteSetPenWidth(RenderPdev* pdev, WORD width);
void WriteSetLineJoin(RenderPdev* pdev, BYTE join);
void WriteSetLineCap(RenderPdev* pdev, BYTE cap);
void WriteSetFillMode(RenderPdev* pdev, BYTE mode);
void WriteSetCursor(RenderPdev* pdev, LONG x, LONG y);

void SetDrawRop(RenderPdev* pdev, DWORD ignored, LONG rop3);
void SetPenWidthCached(RenderPdev* pdev, WORD width);
void SetFillModeCached(RenderPdev* pdev, BYTE mode);
void SetRoundJoinCached(RenderPdev* pdev);
void SetRoundCapCached(RenderPdev* pdev);

void WriteSetBrushSource(RenderPdev* pdev, const BYTE* color, WORD width, WORD height, WORD length,
                         SHORT patternId, BOOL isNull);
void SetBrushSourceCur(RenderPdev* pdev, const BYTE* color, WORD width, WORD height, WORD length,
                       BOOL isNull);
void WriteSelectPatternBrush(RenderPdev* pdev, SHORT id);
void SelectPatternBrushCur(RenderPdev* pdev);
void WriteSetPenSource(RenderPdev* pdev, const BYTE* color, BOOL isNull);
void WriteSetColorSpace(RenderPdev* pdev, BYTE space, const BYTE* palette, WORD length);
void WriteSetLineDash(RenderPdev* pdev, const WORD* dash, WORD count);
void SetPenDashStyle(RenderPdev* pdev, DWORD style, const WORD* dash, WORD count);

void WriteBeginRastPattern(RenderPdev* pdev, SHORT id, WORD srcW, WORD srcH, WORD dstW, WORD dstH,
                           DWORD depthCode, BYTE mapping);
void BeginRastPatternCur(RenderPdev* pdev, WORD srcW, WORD srcH, WORD dstW, WORD dstH, DWORD depthCode,
                         BYTE mapping);
void BeginRastPatternScaled(RenderPdev* pdev, WORD srcW, WORD srcH, DWORD depthCode, BYTE mapping);
void WriteReadRastPattern(RenderPdev* pdev, const BYTE* data, WORD startLine, WORD blockHeight,
                          WORD byteCount, BYTE compress);
void ReadRastPatternCur(RenderPdev* pdev, const BYTE* data, WORD startLine, WORD blockHeight, WORD byteCount,
                        BYTE compress);
void WriteEndRastPattern(RenderPdev* pdev, SHORT id);
void EndRastPatternCur(RenderPdev* pdev);
void WriteHatchPattern(RenderPdev* pdev, SHORT id, const BYTE* rows, WORD length, WORD width, WORD height);

int NeedsTransparentPaint(BYTE fgRop, BYTE bgRop, LONG brushKind);
LONG RopFromMix(LONG value, BOOL toRop3);

int PaletteHasNonWhite(BYTE space, const BYTE* palette, DWORD length);
// Whether indexed pixels show a palette entry that is not (near) white; 1 at once when the page
// already carries an image mark. Pixel format 1, 2, 3: 1, 4 or 8 bits a pixel.
int HasNonWhiteIndexedPixels(RenderPdev* pdev, const BYTE* pixels, DWORD byteCount, BYTE space,
                             const BYTE* palette, DWORD paletteLength, DWORD pixelFormat, DWORD bitCount);
int HasNonWhitePixels(RenderPdev* pdev, const BYTE* pixels, DWORD ignored, DWORD bitsPerPixel,
                      DWORD bitCount);
int UpdateWhitePatternList(RenderPdev* pdev, SHORT id, BOOL add);
void ResetWhitePatternList(RenderPdev* pdev);
int StateMarksPage(RenderPdev* pdev, DWORD ignored);
