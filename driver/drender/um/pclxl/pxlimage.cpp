// Raster image emission.
#include "pclxl/pxlimage.h"

#include <algorithm>
#include <cstring>

#include "frame/blankcheck.h"
#include "frame/jobsettings.h"
#include "pclxl/pxlstate.h"
#include "pclxl/rastercomp.h"
#include "settings/oemdev.h"

#define IMAGE_TAG POOL_TAG('P', 'x', 'I', 'm')

namespace {
const OEMDEV* Oem(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
}

// Bits per source pixel, bits per pixel sent and the depth code of an engine bitmap format.
struct ImageFormat {
  DWORD sourceBits;
  DWORD sentBits;
  DWORD depthCode;
};
bool FormatOf(ULONG format, ImageFormat* f) {
  const DWORD bits = BitmapFormatBits(format);
  switch (bits) {
    case 1:
    case 4:
    case 8:
      *f = {bits, bits, bits == 1 ? 1u : bits == 4 ? 2u : 3u};
      return true;
    case 16:
    case 24:
    case 32:
      *f = {bits, 24, 5};
      return true;
    default:
      return false;
  }
}

bool NearWhite(const BYTE* p) {
  BYTE a = p[0], b = p[1], c = p[2];
  return (a == 255 && b == 255 && c == 255) || (a == 254 && b == 254 && c == 254) ||
         (a == 255 && b == 254 && c == 255) || (a == 254 && b == 254 && c == 255) ||
         (a == 255 && b == 255 && c == 254) || (a == 254 && b == 255 && c == 254);
}

// An indexed row has marks when one of its pixels shows a palette entry that is not white.
bool IndexedRowHasMarks(const BYTE* row, DWORD bits, DWORD pixels, BYTE space, const BYTE* palette,
                        DWORD entries) {
  for (DWORD i = 0; i < pixels; ++i) {
    DWORD index;
    if (bits == 8)
      index = row[i];
    else if (bits == 4)
      index = (i & 1) ? (row[i >> 1] & 0x0F) : (row[i >> 1] >> 4);
    else
      index = (row[i >> 3] >> (7 - (i & 7))) & 1;
    if (index >= entries) return true;
    if (space == 1) {
      if (palette[index] != 255 && palette[index] != 254) return true;
    } else if (!NearWhite(palette + 3 * index)) {
      return true;
    }
  }
  return false;
}
// The drawn rectangle of an image with marks for the blank-ratio check: the destination inside the
// clip bounds (nothing when they do not meet), else the one that is given.
void ReportImageRect(RenderPdev* pdev, CLIPOBJ* pco, const RECTL* destination) {
  RECTL r;
  if (destination && pco) {
    if (IntersectDrawRect(&r, destination, &pco->rclBounds)) AddBlankCheckRect(pdev, &r);
  } else if (destination) {
    AddBlankCheckRect(pdev, destination);
  } else if (pco) {
    AddBlankCheckRect(pdev, &pco->rclBounds);
  }
}
}  // namespace

DWORD BitmapFormatBits(ULONG format) {
  switch (format) {
    case BMF_1BPP:
      return 1;
    case BMF_4BPP:
      return 4;
    case BMF_8BPP:
      return 8;
    case BMF_16BPP:
      return 16;
    case BMF_24BPP:
      return 24;
    case BMF_32BPP:
      return 32;
    default:
      return 0;
  }
}

bool ClipRegionToBitmap(const POINTL* origin, LONG cx, LONG cy, LONG* width, LONG* height, POINTL* at) {
  LONG x = origin ? origin->x : 0, y = origin ? origin->y : 0;
  if (x < 0) {
    *width += x;
    x = 0;
  }
  if (y < 0) {
    *height += y;
    y = 0;
  }
  *width = std::min<LONG>(*width, cx - x);
  *height = std::min<LONG>(*height, cy - y);
  *at = {x, y};
  return *width > 0 && *height > 0;
}


