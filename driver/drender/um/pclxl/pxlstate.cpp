// Graphics-state operators and the cache of the state last sent.
#include "pclxl/pxlstate.h"

#include <cstring>

#include "frame/jobsettings.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"

#define STATE_TAG POOL_TAG('P', 'x', 'S', 't')

PxlStateScalars* GetStateScalars(RenderPdev* pdev) {
  return reinterpret_cast<PxlStateScalars*>(reinterpret_cast<BYTE*>(&pdev->job) + 42);
}
PxlStateItems* GetStateItems(RenderPdev* pdev) {
  return reinterpret_cast<PxlStateItems*>(reinterpret_cast<BYTE*>(&pdev->job) + 247);
}
PxlClipCache* GetClipCache(RenderPdev* pdev) {
  return reinterpret_cast<PxlClipCache*>(reinterpret_cast<BYTE*>(&pdev->job) + 324);
}
PxlSavedClip* GetSavedClip(RenderPdev* pdev) {
  return reinterpret_cast<PxlSavedClip*>(reinterpret_cast<BYTE*>(&pdev->job) + 872);
}

BOOL IsGrayJob(RenderPdev* pdev) {
  return OemU8(GetOemDev(pdev->devModeObject), OEM_nColorMode) == 1;
}

void ResetStateCache(RenderPdev* pdev) {
  PxlStateScalars* s = GetStateScalars(pdev);
  PxlStateItems* it = GetStateItems(pdev);
  s->paintTxMode = 255;
  s->sourceTxMode = 255;
  s->rop3 = -1;
  s->penWidth = 0xFFFF;
  s->lineJoin = 255;
  s->lineCap = 255;
  s->fillMode = 255;
  s->clipMode = 255;
  s->pageClipSet = 0xFFFF;
  s->patternId = 1;
  s->patternPending = 1;
  GlobalFreeMem(it->palette);
  GlobalFreeMem(it->dash);
  GlobalFreeMem(it->whitePatterns);
  BYTE penWhite = 0;
  std::memset(it, 0, sizeof *it);
  it->brushKind = 255;
  it->penKind = 255;
  it->penWhite = penWhite;
  it->colorSpaceKind = 255;
  it->colorSpace = 255;
  it->dashKind = 255;
}

void ResetStateCacheForSession(RenderPdev* pdev) {
  ResetStateCache(pdev);
  PxlStateScalars* s = GetStateScalars(pdev);
  s->rop3 = 0xFC008A;
  s->fillMode = 0;
  s->clipMode = 0;
}

namespace {
void UByteOp(RenderPdev* pdev, BYTE value, BYTE attr, BYTE op) {
  PxlSeq s;
  s.ubyteAttr(value, attr);
  s.op(op);
  s.send(pdev);
}
}  // namespace

void WriteSetPaintTxMode(RenderPdev* pdev, BYTE mode) {
  UByteOp(pdev, mode, 0x2D, OP_SetPaintTxMode);
}
void WriteSetSourceTxMode(RenderPdev* pdev, BYTE mode) {
  UByteOp(pdev, mode, 0x2D, OP_SetSourceTxMode);
}
void WriteSetROP(RenderPdev* pdev, BYTE rop) {
  UByteOp(pdev, rop, 0x2C, OP_SetROP);
}
void WriteSetLineJoin(RenderPdev* pdev, BYTE join) {
  UByteOp(pdev, join, 0x48, OP_SetLineJoin);
}
void WriteSetLineCap(RenderPdev* pdev, BYTE cap) {
  UByteOp(pdev, cap, 0x47, OP_SetLineCap);
}
void WriteSetFillMode(RenderPdev* pdev, BYTE mode) {
  UByteOp(pdev, mode, 0x46, OP_SetFillMode);
}
void WriteSetPenWidth(RenderPdev* pdev, WORD width) {
  PxlSeq s;
  s.uint16Attr(width, 0x4B);
  s.op(OP_SetPenWidth);
  s.send(pdev);
}

