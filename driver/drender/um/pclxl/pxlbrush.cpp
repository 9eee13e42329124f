// Brushes, pens and colour translation.
#include "pclxl/pxlbrush.h"

#include <cstring>

#include "frame/capability.h"
#include "frame/jobsettings.h"
#include "frame/placement.h"
#include "pclxl/pxlsession.h"
#include "pclxl/rastercomp.h"
#include "settings/oemdev.h"

// Turns the engine's brushes and line attributes into PCL XL brush and pen sources.
// DrvRealizeBrush packs a brush into one block: a RealizedBrush header and, for bitmap patterns,
// pixel rows and a colour table behind it. BrushSourceSet later reads that block back and sends a
// solid colour, a hatch cell or a raster pattern, so both sides must agree on layout, row stride
// and format codes. PenSourceSet takes only a single colour from a brush. The pattern id, last
// colours and pending flag in the device state carry over from one realization to the next.
#define BRUSH_TAG POOL_TAG('P', 'x', 'B', 'r')

// One byte per row, leftmost pixel in the high bit; a 0 bit belongs to the hatch line. The
// horizontal cell, for instance, is a line two rows thick above six rows of background. The order
// must match HatchIndex, whose result less one selects the cell.
const BYTE HatchCells[6][8] = {
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // horizontal
    {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // vertical
    {0x7E, 0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F},  // backward diagonal
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E},  // forward diagonal
    {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // cross
    {0x7E, 0x3C, 0x99, 0xC3, 0xC3, 0x99, 0x3C, 0x7E},  // diagonal cross
};

namespace {
const OEMDEV* Oem(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
}
BYTE Red(DWORD c) {
  return (BYTE)c;
}
BYTE Green(DWORD c) {
  return (BYTE)(c >> 8);
}
BYTE Blue(DWORD c) {
  return (BYTE)(c >> 16);
}

// Print-black for this call: gray jobs with bPrintBlack, when the caller allows it.
bool PrintBlackOn(RenderPdev* pdev, DWORD flags) {
  // Bit 0 of flags permits print-black at all. When nPrintBlack is 2, bit 1 must be set as well,
  // so flags of 1 give print-black for setting 1 but not for setting 2. Watermarks keep their real
  // gray level.
  const OEMDEV* oem = Oem(pdev);
  bool on = oem->bPrintBlack && (flags & 1) && IsGrayJob(pdev) && !pdev->job.watermarkDrawing;
  if (on && oem->nPrintBlack == 2 && !(flags & 2)) on = false;
  return on;
}
BYTE GrayOf(RenderPdev* pdev, DWORD c, bool printBlack) {
  BYTE g = (BYTE)RgbToGray(pdev, Red(c), Green(c), Blue(c));
  // Everything short of pure white turns black: a level of 254 becomes 0, while 255 stays 255.
  if (printBlack && g != 255) g = 0;
  return g;
}

// Engine hatch style -> hatch index.
WORD HatchIndex(DWORD style) {
  // The result counts from 1 in the order of HatchCells, which has the backward diagonal before
  // the forward one; that is why styles 2 and 3 change places. An unknown style gives 0, for which
  // BrushSourceSet sends no cell.
  switch (style) {
    case 0:
      return 1;  // HS_HORIZONTAL
    case 1:
      return 2;  // HS_VERTICAL
    case 2:
      return 4;  // HS_FDIAGONAL
    case 3:
      return 3;  // HS_BDIAGONAL
    case 4:
      return 5;  // HS_CROSS
    case 5:
      return 6;  // HS_DIAGCROSS
    default:
      return 0;
  }
}

DWORD XlateEntry(XLATEOBJ* pxlo, ULONG i, DWORD fallback) {
  // A colour table is read directly and bounds-checked. Otherwise a non-trivial translation goes
  // through the engine, and a missing or trivial one yields the caller's fallback instead of the
  // index.
  if (pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate && i < pxlo->cEntries) return pxlo->pulXlate[i];
  if (pxlo && !(pxlo->flXlate & XO_TRIVIAL)) return XLATEOBJ_iXlate(pxlo, i);
  return fallback;
}
ULONG XlateCount(XLATEOBJ* pxlo) {
  // Nonzero only when pulXlate is present, which lets DrvRealizeBrush copy that many entries
  // without testing the pointer again.
  return pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate ? pxlo->cEntries : 0;
}

RealizedBrush* Realization(BRUSHOBJ* pbo) {
  if (!pbo) return nullptr;
  // 0xFFFFFFFF marks a brush that is not a plain colour. Solid brushes have no realization, so
  // callers must handle iSolidColor themselves when this returns null.
  if (pbo->iSolidColor != 0xFFFFFFFF) return nullptr;
  RealizedBrush* rb = static_cast<RealizedBrush*>(pbo->pvRbrush);
  // With nothing cached yet, this makes the engine call DrvRealizeBrush. It can still come back
  // null if the realization fails.
  if (!rb) rb = static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  return rb;
}

void SetNullBrush(RenderPdev* pdev) {
  SetBrushSourceCur(pdev, nullptr, 0, 0, 0, TRUE);
}
void SetSolidBrush(RenderPdev* pdev, DWORD color, DWORD flags) {
  BYTE c[3];
  // Gray jobs use colour space 1 and fill only the first byte; colour jobs use space 2 and all
  // three. The space goes out before the source so that the bytes are read in the right one.
  if (IsGrayJob(pdev)) {
    c[0] = GrayOf(pdev, color, PrintBlackOn(pdev, flags));
    WriteSetColorSpace(pdev, 1, nullptr, 0);
  } else {
    c[0] = Red(color);
    c[1] = Green(color);
    c[2] = Blue(color);
    WriteSetColorSpace(pdev, 2, nullptr, 0);
  }
  SetBrushSourceCur(pdev, c, 0, 0, 0, FALSE);
}
void SpaceOnly(RenderPdev* pdev) {
  WriteSetColorSpace(pdev, IsGrayJob(pdev) ? 1 : 2, nullptr, 0);
}
// Palette bytes of a colour list: gray levels or three bytes each.
WORD PaletteOf(RenderPdev* pdev, const DWORD* colors, DWORD count, DWORD entries, bool printBlack,
               BYTE* out) {
  bool gray = IsGrayJob(pdev);
  WORD n = 0;
  for (DWORD j = 0; j < entries; ++j) {
    // Slots past the end of the colour list are filled with white, so a pixel index without a
    // colour of its own prints nothing dark. The output buffer must hold one byte per entry for
    // gray jobs and three for colour jobs.
    DWORD c = j < count ? colors[j] : 0xFFFFFF;
    if (gray) {
      out[n++] = GrayOf(pdev, c, printBlack);
    } else {
      out[n++] = Red(c);
      out[n++] = Green(c);
      out[n++] = Blue(c);
    }
  }
  return n;
}
}  // namespace

int FillRealizedBrush(RenderPdev* pdev, const BrushDescription* desc, RealizedBrush* rb) {
  // Without a target the function only reports the header size. With one, it clears the whole
  // header, so fields such as width, format and colorCount have to be set after this call.
  if (!rb) return sizeof(RealizedBrush);
  std::memset(rb, 0, sizeof *rb);
  rb->valid = 1;
  switch (desc->kind) {
    case 0: {
      DWORD c = desc->color1;
      // Weighted brightness in sixteenths, split at 7. A dark blue of 0x30 gives 2 * 48 = 96, and
      // 96 >> 4 = 6, which is dark; full blue gives 510 >> 4 = 31, which is light. BrushSourceSet
      // draws both kinds the same way.
      rb->kind = ((5 * Red(c) + 9 * Green(c) + 2 * Blue(c)) >> 4) > 7 ? BRUSH_SOLID_LIGHT : BRUSH_SOLID_DARK;
      break;
    }
    case 1:
      // A null brush leaves through its own return, so the remembered pattern id and colours stay
      // as the previous brush left them.
      rb->kind = -1;
      rb->hatchIndex = 0xFFFF;
      rb->color1 = rb->color2 = 0xFFFFFFFF;
      return 1;
    case 2:
      rb->kind = BRUSH_HATCH;
      rb->hatchIndex = HatchIndex(desc->hatchStyle);
      rb->patternId = desc->patternId;
      break;
    default:
      rb->kind = BRUSH_PATTERN;
      rb->patternId = desc->patternId;
      break;
  }
  rb->color1 = desc->color1;
  rb->color2 = desc->color2;
  PxlStateScalars* s = GetStateScalars(pdev);
  DWORD* last = pdev->job.lastSolidColors;
  // The pending flag is cleared only if the id and both colours equal the remembered ones. An id
  // of 0 never overwrites the remembered id, but the colours are always recorded.
  if (rb->patternId == s->patternId && rb->color1 == last[0] && rb->color2 == last[1]) {
    s->patternPending = 0;
  } else {
    s->patternPending = 1;
    if (rb->patternId) s->patternId = rb->patternId;
    last[0] = rb->color1;
    last[1] = rb->color2;
  }
  return 1;
}

BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*,
                              XLATEOBJ* pxlo, ULONG iHatch) {
  RenderPdev* pdev = GetSurfacePdev(psoTarget);
  if (!IsValidPdev(pdev) || !pbo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONG count = XlateCount(pxlo);
  SHORT patternId = 0;
  if (psoPattern) {
    patternId = (SHORT)(psoPattern->iUniq & 0xFFFF);
    // 0 is kept for brushes without a pattern surface, so a surface whose low 16 bits happen to be
    // 0 gets -2 instead.
    if (patternId == 0) patternId = -2;
  }
  BrushDescription desc = {};
  desc.patternId = patternId;
  RealizedBrush* rb = nullptr;
  if (iHatch < HS_DDI_MAX) {
    rb = static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(RealizedBrush) + 4 * count));
    if (!rb) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    desc.kind = 2;
    desc.hatchStyle = iHatch;
    // The cell's 0 bits are the hatch lines and show palette entry 0, so colour 1 is the engine's
    // entry 0 (the foreground) and colour 2 its entry 1 (the background).
    desc.color1 = XlateEntry(pxlo, 0, 0);
    desc.color2 = XlateEntry(pxlo, 1, 0xFFFFFF);
    FillRealizedBrush(pdev, &desc, rb);
  } else if (psoPattern && psoPattern->pvScan0) {
    const ULONG fmt = psoPattern->iBitmapFormat;
    const LONG w = psoPattern->sizlBitmap.cx, h = psoPattern->sizlBitmap.cy;
    // PatternBrush passes width and height on as 16-bit values, hence the upper limit.
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const bool deep = fmt == BMF_16BPP || fmt == BMF_24BPP || fmt == BMF_32BPP;
    // Deep bitmaps are converted once, here: to 8-bit gray levels for gray jobs, to 24-bit pixels
    // otherwise. Shallower ones keep their indices and get their colours from the table.
    const bool toGray = deep && IsGrayJob(pdev);
    DWORD bits = fmt == BMF_1BPP   ? 1
                 : fmt == BMF_4BPP ? 4
                 : fmt == BMF_8BPP ? 8
                 : deep            ? (toGray ? 8 : 24)
                                   : 0;
    if (!bits) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // A count of 0 also tells PatternBrush to send the 8-bit pixels without a palette.
    if (toGray) count = 0;  // gray levels stand for themselves
    // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, giving (120 + 31) / 32 = 4
    // words, or 16 bytes. The 64-bit arithmetic and the limit below keep the size from wrapping
    // when it is narrowed to ULONG for the allocation.
    ULONGLONG rowBytes = ((bits * (ULONGLONG)w + 31) / 32) * 4, pixelBytes = rowBytes * (ULONGLONG)h;
    if (pixelBytes > 0x10000000) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    rb = static_cast<RealizedBrush*>(
        BRUSHOBJ_pvAllocRbrush(pbo, (ULONG)(sizeof(RealizedBrush) + pixelBytes + 4 * count)));
    if (!rb) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    desc.kind = 3;
    desc.color1 = pxlo ? XlateEntry(pxlo, 0, 0) : 0;
    desc.color2 = pxlo ? XlateEntry(pxlo, 1, 0) : 0xFFFFFF;
    // Must come before the assignments below, since it zeroes the header they write to.
    FillRealizedBrush(pdev, &desc, rb);
    BYTE* pixels = reinterpret_cast<BYTE*>(rb) + sizeof(RealizedBrush);
    rb->colorCount = count;
    rb->colorOffset = (DWORD)(sizeof(RealizedBrush) + pixelBytes);
    DWORD* table = reinterpret_cast<DWORD*>(pixels + pixelBytes);
    for (ULONG i = 0; i < count; ++i) table[i] = pxlo->pulXlate[i];
    rb->width = (DWORD)w;
    rb->height = (DWORD)h;
    rb->rowOrder = 1;  // rows are stored top row first
    // Gray levels have no palette that could be adjusted at drawing time, so print-black goes into
    // the pixels now. Setting 2 is left out because PrintBlackOn makes it depend on caller flags,
    // which this hook does not receive.
    const bool printBlack =
        toGray && Oem(pdev)->bPrintBlack && Oem(pdev)->nPrintBlack == 1 && !pdev->job.watermarkDrawing;
    for (LONG y = 0; y < h; ++y) {
      // lDelta is signed and negative for bottom-up bitmaps; stepping from pvScan0 therefore
      // reaches the rows top first either way.
      const BYTE* src = static_cast<const BYTE*>(psoPattern->pvScan0) + (LONGLONG)y * psoPattern->lDelta;
      BYTE* dst = pixels + rowBytes * (ULONGLONG)y;
      if (!deep) {
        // Copies only the bytes that hold pixels, not the padded stride: 12 pixels at 1 bit take 2
        // of the row's 4 bytes.
        std::memcpy(dst, src, (size_t)((bits * (ULONGLONG)w + 7) / 8));
        continue;
      }
      for (LONG x = 0; x < w; ++x) {
        DWORD v;
        if (fmt == BMF_16BPP) {
          v = src[2 * x] | (src[2 * x + 1] << 8);
          v = pxlo ? XLATEOBJ_iXlate(pxlo, v)
                   : ((v & 0x1F) << 3) | (((v & 0x3E0) >> 2) << 8) | (((v & 0x7C00) >> 7) << 16);
        } else {
          const BYTE* p = src + (fmt == BMF_24BPP ? 3 : 4) * x;
          v = p[0] | (p[1] << 8) | (p[2] << 16);
          if (pxlo) v = XLATEOBJ_iXlate(pxlo, v);
        }
        if (toGray) {
          dst[x] = GrayOf(pdev, v, printBlack);
        } else {
          // Stored blue first; PatternBrush swaps the bytes to red first when it sends the row.
          dst[3 * x] = Blue(v);
          dst[3 * x + 1] = Green(v);
          dst[3 * x + 2] = Red(v);
        }
      }
    }
    // PatternBrush turns these codes back into bit depths to recompute the stride, so the two
    // mappings must change together.
    rb->format = bits == 1 ? 1 : bits == 4 ? 2 : bits == 8 ? 3 : 5;
  } else {
    // Reached when there is neither a hatch style nor a bitmap with pixels; the brush is then
    // realized as a solid of translated entry 0.
    rb = static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(RealizedBrush)));
    if (!rb) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    desc.kind = 0;
    desc.color1 = pxlo ? XlateEntry(pxlo, 0, 0) : 0;
    desc.color2 = pxlo ? XlateEntry(pxlo, 1, 0) : 0xFFFFFF;
    FillRealizedBrush(pdev, &desc, rb);
  }
  pbo->pvRbrush = rb;
  return TRUE;
}