DWORD GetRowTranslation(XLATEOBJ* pxlo, DWORD bitsPerPixel, int dropFourth) {
  if (bitsPerPixel < 16) return 0;
  if (!pxlo) {
    if (bitsPerPixel == 16) return ROWX_TRANSLATE;
    return bitsPerPixel == 32 ? ROWX_DROP4TH : 0;
  }
  if (bitsPerPixel == 32 && dropFourth) return ROWX_TRANSLATE | ROWX_DROP4TH;
  if (bitsPerPixel == 16) return ROWX_TRANSLATE;
  ULONG r = XLATEOBJ_iXlate(pxlo, 0xFF), g = XLATEOBJ_iXlate(pxlo, 0xFF00), b = XLATEOBJ_iXlate(pxlo, 0xFF0000),
        x = XLATEOBJ_iXlate(pxlo, 0xFF000000);
  // An identity translation may keep the fourth byte or drop it.
  bool fourth = x == 0 || x == 0xFF000000;
  if (r == 0xFF && g == 0xFF00 && b == 0xFF0000 && fourth) return bitsPerPixel == 24 ? 0 : ROWX_DROP4TH;
  if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF && fourth) return ROWX_TRANSLATE | ROWX_SWAP;
  return ROWX_TRANSLATE;
}

void ShiftRowBits(const BYTE* src, BYTE* dst, DWORD bitCount, DWORD shift) {
  DWORD remaining = bitCount, k = 0;
  // A full output byte needs bits of the next source byte only while more than 8 - shift remain.
  while (remaining > 8 - shift) {
    dst[k] = (BYTE)((src[k] << shift) | (src[k + 1] >> (8 - shift)));
    remaining = remaining > 8 ? remaining - 8 : 0;
    ++k;
  }
  if (remaining) dst[k] = (BYTE)(src[k] << shift);
}