void WriteSetCursor(RenderPdev* pdev, LONG x, LONG y) {
  PxlSeq s;
  if (x < -32768 || y < -32768) {
    LONG dx = x < -32768 ? -32768 : 0, dy = y < -32768 ? -32768 : 0;
    s.sint16xyAttr((SHORT)dx, (SHORT)dy, 0x4C);
    s.op(OP_SetCursor);
    s.sint16xyAttr((SHORT)(x - dx), (SHORT)(y - dy), 0x4C);
    s.op(OP_SetCursorRel);
  } else {
    s.sint16xyAttr((SHORT)x, (SHORT)y, 0x4C);
    s.op(OP_SetCursor);
  }
  s.send(pdev);
}

void SetDrawRop(RenderPdev* pdev, DWORD, LONG rop3) {
  PxlStateScalars* s = GetStateScalars(pdev);
  if (s->paintTxMode != 0) {
    WriteSetPaintTxMode(pdev, 0);
    s->paintTxMode = 0;
  }
  if (s->sourceTxMode != 0) {
    WriteSetSourceTxMode(pdev, 0);
    s->sourceTxMode = 0;
  }
  if (rop3 != s->rop3) {
    WriteSetROP(pdev, (BYTE)rop3);
    s->rop3 = rop3;
  }
}

void SetPenWidthCached(RenderPdev* pdev, WORD width) {
  PxlStateScalars* s = GetStateScalars(pdev);
  if (s->penWidth == width) return;
  WriteSetPenWidth(pdev, width);
  s->penWidth = width;
}
void SetFillModeCached(RenderPdev* pdev, BYTE mode) {
  PxlStateScalars* s = GetStateScalars(pdev);
  if (s->fillMode == mode) return;
  WriteSetFillMode(pdev, mode);
  s->fillMode = mode;
}
void SetRoundJoinCached(RenderPdev* pdev) {
  PxlStateScalars* s = GetStateScalars(pdev);
  if (s->lineJoin == 1) return;
  WriteSetLineJoin(pdev, 1);
  s->lineJoin = 1;
}
void SetRoundCapCached(RenderPdev* pdev) {
  PxlStateScalars* s = GetStateScalars(pdev);
  if (s->lineCap == 1) return;
  WriteSetLineCap(pdev, 1);
  s->lineCap = 1;
}

namespace {
// Null, gray or RGB source for the brush (attribute ids 0x04 / 0x09 / 0x0B) or the pen (0x05).
// Returns the kind sent or cached; *white receives the white flag.
void ColourSource(RenderPdev* pdev, const BYTE* color, BOOL isNull, BYTE nullAttr, BYTE op, BYTE* kind,
                  WORD* length, BYTE* data, BYTE* white) {
  PxlSeq s;
  if (isNull || !color) {
    *white = 0;
    if (*kind == 1) return;
    s.ubyteAttr(0, nullAttr);
    s.op(op);
    s.send(pdev);
    *kind = 1;
    *length = 0;
    return;
  }
  if (IsGrayJob(pdev)) {
    *white = color[0] == 255;
    if (*kind == 2 && data[0] == color[0]) return;
    s.ubyteAttr(color[0], 0x09);
    s.op(op);
    s.send(pdev);
    *kind = 2;
    *length = 1;
    data[0] = color[0];
    return;
  }
  *white = color[0] == 255 && color[1] == 255 && color[2] == 255;
  if (*kind == 3 && std::memcmp(data, color, 3) == 0) return;
  s.tag(TAG_ubyte_array);
  s.tag(TAG_uint16);
  s.u16(3);
  s.u8(color[0]);
  s.u8(color[1]);
  s.u8(color[2]);
  s.attr(0x0B);
  s.op(op);
  s.send(pdev);
  *kind = 3;
  *length = 3;
  std::memcpy(data, color, 3);
}
}  // namespace

void WriteSetBrushSource(RenderPdev* pdev, const BYTE* color, WORD width, WORD height, WORD length,
                         SHORT patternId, BOOL isNull) {
  PxlStateScalars* s = GetStateScalars(pdev);
  PxlStateItems* it = GetStateItems(pdev);
  if (isNull || (length == 0 && color)) {
    ColourSource(pdev, color, isNull, 0x04, OP_SetBrushSource, &it->brushKind, &it->brushLength,
                 it->brushData, &s->brushWhite);
    return;
  }
  if (s->patternPending) {
    WriteHatchPattern(pdev, patternId, color, length, width, height);
    PxlSeq q;
    q.sint16Attr(patternId, 0x08);
    q.op(OP_SetBrushSource);
    q.send(pdev);
    s->patternPending = 0;
    it->brushKind = 5;
    // The cell's two colours come from the palette: it paints nothing visible only when that
    // palette is all white.
    s->brushWhite = it->colorSpaceKind == 2 && !it->paletteHasColor ? 1 : 0;
    return;
  }
  WriteSelectPatternBrush(pdev, patternId);
  s->brushWhite = 0;
}