// -1 covers several cases: a null brush, a failed realization, and also a plain solid colour,
// which has no realization. Callers that need to tell them apart must look at iSolidColor first.
LONG GetBrushKind(BRUSHOBJ* pbo) {
  RealizedBrush* rb = Realization(pbo);
  if (!rb || rb->valid != 1) return -1;
  return rb->kind;
}

// A solid colour passes at once. Other brushes may be realized by this very call, and a null
// brush, kind -1, is refused.
int IsBrushDrawable(RenderPdev*, BRUSHOBJ* pbo) {
  if (!pbo) return 0;
  if (pbo->iSolidColor != 0xFFFFFFFF) return 1;
  RealizedBrush* rb = Realization(pbo);
  if (!rb || rb->valid != 1) return 0;
  return rb->kind == 1 || rb->kind == 11 || rb->kind == 21 || rb->kind == 22;
}

namespace {
int PatternBrush(RenderPdev* pdev, RealizedBrush* rb, DWORD flags) {
  const bool gray = IsGrayJob(pdev);
  const DWORD bits = rb->format == 1 ? 1 : rb->format == 2 ? 4 : rb->format == 3 ? 8 : 24;
  // Pixels are palette indices only if a colour table was stored; 8-bit gray levels arrive with
  // colorCount 0 and go out as direct values.
  const bool indexed = rb->format != 5 && rb->colorCount != 0;
  const DWORD w = rb->width, h = rb->height;
  // Has to give the same stride as DrvRealizeBrush, or the rows would be read from the wrong
  // offsets.
  const DWORD rowBytes = ((bits * w + 31) / 32) * 4;
  // Every coded row (with its 2-byte length) must fit one ReadRastPattern block.
  if (DELTA_ROW_LITERAL_SIZE(rowBytes) + 2 > 65532) return 0;
  BYTE* palette = nullptr;
  if (rb->format != 5) {
    if (indexed) {
      // One slot for each value a pixel can take, up to 256 entries or 768 bytes, even if the
      // table is shorter; PaletteOf fills the rest with white.
      DWORD entries = 1u << bits;
      palette = static_cast<BYTE*>(GlobalAllocZero(entries * 3, BRUSH_TAG));
      if (!palette) return 0;
      const DWORD* table = reinterpret_cast<const DWORD*>(reinterpret_cast<BYTE*>(rb) + rb->colorOffset);
      WORD n = PaletteOf(pdev, table, rb->colorCount, entries, PrintBlackOn(pdev, flags), palette);
      WriteSetColorSpace(pdev, gray ? 1 : 2, palette, n);
    } else {
      SpaceOnly(pdev);
    }
  }
  const DWORD blockCapacity = 65532;
  // Delta-row coding only where the model's PCL XL class takes it; rows go uncompressed elsewhere.
  const bool deltaRow = IsDeltaRowAvailable(GetRenderCmnDevCap()) != FALSE;
  const BYTE compress = deltaRow ? 3 : 0;
  // Holds the previous row, which delta-row coding compares against. It starts zeroed, so the
  // first row is coded against zeros.
  BYTE* seed = static_cast<BYTE*>(GlobalAllocZero(rowBytes, BRUSH_TAG));
  BYTE* row = static_cast<BYTE*>(GlobalAllocZero(rowBytes, BRUSH_TAG));
  BYTE* block = static_cast<BYTE*>(GlobalAllocZero(blockCapacity, BRUSH_TAG));
  if (!seed || !row || !block) {
    GlobalFreeMem(seed);
    GlobalFreeMem(row);
    GlobalFreeMem(block);
    GlobalFreeMem(palette);
    return 0;
  }
  // Every failure return lies above this line, so a pattern once begun always reaches
  // EndRastPatternCur.
  BeginRastPatternScaled(pdev, (WORD)w, (WORD)h, rb->format, indexed ? 1 : 0);
  const BYTE* pixels = reinterpret_cast<BYTE*>(rb) + sizeof(RealizedBrush);
  DWORD held = 0, blockStart = 0, blockRows = 0;
  bool marks = false;
  // The scan for marks runs only when this option is set, and stops at the first row found to
  // contain something other than white.
  const bool checkMarks = OemU8(GetOemDev(pdev->devModeObject), OEM_bStopBlankPaper) != 0;
  for (DWORD y = 0; y < h; ++y) {
    const BYTE* stored = pixels + (ULONGLONG)rowBytes * ((rb->rowOrder & 1) ? y : h - 1 - y);
    if (bits == 24) {
      std::memset(row, 0, rowBytes);
      for (DWORD x = 0; x < w; ++x) {
        row[3 * x] = stored[3 * x + 2];
        row[3 * x + 1] = stored[3 * x + 1];
        row[3 * x + 2] = stored[3 * x];
      }
    } else {
      std::memcpy(row, stored, rowBytes);
    }
    if (checkMarks && !marks) {
      if (!indexed)
        marks = HasNonWhitePixels(pdev, row, 0, bits, bits * w) != 0;
      else
        marks = HasNonWhiteIndexedPixels(pdev, row, rowBytes, gray ? 1 : 2, palette,
                                         gray ? (1u << bits) : 3u * (1u << bits), rb->format, bits * w) != 0;
    }
    // The size of a coded row is unknown until it is written, so the worst case is reserved and a
    // full block is flushed first. Uncompressed rows of 400 bytes, for example, go 163 to a block:
    // 163 * 400 = 65200, and one more would pass 65532.
    const DWORD most = deltaRow ? DELTA_ROW_LITERAL_SIZE(rowBytes) + 2 : rowBytes;
    if (held + most > blockCapacity) {
      ReadRastPatternCur(pdev, block, (WORD)blockStart, (WORD)blockRows, (WORD)held, compress);
      blockStart = y;
      blockRows = 0;
      held = 0;
    }
    if (deltaRow) {
      DWORD coded = DeltaRowCompress(row, seed, block + held + 2, rowBytes);
      // Each coded row is preceded by its length, low byte first: 300 bytes are announced as 0x2C,
      // 0x01.
      block[held] = (BYTE)coded;
      block[held + 1] = (BYTE)(coded >> 8);
      held += coded + 2;
      std::memcpy(seed, row, rowBytes);
    } else {
      std::memcpy(block + held, row, rowBytes);
      held += rowBytes;
    }
    ++blockRows;
  }
  // Sends the rows gathered since the last flush.
  if (blockRows) ReadRastPatternCur(pdev, block, (WORD)blockStart, (WORD)blockRows, (WORD)held, compress);
  if (checkMarks) UpdateWhitePatternList(pdev, GetStateScalars(pdev)->patternId, marks ? FALSE : TRUE);
  GetStateScalars(pdev)->patternPending = 0;
  EndRastPatternCur(pdev);
  PxlStateItems* it = GetStateItems(pdev);
  it->brushKind = 5;
  // Set only if the scan ran and found no marks; without the scan the pattern counts as not white.
  GetStateScalars(pdev)->brushWhite = checkMarks && !marks ? 1 : 0;
  GlobalFreeMem(seed);
  GlobalFreeMem(row);
  GlobalFreeMem(block);
  GlobalFreeMem(palette);
  return 1;
}
}  // namespace