void TranslateRowTo24(const BYTE* src, BYTE* dst, XLATEOBJ* pxlo, DWORD rowFlags, DWORD bitsPerPixel,
                      DWORD pixels) {
  // One loop per kind of row, so that the plain byte moves run without a test per pixel.
  if (bitsPerPixel == 16) {
    for (DWORD i = 0; i < pixels; ++i, dst += 3, src += 2) {
      DWORD v = src[0] | (src[1] << 8);
      if (pxlo) {
        DWORD c = XLATEOBJ_iXlate(pxlo, v);
        dst[0] = (BYTE)c;
        dst[1] = (BYTE)(c >> 8);
        dst[2] = (BYTE)(c >> 16);
      } else {
        dst[0] = (BYTE)((v & 0x1F) << 3);
        dst[1] = (BYTE)((v & 0x3E0) >> 2);
        dst[2] = (BYTE)((v & 0x7C00) >> 7);
      }
    }
    return;
  }
  const DWORD step = bitsPerPixel == 32 ? 4 : 3;
  if (rowFlags & ROWX_SWAP) {
    for (DWORD i = 0; i < pixels; ++i, dst += 3, src += step) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
    return;
  }
  if (!pxlo || (bitsPerPixel == 32 && (rowFlags & ROWX_DROP4TH))) {
    // The colour's three low bytes as they are.
    if (step == 3) {
      std::memmove(dst, src, size_t(pixels) * 3);
      return;
    }
    for (DWORD i = 0; i < pixels; ++i, dst += 3, src += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
    return;
  }
  for (DWORD i = 0; i < pixels; ++i, dst += 3, src += step) {
    DWORD v = src[0] | (src[1] << 8) | (src[2] << 16);
    if (step == 4) v |= (DWORD)src[3] << 24;
    v = XLATEOBJ_iXlate(pxlo, v);
    dst[0] = (BYTE)v;
    dst[1] = (BYTE)(v >> 8);
    dst[2] = (BYTE)(v >> 16);
  }
}

int JpegSourceHasMarks(RenderPdev*, const JpegEncodeParams* params, DWORD bitsPerPixel) {
  if (!params || !params->pixels) return 0;
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return 0;
  const BYTE* row = static_cast<const BYTE*>(params->pixels);
  DWORD unit = bitsPerPixel / 8;
  for (DWORD y = 0; y < params->height; ++y, row += params->stride) {
    const BYTE* p = row;
    for (DWORD x = 0; x < params->width; ++x, p += unit) {
      if (bitsPerPixel == 16) {
        if ((p[0] | (p[1] << 8)) != 0x7FFF) return 1;
      } else if (!NearWhite(p)) {
        return 1;
      }
    }
  }
  return 0;
}

int JpegImageEmit(RenderPdev* pdev, SURFOBJ* pso, const POINTL* origin, LONG width, LONG height,
                  DWORD bitsPerPixel, DWORD depthCode, BYTE indexed, const RECTL* destination, DWORD rowFlags,
                  BYTE quality, BYTE sampling, CLIPOBJ* pco) {
  JobBlock* job = &pdev->job;
  if (!job->jpegModule) {
    WCHAR path[MAX_PATH];
    if (GetModuleSiblingPath(u"ZEDQ_JPG.DLL", path, MAX_PATH)) job->jpegModule = LoadLibraryW(path);
  }
  if (!job->jpegModule) return 0;
  int result = 0;
  BYTE* copy = nullptr;
  BYTE* coded = nullptr;
  auto encode = reinterpret_cast<PFN_Jpeg_EncodeStart>(GetProcAddress(job->jpegModule, "Jpeg_EncodeStart"));
  if (encode && width > 0 && height > 0) {
    LONG x = origin ? origin->x : 0, y = origin ? origin->y : 0;
    JpegEncodeParams p = {};
    DWORD stride;
    bool whole = x == 0 && y == 0 && width == pso->sizlBitmap.cx && height == pso->sizlBitmap.cy &&
                 pso->lDelta < 0;
    if (whole) {
      // A bottom-up bitmap is already in the encoder's row order.
      stride = (DWORD)(-pso->lDelta);
      p.pixels = static_cast<BYTE*>(pso->pvScan0) + (ptrdiff_t)(height - 1) * pso->lDelta;
    } else {
      stride = ((bitsPerPixel * (DWORD)width + 31) / 32) * 4;
      copy = static_cast<BYTE*>(GlobalAllocZero((size_t)stride * (size_t)height, IMAGE_TAG));
      if (copy) {
        DWORD bytes = (DWORD)width * (bitsPerPixel / 8);
        for (LONG r = 0; r < height; ++r) {
          const BYTE* row = static_cast<const BYTE*>(pso->pvScan0) + (ptrdiff_t)(y + r) * pso->lDelta +
                            (size_t)x * (bitsPerPixel / 8);
          std::memcpy(copy + (size_t)(height - 1 - r) * stride, row, bytes);
        }
      }
      p.pixels = copy;
    }
    if (p.pixels) {
      p.inputBytes = stride * (DWORD)height;
      p.output = nullptr;
      p.outputSize = 0;
      p.width = (uint32_t)width;
      p.height = (uint32_t)height;
      p.stride = stride;
      p.bitsPerPixel = (uint16_t)bitsPerPixel;
      p.quality = quality;
      p.sampling = sampling;
      p.pixelOrder = (bitsPerPixel == 16 || (rowFlags & ROWX_SWAP)) ? 1 : 0;
      if (Oem(pdev)->bStopBlankPaper && !(job->pageHasMarks & 2) && JpegSourceHasMarks(pdev, &p, bitsPerPixel))
        job->pageHasMarks |= 2;
      if (IsBlankCheckOn(pdev) && JpegSourceHasMarks(pdev, &p, bitsPerPixel)) ReportImageRect(pdev, pco, destination);
      if (encode(&p, JPEG_MODE_MEASURE) == 0 && p.outputSize) {
        coded = static_cast<BYTE*>(GlobalAllocZero(p.outputSize, IMAGE_TAG));
        if (coded) {
          p.output = coded;
          if (encode(&p, JPEG_MODE_ENCODE) == 0) {
            WriteBeginImage(pdev, (WORD)width, (WORD)height, (WORD)depthCode, indexed, destination);
            WriteReadImage(pdev, coded, 0, (WORD)height, p.outputSize, PXL_COMPRESS_JPEG);
            WriteEndImage(pdev);
            result = 1;
          }
        }
      }
    }
  }
  GlobalFreeMem(copy);
  GlobalFreeMem(coded);
  FreeLibrary(job->jpegModule);
  job->jpegModule = nullptr;
  return result;
}

int ImageEmit(RenderPdev* pdev, CLIPOBJ* pco, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin,
              const RECTL* destination, XLATEOBJ* pxlo, int bitBlt, int dropFourth) {
  if (!pdev || !pso) return 0;
  const OEMDEV* oem = Oem(pdev);
  JobBlock* job = &pdev->job;
  const bool gray = IsGrayJob(pdev);
  const bool printBlackAll = oem->bPrintBlack && oem->nPrintBlack == 1 && !job->watermarkDrawing;

  // The region, clipped to the bitmap.
  POINTL at;
  ClipRegionToBitmap(origin, pso->sizlBitmap.cx, pso->sizlBitmap.cy, &width, &height, &at);
  // SourceWidth, SourceHeight and StartLine are 16-bit: a larger region is cut rather than wrapped.
  width = std::min<LONG>(width, 0xFFFF);
  height = std::min<LONG>(height, 0xFFFF);

  ImageCompressionChoice choice;
  ChooseImageCompression(pdev, pso, &at, width, height, &choice);
  const BOOL deltaRow = IsDeltaRowAvailable(GetRenderCmnDevCap());
  LONG mode = choice.mode;
  // Bit-block images go to JPEG only when every image is to be JPEG-coded.
  if (bitBlt && oem->nCompressMode != 5) mode = deltaRow ? PXL_COMPRESS_DELTA_ROW : PXL_COMPRESS_RLE;
  if (width <= 0 || height <= 0) return 1;

  ImageFormat fmt;
  if (!FormatOf(pso->iBitmapFormat, &fmt) || !pso->pvScan0) return 0;
  const BYTE* src = static_cast<const BYTE*>(pso->pvScan0) + (ptrdiff_t)at.y * pso->lDelta +
                    ((size_t)at.x * fmt.sourceBits) / 8;
  const DWORD bitOffset = (DWORD)(((size_t)at.x * fmt.sourceBits) % 8);
  DWORD flags = GetRowTranslation(pxlo, fmt.sourceBits, dropFourth) | (bitOffset ? ROWX_SHIFT : 0);

  // The image goes to its destination; without one, to the page origin at its own size.
  RECTL dest = destination ? *destination : RECTL{0, 0, width, height};
  const POINTL position = {dest.left, dest.top};

  BYTE space = gray ? 1 : 2;  // eGray, eRGB
  BYTE indexed = 0;
  BYTE palette[768];
  DWORD entries = 0;
  if (fmt.sourceBits <= 8) {
    indexed = (!pxlo || (pxlo->flXlate & XO_TABLE)) ? 1 : 0;
    if (indexed) {
      entries = 1u << fmt.sourceBits;
      for (DWORD j = 0; j < entries; ++j) {
        DWORD c;
        if (!pxlo)
          c = j | (j << 8) | (j << 16);
        else if (pxlo->pulXlate && j < pxlo->cEntries)
          c = pxlo->pulXlate[j];
        else
          c = 0xFFFFFF;
        if (gray) {
          BYTE g = (!pxlo && !printBlackAll) ? (BYTE)j : (BYTE)RgbToGray(pdev, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
          if (printBlackAll && g != 255) g = 0;
          palette[j] = g;
        } else {
          palette[3 * j] = (BYTE)c;
          palette[3 * j + 1] = (BYTE)(c >> 8);
          palette[3 * j + 2] = (BYTE)(c >> 16);
        }
      }
      WriteSetColorSpace(pdev, space, palette, (WORD)(gray ? entries : 3 * entries));
    } else {
      WriteSetColorSpace(pdev, space, nullptr, 0);
    }
    // Delta-row only where the model's stream allows it, as for high-colour images.
    if (mode != PXL_COMPRESS_RLE && mode != PXL_COMPRESS_DELTA_ROW)
      mode = deltaRow ? PXL_COMPRESS_DELTA_ROW : PXL_COMPRESS_RLE;
  } else {
    space = 2;
    WriteSetColorSpace(pdev, space, nullptr, 0);
    if (mode == PXL_COMPRESS_JPEG && (oem->nCompressMode == 5 || pso->lDelta < 0)) {
      WriteSetCursor(pdev, position.x, position.y);
      if (JpegImageEmit(pdev, pso, &at, width, height, fmt.sourceBits, fmt.depthCode, 0, &dest, flags,
                        choice.quality, choice.sampling, pco))
        return 1;
    }
    mode = deltaRow ? PXL_COMPRESS_DELTA_ROW : PXL_COMPRESS_RLE;
  }

  const DWORD rowBits = (DWORD)width * fmt.sentBits;
  const DWORD rowBytes = (rowBits + 7) / 8;
  const DWORD padded = ((rowBits + 31) / 32) * 4;
  const DWORD rowsPerBlock = padded > 32766 ? 1 : 65532 / padded / 2;
  const size_t blockCapacity = (size_t)padded * rowsPerBlock * 2;
  BYTE* row = static_cast<BYTE*>(GlobalAllocZero(padded, IMAGE_TAG));
  BYTE* block = static_cast<BYTE*>(GlobalAllocZero(blockCapacity, IMAGE_TAG));
  BYTE* coded = static_cast<BYTE*>(GlobalAllocZero((size_t)padded * 6, IMAGE_TAG));
  BYTE* seed = static_cast<BYTE*>(GlobalAllocZero(padded, IMAGE_TAG));
  if (!row || !block || !coded || !seed) {
    GlobalFreeMem(row);
    GlobalFreeMem(block);
    GlobalFreeMem(coded);
    GlobalFreeMem(seed);
    return 0;
  }

  WriteSetCursor(pdev, position.x, position.y);
  WriteBeginImage(pdev, (WORD)width, (WORD)height, (WORD)fmt.depthCode, indexed, &dest);

  const bool testMarks = oem->bStopBlankPaper != 0;
  const bool blankCheck = IsBlankCheckOn(pdev) != 0;
  bool imageMarks = false;
  const bool deltaFits = DELTA_ROW_LITERAL_SIZE(rowBytes) < 65536;
  bool firstDelta = true;
  DWORD written = 0, blockRows = 0;
  size_t blockBytes = 0;
  BYTE blockMode = 0;
  auto flush = [&]() {
    if (!blockRows) return;
    WriteReadImage(pdev, block, (WORD)written, (WORD)blockRows, (DWORD)blockBytes, blockMode);
    written += blockRows;
    blockRows = 0;
    blockBytes = 0;
  };
  for (LONG r = 0; r < height; ++r, src += pso->lDelta) {
    // Rows are prepared in the row buffer, whose padding stays zero.
    if (fmt.sourceBits <= 8) {
      if (flags & ROWX_SHIFT)
        ShiftRowBits(src, row, rowBits, bitOffset);
      else
        std::memcpy(row, src, rowBytes);
    } else if (flags & (ROWX_TRANSLATE | ROWX_SWAP | ROWX_DROP4TH)) {
      TranslateRowTo24(src, row, pxlo, flags, fmt.sourceBits, (DWORD)width);
    } else {
      std::memcpy(row, src, rowBytes);
    }
    const bool pageTest = testMarks && !(job->pageHasMarks & 2), imageTest = blankCheck && !imageMarks;
    if (pageTest || imageTest) {
      bool marks = indexed ? IndexedRowHasMarks(row, fmt.sentBits, (DWORD)width, space, palette, entries)
                           : HasNonWhitePixels(pdev, row, 0, fmt.sourceBits <= 8 ? fmt.sentBits : 24, rowBits) != 0;
      if (marks && pageTest) job->pageHasMarks |= 2;
      if (marks && imageTest) imageMarks = true;
    }

    const BYTE* data;
    size_t length;
    BYTE rowMode;
    if (mode == PXL_COMPRESS_DELTA_ROW && deltaFits) {
      DWORD n = firstDelta ? DeltaRowLiteral(row, coded + 2, rowBytes)
                           : DeltaRowCompress(row, seed, coded + 2, rowBytes);
      coded[0] = (BYTE)n;
      coded[1] = (BYTE)(n >> 8);
      data = coded;
      length = n + 2;
      rowMode = PXL_COMPRESS_DELTA_ROW;
      std::memcpy(seed, row, rowBytes);
      firstDelta = false;
    } else {
      DWORD n = RleCompress(coded, row, padded);
      if (n > padded) {
        data = row;
        length = padded;
        rowMode = PXL_COMPRESS_NONE;
      } else {
        data = coded;
        length = n;
        rowMode = PXL_COMPRESS_RLE;
      }
    }
    if (blockRows && (blockRows == rowsPerBlock || rowMode != blockMode || blockBytes + length > blockCapacity))
      flush();
    std::memcpy(block + blockBytes, data, length);
    blockBytes += length;
    ++blockRows;
    blockMode = rowMode;
  }
  flush();
  WriteEndImage(pdev);
  if (imageMarks) ReportImageRect(pdev, pco, &dest);

  GlobalFreeMem(row);
  GlobalFreeMem(block);
  GlobalFreeMem(coded);
  GlobalFreeMem(seed);
  return 1;
}