void SetBrushSourceCur(RenderPdev* pdev, const BYTE* color, WORD width, WORD height, WORD length,
                       BOOL isNull) {
  WriteSetBrushSource(pdev, color, width, height, length, GetStateScalars(pdev)->patternId, isNull);
}

void WriteSelectPatternBrush(RenderPdev* pdev, SHORT id) {
  PxlStateItems* it = GetStateItems(pdev);
  if (it->brushKind == 4 && std::memcmp(it->brushData, &id, 2) == 0) return;
  PxlSeq s;
  s.sint16Attr(id, 0x08);
  s.op(OP_SetBrushSource);
  s.send(pdev);
  it->brushKind = 4;
  it->brushLength = 2;
  std::memcpy(it->brushData, &id, 2);
}

void SelectPatternBrushCur(RenderPdev* pdev) {
  WriteSelectPatternBrush(pdev, GetStateScalars(pdev)->patternId);
}

void WriteSetPenSource(RenderPdev* pdev, const BYTE* color, BOOL isNull) {
  PxlStateItems* it = GetStateItems(pdev);
  ColourSource(pdev, color, isNull, 0x05, OP_SetPenSource, &it->penKind, &it->penLength, it->penData,
               &it->penWhite);
}

void WriteSetColorSpace(RenderPdev* pdev, BYTE space, const BYTE* palette, WORD length) {
  PxlStateItems* it = GetStateItems(pdev);
  PxlSeq s;
  if (palette && length) {
    if (it->colorSpaceKind == 2 && it->colorSpace == space && it->paletteLength == length && it->palette &&
        std::memcmp(it->palette, palette, length) == 0)
      return;
    s.ubyteAttr(space, 0x03);
    s.ubyteAttr(2, 0x02);
    s.tag(TAG_ubyte_array);
    s.tag(TAG_uint16);
    s.u16(length);
    s.send(pdev);
    PxlWriteBytes(pdev, palette, length);
    s.attr(0x06);
    s.op(OP_SetColorSpace);
    s.send(pdev);
    GlobalFreeMem(it->palette);
    it->palette = static_cast<BYTE*>(GlobalAllocZero(length, STATE_TAG));
    it->paletteHasColor = (BYTE)PaletteHasNonWhite(space, palette, length);
    if (!it->palette) {
      it->colorSpaceKind = 255;  // unknown: the next request sends it again
      it->paletteLength = 0;
      return;
    }
    std::memcpy(it->palette, palette, length);
    it->paletteLength = length;
    it->colorSpaceKind = 2;
    it->colorSpace = space;
    return;
  }
  if (it->colorSpaceKind == 1 && it->colorSpace == space) return;
  s.ubyteAttr(space, 0x03);
  s.op(OP_SetColorSpace);
  s.send(pdev);
  it->colorSpaceKind = 1;
  it->colorSpace = space;
  it->paletteHasColor = 0;
}

void WriteSetLineDash(RenderPdev* pdev, const WORD* dash, WORD count) {
  PxlStateItems* it = GetStateItems(pdev);
  PxlSeq s;
  if (count == 0xFFFF) {
    if (it->dashKind == 1) return;
    s.ubyteAttr(0, 0x4E);
    s.op(OP_SetLineDash);
    s.send(pdev);
    it->dashKind = 1;
    return;
  }
  if (!dash) return;
  if (it->dashKind == 2 && it->dashCount == count && it->dash &&
      std::memcmp(it->dash, dash, count * sizeof(WORD)) == 0)
    return;
  PxlWriteUInt16Array(pdev, dash, count);
  s.attr(0x4A);
  s.uint16Attr(0, 0x43);
  s.op(OP_SetLineDash);
  s.send(pdev);
  GlobalFreeMem(it->dash);
  it->dash = static_cast<WORD*>(GlobalAllocZero(count * sizeof(WORD) + 2, STATE_TAG));
  if (!it->dash) {
    it->dashKind = 255;
    return;
  }
  std::memcpy(it->dash, dash, count * sizeof(WORD));
  it->dashCount = count;
  it->dashKind = 2;
}