namespace {
bool PosterNup(const OEMDEV* oem) {
  return oem->bNup && oem->nNup >= 7 && oem->nNup <= 9;
}

LONG ZoomedScale(RenderPdev* pdev) {
  const LONG zoom = CalcFitZoom(pdev);
  if (zoom <= 0) return 1000000;
  // Scales are in millionths: nScale 100 at zoom 100 gives 1000000, nScale 50 gives 500000.
  // Dividing before the last multiplication drops fractions of a percent, so zoom 70 gives 142 *
  // 10000 = 1420000.
  const LONGLONG scale = (LONGLONG)Oem(pdev)->nScale * 100 / zoom * 10000;
  return scale > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)scale;
}

// The page scale (millionths) the page content is drawn at, set again after the watermark cell
// was defined at device resolution.
LONG ContentScale(RenderPdev* pdev) {
  const OEMDEV* oem = Oem(pdev);
  // The cases are tried in order of precedence: binding fit, then N-up, then the plain page.
  // Within the last two, a scale that is not automatic goes through ZoomedScale.
  if (oem->bBinding && oem->nBindingMode == 1) return GetBindingFitScale(pdev);
  if (GetNupKind(pdev->devModeObject)) {
    if (!oem->bScaleAuto) return ZoomedScale(pdev);
    LONG kept;  // the N-up cell scale kept in the job block's cell area
    std::memcpy(&kept, pdev->job.reserved1088 + 8, sizeof kept);
    return kept;
  }
  if (!oem->bScaleAuto) return ZoomedScale(pdev);
  const SurfaceGeometry* g = &pdev->surfaceGeometry[0];
  PageGeometry page;
  std::memset(&page, 0, sizeof page);
  CalcPageGeometry(&page, pdev->devModeObject, oem->nOrientation);
  if (g->printWidthDots <= 0 || g->printHeightDots <= 0) return 1000000;
  // Ratio of the page's printable size to the surface's, in millionths: 4800 dots over 6000 gives
  // 8000 * 100 = 800000. The smaller of the two directions is taken so that the content fits both
  // ways.
  const LONGLONG x = (LONGLONG)page.printWidthDots * 10000 / g->printWidthDots * 100;
  const LONGLONG y = (LONGLONG)page.printHeightDots * 10000 / g->printHeightDots * 100;
  const LONGLONG scale = x < y ? x : y;
  return scale > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)scale;
}
}  // namespace