void SetPenDashStyle(RenderPdev* pdev, DWORD style, const WORD* dash, WORD count) {
  if (dash || count) {
    WriteSetLineDash(pdev, dash, count);
    return;
  }
  static const WORD kDash[] = {60, 30}, kDot[] = {15, 30}, kDashDot[] = {15, 30, 60, 30},
                    kDashDotDot[] = {60, 30, 15, 30, 15, 30};
  const WORD* base = nullptr;
  WORD n = 0;
  switch (style) {
    case 1:
      base = kDash;
      n = 2;
      break;
    case 2:
      base = kDot;
      n = 2;
      break;
    case 3:
      base = kDashDot;
      n = 4;
      break;
    case 4:
      base = kDashDotDot;
      n = 6;
      break;
    default:
      WriteSetLineDash(pdev, nullptr, 0xFFFF);
      return;
  }
  LONG u = pdev->metrics.nResoH * 100 / 600;
  WORD scaled[6];
  for (WORD i = 0; i < n; ++i) scaled[i] = (WORD)(base[i] * u / 100);
  WriteSetLineDash(pdev, scaled, n);
}

void WriteBeginRastPattern(RenderPdev* pdev, SHORT id, WORD srcW, WORD srcH, WORD dstW, WORD dstH,
                           DWORD depthCode, BYTE mapping) {
  PxlSeq s;
  s.ubyteAttr(mapping, 0x64);
  s.ubyteAttr(ImageDepthCode(depthCode), 0x62);
  s.uint16Attr(srcW, 0x6C);
  s.uint16Attr(srcH, 0x6B);
  s.uint16xyAttr(dstW, dstH, 0x67);
  s.sint16Attr(id, 0x69);
  s.ubyteAttr(1, 0x68);
  s.op(OP_BeginRastPattern);
  s.send(pdev);
  GetStateItems(pdev)->brushKind = 5;
}

void BeginRastPatternCur(RenderPdev* pdev, WORD srcW, WORD srcH, WORD dstW, WORD dstH, DWORD depthCode,
                         BYTE mapping) {
  WriteBeginRastPattern(pdev, GetStateScalars(pdev)->patternId, srcW, srcH, dstW, dstH, depthCode, mapping);
}

namespace {
// Destination enlargement of colour patterns; 1 when the job does not ask for it. The model's
// resolution row of the job gives the factor when the model has its own pattern sizes.
WORD ColourPatternFactor(RenderPdev* pdev) {
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  if (!oem->nColorPattern) return 1;
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  if (cap && cap->Pattern == 1 && oem->nColorPattern == 1 && cap->pResolution) {
    for (const ResolutionEntry* row = static_cast<const ResolutionEntry*>(cap->pResolution);
         row->head.szKeyword[0]; ++row)
      if (row->head.nValue == oem->byResolution) return row->wDepth == 8 ? 8 : 4;
  }
  return 4;
}
}  // namespace

void BeginRastPatternScaled(RenderPdev* pdev, WORD srcW, WORD srcH, DWORD depthCode, BYTE mapping) {
  WORD f = ColourPatternFactor(pdev);
  BeginRastPatternCur(pdev, srcW, srcH, (WORD)(srcW * f), (WORD)(srcH * f), depthCode, mapping);
}

void WriteReadRastPattern(RenderPdev* pdev, const BYTE* data, WORD startLine, WORD blockHeight,
                          WORD byteCount, BYTE compress) {
  PxlSeq s;
  s.uint16Attr(startLine, 0x6D);
  s.uint16Attr(blockHeight, 0x63);
  s.ubyteAttr(compress == 254 ? 3 : compress, 0x65);
  s.op(OP_ReadRastPattern);
  s.dataLength(byteCount);
  s.send(pdev);
  if (byteCount && data) PxlWriteBytes(pdev, data, byteCount);
}

void ReadRastPatternCur(RenderPdev* pdev, const BYTE* data, WORD startLine, WORD blockHeight, WORD byteCount,
                        BYTE compress) {
  WriteReadRastPattern(pdev, data, startLine, blockHeight, byteCount, compress);
}

void WriteEndRastPattern(RenderPdev* pdev, SHORT id) {
  PxlSeq s;
  s.op(OP_EndRastPattern);
  s.sint16Attr(id, 0x08);
  s.op(OP_SetBrushSource);
  s.send(pdev);
}