int BackgroundWatermarkBrush(RenderPdev* pdev) {
  const OEMDEV* oem = Oem(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const LONG drawType = cap ? cap->Watermark_DrawType : 1;
  // Entry 0, shown by 0 bits, is the watermark colour and entry 1 is white. Print-black is turned
  // off so that a gray watermark keeps its level.
  const DWORD colors[2] = {(DWORD)oem->WmkInfo.crColor, 0xFFFFFF};
  BYTE palette[6];
  const WORD n = PaletteOf(pdev, colors, 2, 2, false, palette);
  WriteSetColorSpace(pdev, IsGrayJob(pdev) ? 1 : 2, palette, n);
  if (drawType == 3 && !PosterNup(oem)) {
    // The cell is defined at device resolution.
    WriteSetPageDefaultCTM(pdev);
    WriteSetPageScale(pdev, 1000000, 1000000);
  }
  BeginRastPatternCur(pdev, 16, 16, 16, 16, 1, 1);
  if (drawType == 2) {
    // A solid cell of the watermark colour.
    static const BYTE solid[64] = {};
    ReadRastPatternCur(pdev, solid, 0, 16, sizeof solid, 0);
  } else if (IsDeltaRowAvailable(cap)) {
    // A checkerboard of 4 x 4 squares of watermark colour and white, in delta rows: each group is
    // a row replacing its first two bytes and three rows repeating it.
    static const BYTE checker[44] = {
        3, 0, 0x20, 0xF0, 0xF0, 0, 0, 0, 0, 0, 0, 3, 0, 0x20, 0x0F, 0x0F, 0, 0, 0, 0, 0, 0,
        3, 0, 0x20, 0xF0, 0xF0, 0, 0, 0, 0, 0, 0, 3, 0, 0x20, 0x0F, 0x0F, 0, 0, 0, 0, 0, 0};
    ReadRastPatternCur(pdev, checker, 0, 16, sizeof checker, 3);
  } else {
    // The same checkerboard uncompressed, for classes without delta rows: 16 rows of two bytes,
    // each padded to four.
    BYTE checker[64] = {};
    // Rows 0 to 3 hold 0xF0, four white pixels and then four coloured ones; rows 4 to 7 hold 0x0F,
    // the reverse. The two padding bytes of each row stay zero.
    for (int y = 0; y < 16; ++y) checker[4 * y] = checker[4 * y + 1] = (y / 4) % 2 ? 0x0F : 0xF0;
    ReadRastPatternCur(pdev, checker, 0, 16, sizeof checker, 0);
  }
  EndRastPatternCur(pdev);
  // The same condition as before the cell, so that the page scale is put back exactly when it was
  // changed.
  if (drawType == 3 && !PosterNup(oem)) {
    const LONG scale = ContentScale(pdev);
    WriteSetPageOrigin(pdev);
    WriteSetPageScale(pdev, scale, scale);
  }
  WriteSetPaintTxMode(pdev, 1);
  WriteSetSourceTxMode(pdev, 1);
  return 1;
}

// Returns 0 for a missing brush or a pattern that could not be sent. A realization that is missing
// or not valid returns 1 with nothing written, so 1 does not prove that the source changed.
int BrushSourceSet(RenderPdev* pdev, BRUSHOBJ* pbo, DWORD, DWORD flags) {
  if (!pbo) {
    SetNullBrush(pdev);
    return 0;
  }
  RealizedBrush* rb = Realization(pbo);
  // While the printer-interface module draws a watermark behind the page, its fills become the
  // watermark pattern.
  const bool background = pdev->job.watermarkDrawing && Oem(pdev)->WmkInfo.bBkGrnd;
  // Values above 0xFFFFFF are not plain RGB colours and select the null brush.
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    if (background)
      BackgroundWatermarkBrush(pdev);
    else if (pbo->iSolidColor <= 0xFFFFFF)
      SetSolidBrush(pdev, pbo->iSolidColor, flags);
    else
      SetNullBrush(pdev);
    return 1;
  }
  if (!rb || rb->valid != 1) return 1;
  switch (rb->kind) {
    case -1:
      SpaceOnly(pdev);
      SetNullBrush(pdev);
      return 1;
    case BRUSH_SOLID_DARK:
    case BRUSH_SOLID_LIGHT:
      if (background)
        BackgroundWatermarkBrush(pdev);
      else
        SetSolidBrush(pdev, rb->color1, flags);
      return 1;
    // Hatches and patterns keep their own look even while a background watermark is drawn; only
    // solid fills are replaced.
    case BRUSH_HATCH: {
      DWORD colors[2] = {rb->color1, rb->color2};
      BYTE palette[6];
      WORD n = PaletteOf(pdev, colors, 2, 2, PrintBlackOn(pdev, flags), palette);
      WriteSetColorSpace(pdev, IsGrayJob(pdev) ? 1 : 2, palette, n);
      GetStateScalars(pdev)->patternPending = 1;
      if (rb->hatchIndex >= 1 && rb->hatchIndex <= 6)
        SetBrushSourceCur(pdev, HatchCells[rb->hatchIndex - 1], 8, 8, 8, FALSE);
      return 1;
    }
    case BRUSH_PATTERN:
      return PatternBrush(pdev, rb, flags);
    default:
      return 1;
  }
}