void EndRastPatternCur(RenderPdev* pdev) {
  WriteEndRastPattern(pdev, GetStateScalars(pdev)->patternId);
}

void WriteHatchPattern(RenderPdev* pdev, SHORT id, const BYTE* rows, WORD length, WORD width, WORD height) {
  WORD f = ColourPatternFactor(pdev);
  PxlSeq s;
  s.ubyteAttr(1, 0x64);
  s.ubyteAttr(0, 0x62);
  s.uint16Attr(width, 0x6C);
  s.uint16Attr(height, 0x6B);
  s.uint16xyAttr((WORD)(8 * f), (WORD)(8 * f), 0x67);
  s.sint16Attr(id, 0x69);
  s.ubyteAttr(1, 0x68);
  s.op(OP_BeginRastPattern);
  s.send(pdev);
  s.uint16Attr(0, 0x6D);
  s.uint16Attr(height, 0x63);
  s.ubyteAttr(0, 0x65);
  s.op(OP_ReadRastPattern);
  s.tag(TAG_dataLengthByte);
  s.u8((BYTE)(length * 4));
  s.send(pdev);
  for (WORD i = 0; i < length; ++i) {
    BYTE row[4] = {rows[i], 0, 0, 0};
    PxlWriteBytes(pdev, row, 4);
  }
  s.op(OP_EndRastPattern);
  s.send(pdev);
}

int NeedsTransparentPaint(BYTE fgRop, BYTE bgRop, LONG brushKind) {
  return fgRop != bgRop && bgRop == 0xAA && brushKind == 21;
}

LONG RopFromMix(LONG value, BOOL toRop3) {
  static const LONG kRop3[16] = {0x00000042, 0x000500A9, 0x000A0329, 0x000F0001, 0x00500325, 0x00550009,
                                 0x005A0049, 0x005F00E9, 0x00A000C9, 0x00A50065, 0x00AA0029, 0x00AF0229,
                                 0x00F00021, 0x00F50225, 0x00FA0089, 0x00FF0062};
  if (toRop3) return value >= 1 && value <= 16 ? kRop3[value - 1] : -1;
  if (value < 0 || value >= 0x1000000) return -1;
  for (int i = 0; i < 16; ++i)
    if (((kRop3[i] >> 16) & 0xFF) == ((value >> 16) & 0xFF)) return i + 1;
  return -1;
}

int PaletteHasNonWhite(BYTE space, const BYTE* palette, DWORD length) {
  if (!palette) return 0;
  DWORD step = space == 2 ? 3 : 1;
  for (DWORD i = 0; i + step <= length; i += step)
    for (DWORD k = 0; k < step; ++k)
      if (palette[i + k] != 255) return 1;
  return 0;
}

int HasNonWhitePixels(RenderPdev*, const BYTE* pixels, DWORD, DWORD bitsPerPixel, DWORD bitCount) {
  if (!pixels || bitsPerPixel == 0) return 0;
  DWORD n = bitCount / bitsPerPixel;
  auto nearWhite = [](const BYTE* p) {
    BYTE a = p[0], b = p[1], c = p[2];
    return (a == 255 && b == 255 && c == 255) || (a == 254 && b == 254 && c == 254) ||
           (a == 255 && b == 254 && c == 255) || (a == 254 && b == 254 && c == 255) ||
           (a == 255 && b == 255 && c == 254) || (a == 254 && b == 255 && c == 254);
  };
  for (DWORD i = 0; i < n; ++i) {
    if (bitsPerPixel < 16) {
      if (pixels[i] != 255 && pixels[i] != 254) return 1;
    } else if (bitsPerPixel == 16) {
      if ((pixels[2 * i] | (pixels[2 * i + 1] << 8)) != 0x7FFF) return 1;
    } else if (bitsPerPixel == 24) {
      if (!nearWhite(pixels + 3 * i)) return 1;
    } else if (bitsPerPixel == 32) {
      if (!nearWhite(pixels + 4 * i)) return 1;
    }
  }
  return 0;
}

namespace {
bool NearWhiteEntry(const BYTE* p, BYTE space) {
  if (space != 2) return p[0] == 255 || p[0] == 254;
  const BYTE a = p[0], b = p[1], c = p[2];
  return (a == 255 && b == 255 && c == 255) || (a == 254 && b == 254 && c == 254) ||
         (a == 255 && b == 254 && c == 255) || (a == 254 && b == 254 && c == 255) ||
         (a == 255 && b == 255 && c == 254) || (a == 254 && b == 255 && c == 254);
}
}  // namespace

int HasNonWhiteIndexedPixels(RenderPdev* pdev, const BYTE* pixels, DWORD byteCount, BYTE space,
                             const BYTE* palette, DWORD paletteLength, DWORD pixelFormat, DWORD bitCount) {
  if (pdev->job.pageHasMarks & 0x2) return 1;
  if (!palette) return 0;
  const DWORD step = space == 2 ? 3 : 1;
  const DWORD entries = paletteLength / step;
  DWORD white = 0;
  for (DWORD e = 0; e < entries; ++e) white += NearWhiteEntry(palette + e * step, space) ? 1 : 0;
  if (white == entries) return 0;
  if (white == 0) return 1;
  if (!pixels) return 0;
  // Pixels per byte and how many pixels the row holds.
  const DWORD perByte = pixelFormat == 1 ? 8 : pixelFormat == 2 ? 2 : 1;
  const DWORD count = pixelFormat == 1 ? bitCount : pixelFormat == 2 ? bitCount / 4 : bitCount / 8;
  for (DWORD i = 0; i < count && i / perByte < byteCount; ++i) {
    const BYTE b = pixels[i / perByte];
    DWORD index = b;
    if (perByte == 8) index = (b >> (7 - i % 8)) & 1;
    if (perByte == 2) index = i % 2 ? b & 0x0F : b >> 4;
    if (index < entries && !NearWhiteEntry(palette + index * step, space)) return 1;
  }
  return 0;
}

int UpdateWhitePatternList(RenderPdev* pdev, SHORT id, BOOL add) {
  if (id == 0) return 0;
  PxlStateItems* it = GetStateItems(pdev);
  WORD n = it->whiteCount;
  int found = -1;
  for (WORD i = 0; i < n; ++i)
    if (it->whitePatterns[i] == id) found = i;
  if (add) {
    if (found >= 0) return 1;
    SHORT* list = static_cast<SHORT*>(GlobalAllocZero((n + 1) * sizeof(SHORT), STATE_TAG));
    if (!list) return 0;
    if (n) std::memcpy(list, it->whitePatterns, n * sizeof(SHORT));
    list[n] = id;
    GlobalFreeMem(it->whitePatterns);
    it->whitePatterns = list;
    it->whiteCount = (WORD)(n + 1);
    return 1;
  }
  if (found < 0) return 1;
  it->whitePatterns[found] = 0;
  SHORT* list = static_cast<SHORT*>(GlobalAllocZero((n ? n : 1) * sizeof(SHORT), STATE_TAG));
  if (!list) return 0;
  WORD m = 0;
  for (WORD i = 0; i < n; ++i)
    if (it->whitePatterns[i] != 0) list[m++] = it->whitePatterns[i];
  GlobalFreeMem(it->whitePatterns);
  it->whitePatterns = list;
  it->whiteCount = m;
  return 1;
}

void ResetWhitePatternList(RenderPdev* pdev) {
  PxlStateItems* it = GetStateItems(pdev);
  GlobalFreeMem(it->whitePatterns);
  it->whitePatterns = nullptr;
  it->whiteCount = 0;
}

int StateMarksPage(RenderPdev* pdev, DWORD) {
  if (pdev->job.watermarkDrawing) return 0;
  PxlStateScalars* s = GetStateScalars(pdev);
  PxlStateItems* it = GetStateItems(pdev);
  bool brushInvisible = it->brushKind == 1 || s->brushWhite == 1;
  bool penInvisible = it->penKind == 1 || it->penWhite == 1;
  if ((it->brushKind == 255 && it->penKind == 255) || (it->brushKind == 255 && penInvisible) ||
      (it->penKind == 255 && brushInvisible) || (penInvisible && brushInvisible))
    return 0;
  if ((it->brushKind == 4 || it->brushKind == 5) && penInvisible) {
    for (WORD i = 0; i < it->whiteCount; ++i)
      if (it->whitePatterns[i] == s->patternId) return 0;
  }
  return 1;
}