int BuildPenDescription(RenderPdev* pdev, LINEATTRS* la, XFORMOBJ* pxo, PenDescription* pen) {
  std::memset(pen, 0, sizeof *pen);
  pen->style = 1;
  const bool geometric = (la->fl & LA_GEOMETRIC) != 0;
  if (la->pstyle && la->cstyle) {
    // At most 20 entries are kept, the size of the dash array PenSourceSet fills.
    LONG n = la->cstyle > 20 ? 20 : (LONG)la->cstyle;
    bool any = false;
    for (LONG i = 0; i < n; ++i) {
      // Geometric pens store dash lengths as floats, cosmetic ones as integers, which are
      // multiplied by 12 here: a dash of 3 becomes 36.
      pen->dash[i] = geometric ? (LONG)la->pstyle[i].e : la->pstyle[i].l * 12;
      if (pen->dash[i]) any = true;
    }
    // A style made up entirely of zeros would draw nothing useful, so the pen stays solid.
    if (any) {
      pen->style = 7;
      pen->dashCount = n;
    } else {
      std::memset(pen->dash, 0, sizeof pen->dash);
    }
  }
  if (geometric) {
    pen->width = (LONG)la->elWidth.e;
    XFORML m;
    // The width follows the transform only for a pure scale, using the horizontal factor; other
    // transforms leave it as given. The product passes through 1/256 steps and is rounded down:
    // 1.5 * 2.5 = 3.75 becomes 960, and 960 >> 8 = 3.
    if (pxo && XFORMOBJ_iGetXform(pxo, &m) == GX_SCALE)
      pen->width = (LONG)(m.eM11 * la->elWidth.e * 256.0f) >> 8;
  } else {
    pen->width = la->elWidth.l;
  }
  // Only negative widths are replaced; 0 passes through unchanged.
  if (pen->width < 0) pen->width = pdev->resoH == 300 ? 4 : 8;
  return 1;
}

int PenSourceSet(RenderPdev* pdev, LINEATTRS* la, BRUSHOBJ* pbo, XFORMOBJ* pxo, DWORD flags) {
  if (!la) {
    WriteSetPenSource(pdev, nullptr, TRUE);
    return 0;
  }
  SpaceOnly(pdev);
  PenDescription pen;
  BuildPenDescription(pdev, la, pxo, &pen);
  // A pen has one colour: the solid one, or colour 1 of the realization, which for a hatch is the
  // line colour. With neither it stays black.
  DWORD color = 0;
  if (pbo && pbo->iSolidColor != 0xFFFFFFFF) {
    color = pbo->iSolidColor;
  } else if (RealizedBrush* rb = Realization(pbo)) {
    color = rb->color1;
  }
  BYTE c[3];
  if (IsGrayJob(pdev)) {
    c[0] = GrayOf(pdev, color, PrintBlackOn(pdev, flags));
  } else {
    c[0] = Red(color);
    c[1] = Green(color);
    c[2] = Blue(color);
  }
  WriteSetPenSource(pdev, c, FALSE);
  // The width is sent as 16 bits, so larger values are held at 0xFFFF instead of wrapping to a
  // thin line.
  SetPenWidthCached(pdev, (WORD)(pen.width > 0xFFFF ? 0xFFFF : pen.width));
  SetRoundCapCached(pdev);
  SetRoundJoinCached(pdev);
  if (pen.dashCount) {
    WORD dash[20];
    for (LONG i = 0; i < pen.dashCount; ++i) dash[i] = (WORD)pen.dash[i];
    SetPenDashStyle(pdev, 0, dash, (WORD)pen.dashCount);
  } else {
    // Sent for solid pens too, since a dash pattern set for an earlier pen would otherwise remain
    // in force.
    SetPenDashStyle(pdev, 0, nullptr, 0);
  }
  return 1;
}
