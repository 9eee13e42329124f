// Bit-block, stretch, copy and gradient hooks.
#include "pclxl/bitblt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/blankcheck.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "pclxl/drawhooks.h"
#include "pclxl/pxlbrush.h"
#include "pclxl/pxlimage.h"
#include "pclxl/pxlpath.h"
#include "pclxl/rastercomp.h"
#include "settings/oemdev.h"

#define BLIT_TAG POOL_TAG('P', 'x', 'B', 'l')

namespace {
const OEMDEV* Oem(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
}

// The sixteen ROPs whose result does not depend on the source.
bool IsSourceFreeRop(BYTE rop) {
  static const BYTE kFree[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  return std::find(kFree, kFree + 16, rop) != kFree + 16;
}

void ReleaseTemp(SURFOBJ* so, HBITMAP bitmap) {
  if (so) EngUnlockSurface(so);
  if (bitmap) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

// A bitmap of the given orientation, associated with the device and locked.
SURFOBJ* CreateSurface(HDEV hdev, HBITMAP* bitmap, LONG width, LONG height, ULONG format, PVOID bits,
                       bool topDown) {
  *bitmap = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  SIZEL size = {width, height};
  HBITMAP h = EngCreateBitmap(size, (LONG)BitmapStride(format, width), format, topDown ? BMF_TOPDOWN : 0, bits);
  *bitmap = h;
  if (!h) return nullptr;
  if (!EngAssociateSurface(reinterpret_cast<HSURF>(h), hdev, 0)) return nullptr;
  return EngLockSurface(reinterpret_cast<HSURF>(h));
}

// The clip object of the page as a rectangle in a temporary bitmap whose origin lies at (dx, dy)
// of the page; null (the whole bitmap) for no clip or a trivial one.
CLIPOBJ* ClipInBitmap(CLIPOBJ* pco, LONG dx, LONG dy, CLIPOBJ* local) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return nullptr;
  *local = *pco;
  local->iUniq = 0;
  local->iDComplexity = DC_RECT;
  local->rclBounds.left -= dx;
  local->rclBounds.right -= dx;
  local->rclBounds.top -= dy;
  local->rclBounds.bottom -= dy;
  return local;
}

COLORADJUSTMENT* FallbackColorAdjustment(RenderPdev* pdev, COLORADJUSTMENT* given) {
  return ((pdev->metrics.hookCapabilities[0] & 0x40) && given) ? given : &pdev->colorAdjustment;
}
ULONG FallbackStretchMode(RenderPdev* pdev, ULONG given) {
  return (pdev->metrics.hookCapabilities[0] & 0x20) ? given : HALFTONE;
}

// Print-black of the image paths: everything, unless a watermark is drawn; for gradients also
// not while a form is registered or an overlay is printed.
bool ImagePrintBlack(RenderPdev* pdev, int gradient) {
  const OEMDEV* oem = Oem(pdev);
  if (!oem->bPrintBlack || pdev->job.watermarkDrawing) return false;
  if (!gradient) return oem->nPrintBlack == 1;
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  LONG type = cap ? cap->Overlay_DlgType : 0;
  bool registering = type == 1 ? oem->bCreateForm != 0
                               : type == 2 && (oem->nOverlay_Switch_op == 1 || oem->nOverlay_Switch_op == 4);
  bool overlay = type == 1 ? oem->bOverlay != 0 : type == 2 && oem->nOverlay_Switch_op == 2;
  return !registering && !overlay;
}

// The JPEG size rule: sides of 1024 and more are brought to a longer side of 1024 below 2048,
// else halved.
void JpegReduce(LONG* w, LONG* h) {
  if (*w < 1024 || *h < 1024) return;
  if (*w < 2048 && *h < 2048) {
    if (*w >= *h) {
      *h = *h * 1024 / *w;
      *w = 1024;
    } else {
      *w = *w * 1024 / *h;
      *h = 1024;
    }
  } else {
    *w /= 2;
    *h /= 2;
  }
}

BOOL StretchRender(RenderPdev* pdev, CLIPOBJ* pco, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin,
                   RECTL* destination, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, BRUSHOBJ* pbo,
                   ROP4 rop4, int skipClip, int gradient, bool sourceTransparent) {
  const OEMDEV* oem = Oem(pdev);
  const bool gray = IsGrayJob(pdev);
  const bool printBlack = ImagePrintBlack(pdev, gradient);
  if (!skipClip) ApplyClip(pdev, pco, nullptr);
  BrushSourceSet(pdev, pbo, 0, 0);
  SetDrawRop(pdev, 0, (BYTE)rop4);
  if (sourceTransparent) {
    // White pixels of the image leave the page as it is; the next ROP change sets it back.
    WriteSetSourceTxMode(pdev, 1);
    GetStateScalars(pdev)->sourceTxMode = 1;
  }
  PenSourceSet(pdev, nullptr, nullptr, nullptr, 0);
  SetFillModeCached(pdev, 0);

  SURFOBJ source = *pso;
  SURFOBJ* src = &source;
  bool mirrored = false;
  LONG dw = width, dh = height;
  if (destination) {
    if (destination->right < destination->left) {
      std::swap(destination->left, destination->right);
      mirrored = true;
    }
    if (destination->bottom < destination->top) {
      std::swap(destination->top, destination->bottom);
      mirrored = true;
      // Upside down without copying: scan line 0 becomes the other end of the bits.
      if (source.pvScan0 && source.sizlBitmap.cy > 0) {
        source.pvScan0 = static_cast<BYTE*>(source.pvScan0) + (ptrdiff_t)(source.sizlBitmap.cy - 1) * source.lDelta;
        source.lDelta = -source.lDelta;
      }
    }
    dw = destination->right - destination->left;
    dh = destination->bottom - destination->top;
  }
  if (dw <= 0 || dh <= 0 || width <= 0 || height <= 0) return TRUE;

  POINTL org = origin ? *origin : POINTL{0, 0};
  const bool jpeg = oem->nCompressMode == 5 && pdev->job.compressionMethod == PXL_COMPRESS_JPEG;
  LONG tw = 0, th = 0;
  bool reduce = false;
  if ((LONGLONG)dw * dh < (LONGLONG)width * height && !mirrored) {
    // The engine shrinks; the printer only enlarges.
    tw = dw;
    th = dh;
    if (jpeg) JpegReduce(&tw, &th);
    reduce = true;
  } else if (jpeg && width >= 1024 && height >= 1024) {
    tw = width;
    th = height;
    JpegReduce(&tw, &th);
    reduce = true;
  }
  HBITMAP reducedBitmap = nullptr;
  SURFOBJ* reduced = nullptr;
  if (reduce) {
    reduced = CreateSurface(pdev->hdev, &reducedBitmap, tw, th, src->iBitmapFormat, nullptr, true);
    RECTL all = {0, 0, tw, th};
    RECTL from = {org.x, org.y, org.x + width, org.y + height};
    if (!reduced ||
        !EngStretchBlt(reduced, src, nullptr, nullptr, nullptr, pca, pptlHTOrg, &all, &from, nullptr, COLORONCOLOR)) {
      ReleaseTemp(reduced, reducedBitmap);
      return FALSE;
    }
    src = reduced;
    org = {0, 0};
    width = tw;
    height = th;
  }

  if (gray && BitmapFormatBits(src->iBitmapFormat) >= 16) {
    HBITMAP grayBitmap = nullptr;
    SURFOBJ* graySurface =
        CreateSurface(pdev->hdev, &grayBitmap, src->sizlBitmap.cx, src->sizlBitmap.cy, BMF_8BPP, nullptr, true);
    if (graySurface && (printBlack ? ConvertToGrayBlack(pdev, src, width, height, &org, pxlo, graySurface)
                                   : ConvertToGray(pdev, src, width, height, &org, pxlo, graySurface)))
      ImageEmit(pdev, pco, graySurface, width, height, &org, destination, pxlo, 0, gradient);
    ReleaseTemp(graySurface, grayBitmap);
  } else {
    ImageEmit(pdev, pco, src, width, height, &org, destination, pxlo, 0, gradient);
  }
  ReleaseTemp(reduced, reducedBitmap);
  return TRUE;
}

// A masked drawing: the engine draws the masked pixels into a white bitmap of the target's size,
// which goes out with white as transparent, so that the masked-out area keeps what the page holds.
// -1 when the bitmap cannot be made (the caller goes on without the mask).
int MaskedRender(RenderPdev* pdev, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 COLORADJUSTMENT* pca, POINTL* pptlHTOrg, const RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                 BRUSHOBJ* pbo, ROP4 rop4) {
  LONG left = std::min(prclDest->left, prclDest->right), top = std::min(prclDest->top, prclDest->bottom);
  LONG w = std::abs(prclDest->right - prclDest->left), h = std::abs(prclDest->bottom - prclDest->top);
  if (w <= 0 || h <= 0) return TRUE;
  HBITMAP bitmap = nullptr;
  SURFOBJ* tmp = CreateSurface(pdev->hdev, &bitmap, w, h, BMF_24BPP, nullptr, true);
  if (!tmp) {
    ReleaseTemp(nullptr, bitmap);
    return -1;
  }
  RECTL all = {0, 0, w, h};
  EngEraseSurface(tmp, &all, 0xFFFFFF);
  CLIPOBJ local;
  CLIPOBJ* clip = ClipInBitmap(pco, left, top, &local);
  RECTL moved = {prclDest->left - left, prclDest->top - top, prclDest->right - left, prclDest->bottom - top};
  POINTL ht = {0, 0};
  if (pptlHTOrg) PageToBandPoint(pdev, &ht, pptlHTOrg);
  BOOL ok = EngStretchBltROP(tmp, psoSrc, psoMask, clip, pxlo, pca, &ht, &moved, prclSrc, pptlMask, HALFTONE, pbo,
                             rop4);
  if (ok) {
    RECTL dest = {left, top, left + w, top + h};
    POINTL zero = {0, 0};
    ok = StretchRender(pdev, pco, tmp, w, h, &zero, &dest, nullptr, nullptr, nullptr, nullptr, 0xCCCC, 0, 0, true);
  }
  ReleaseTemp(tmp, bitmap);
  return ok ? TRUE : FALSE;
}

bool MasksSomething(SURFOBJ* psoMask, ROP4 rop4) {
  return psoMask && ((rop4 >> 8) & 0xFF) != (rop4 & 0xFF);
}

// The white background that some presentation programs paint first, dropped on request.
bool IsDroppedBackground(RenderPdev* pdev, BRUSHOBJ* pbo, ROP4 rop4) {
  const OEMDEV* oem = Oem(pdev);
  if (!oem->bPPTRmvWhiteBkg || !pbo || pbo->iSolidColor == 0xFFFFFFFF) return false;
  static const char kHost[] = "POWERPNT.EXE";
  for (int i = 0; i < 15; ++i) {
    WCHAR c = oem->szHostProgram[i];
    char want = i < (int)sizeof kHost - 1 ? kHost[i] : 0;
    if (c >= u'a' && c <= u'z') c = (WCHAR)(c - u'a' + u'A');
    if (c != (WCHAR)want) return false;
    if (!want) break;
  }
  if (oem->dwHostProgramVersion >= 12) return false;
  BYTE rop = (BYTE)rop4;
  ULONG color = pbo->iSolidColor;
  return (rop == 0x0F && color == 0) || (rop == 0xF0 && color == 0xFFFFFF) || rop == 0xFF;
}

// A mirrored copy of the source as a bottom-up bitmap, with the source rectangle mirrored inside
// it; false when no mirror is needed or it cannot be made.
struct MirroredSource {
  HBITMAP bitmap = nullptr;
  SURFOBJ* surface = nullptr;
  ~MirroredSource() { ReleaseTemp(surface, bitmap); }
};
bool MakeMirror(RenderPdev* pdev, SURFOBJ* src, DWORD flags, RECTL* rs, MirroredSource* out) {
  if (!flags || !src || !src->pvScan0) return false;
  LONG w = src->sizlBitmap.cx, h = src->sizlBitmap.cy;
  const BYTE* lowest = src->lDelta >= 0 ? static_cast<const BYTE*>(src->pvScan0)
                                        : static_cast<const BYTE*>(src->pvScan0) + (ptrdiff_t)(h - 1) * src->lDelta;
  DWORD padding = 0;
  BYTE* bits = MirrorBitmap(lowest, w, h, src->iBitmapFormat, src->lDelta, flags, &padding);
  if (!bits) return false;
  out->surface = CreateSurface(pdev->hdev, &out->bitmap, w, h, src->iBitmapFormat, nullptr, false);
  if (!out->surface || std::abs(out->surface->lDelta) != std::abs(src->lDelta)) {
    GlobalFreeMem(bits);
    return false;
  }
  std::memcpy(out->surface->pvBits, bits, (size_t)std::abs(src->lDelta) * (size_t)h);
  GlobalFreeMem(bits);
  LONG sw = rs->right - rs->left, sh = rs->bottom - rs->top;
  if (flags & MIRROR_VERTICAL) {
    rs->top = h - rs->top - sh;
    rs->bottom = rs->top + sh;
  }
  if (flags & MIRROR_HORIZONTAL) {
    rs->left = w - rs->left - sw;
    rs->right = rs->left + sw;
  }
  return true;
}

BOOL StretchHook(RenderPdev* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                 XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                 POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4, bool rop) {
  if (!prclDest || !prclSrc || !psoSrc) return TRUE;
  if (MasksSomething(psoMask, rop4)) {
    int r = MaskedRender(pdev, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, pbo, rop4);
    if (r >= 0) return r;
  }
  (void)psoDest;
  RECTL dest = *prclDest;
  RECTL rs = *prclSrc;
  DWORD flags = 0;
  if (dest.right < dest.left) {
    std::swap(dest.left, dest.right);
    flags |= MIRROR_HORIZONTAL;
  }
  if (dest.bottom < dest.top) {
    std::swap(dest.top, dest.bottom);
    // A one-row source looks the same upside down.
    if (!rop || rs.bottom - rs.top > 1) flags |= MIRROR_VERTICAL;
  }
  MirroredSource mirror;
  SURFOBJ* src = psoSrc;
  if (MakeMirror(pdev, psoSrc, flags, &rs, &mirror)) src = mirror.surface;
  POINTL origin = {rs.left, rs.top};
  return StretchImageRender(pdev, pco, src, rs.right - rs.left, rs.bottom - rs.top, &origin, &dest, pxlo, pca,
                            pptlHTOrg, iMode, rop ? pbo : nullptr, rop ? rop4 : 0xCC, 0, 0);
}

int ConvertRegionToGray(RenderPdev* pdev, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin,
                        XLATEOBJ* pxlo, SURFOBJ* gray, bool black) {
  if (!pso || !gray || !pso->pvScan0 || !gray->pvScan0) return 0;
  POINTL at;
  if (!ClipRegionToBitmap(origin, std::min(pso->sizlBitmap.cx, gray->sizlBitmap.cx),
                          std::min(pso->sizlBitmap.cy, gray->sizlBitmap.cy), &width, &height, &at))
    return 0;
  const LONG x = at.x, y = at.y;
  DWORD bits = BitmapFormatBits(pso->iBitmapFormat);
  if (bits != 16 && bits != 24 && bits != 32) return 0;
  for (LONG r = 0; r < height; ++r) {
    const BYTE* s = static_cast<const BYTE*>(pso->pvScan0) + (ptrdiff_t)(y + r) * pso->lDelta + (size_t)x * (bits / 8);
    BYTE* d = static_cast<BYTE*>(gray->pvScan0) + (ptrdiff_t)(y + r) * gray->lDelta + x;
    for (LONG i = 0; i < width; ++i, s += bits / 8) {
      DWORD red, green, blue;
      if (bits == 16) {
        DWORD v = s[0] | (s[1] << 8);
        if (pxlo) {
          DWORD c = XLATEOBJ_iXlate(pxlo, v);
          red = c & 0xFF;
          green = (c >> 8) & 0xFF;
          blue = (c >> 16) & 0xFF;
        } else {
          red = (v & 0x1F) << 3;
          green = (v & 0x3E0) >> 2;
          blue = (v & 0x7C00) >> 7;
        }
      } else {
        DWORD v = s[0] | (s[1] << 8) | (s[2] << 16);
        if (bits == 32) v |= (DWORD)s[3] << 24;
        if (pxlo) v = XLATEOBJ_iXlate(pxlo, v);
        red = v & 0xFF;
        green = (v >> 8) & 0xFF;
        blue = (v >> 16) & 0xFF;
      }
      BYTE g = (BYTE)RgbToGray(pdev, red, green, blue);
      if (black && g != 255) g = 0;
      d[i] = g;
    }
  }
  return 1;
}
}  // namespace

DWORD BitmapStride(ULONG format, LONG width) {
  DWORD bits = BitmapFormatBits(format);
  if (bits == 32) return (DWORD)width * 4;
  return (((DWORD)width * bits + 7) / 8 + 3) & ~3u;
}

SURFOBJ* CreateTempSurface(HDEV hdev, HBITMAP* bitmap, LONG width, LONG height, ULONG format, PVOID bits) {
  return CreateSurface(hdev, bitmap, width, height, format, bits, true);
}

int ConvertToGray(RenderPdev* pdev, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin, XLATEOBJ* pxlo,
                  SURFOBJ* gray) {
  return ConvertRegionToGray(pdev, pso, width, height, origin, pxlo, gray, false);
}
int ConvertToGrayBlack(RenderPdev* pdev, SURFOBJ* pso, LONG width, LONG height, const POINTL* origin,
                       XLATEOBJ* pxlo, SURFOBJ* gray) {
  return ConvertRegionToGray(pdev, pso, width, height, origin, pxlo, gray, true);
}

BYTE* MirrorBitmap(const BYTE* bits, LONG width, LONG height, ULONG format, LONG rowDistance, DWORD flags,
                   DWORD* paddingBits) {
  DWORD bpp = BitmapFormatBits(format);
  if (!bits || !bpp || !(flags & (MIRROR_VERTICAL | MIRROR_HORIZONTAL)) || width <= 0) return nullptr;
  size_t d = (size_t)std::abs(rowDistance), n = (size_t)std::abs(height);
  if (d * 8 < (size_t)width * bpp) return nullptr;
  BYTE* out = static_cast<BYTE*>(GlobalAllocZero(d * n, BLIT_TAG));
  if (!out) return nullptr;
  if (paddingBits) *paddingBits = (flags & MIRROR_HORIZONTAL) ? (DWORD)(d * 8 - (size_t)width * bpp) : 0;
  // The result is bottom-up: it shows the source upside down exactly when the vertical flag is set.
  const bool topDown = rowDistance > 0;
  const bool fromLast = topDown != ((flags & MIRROR_VERTICAL) != 0);
  for (size_t r = 0; r < n; ++r) {
    const BYTE* s = bits + (fromLast ? n - 1 - r : r) * d;
    BYTE* o = out + r * d;
    if (!(flags & MIRROR_HORIZONTAL)) {
      std::memcpy(o, s, d);
      continue;
    }
    // Pixel by pixel from the end of the row, so that the pixels stay aligned at the row start.
    if (bpp >= 8) {
      size_t unit = bpp / 8;
      for (LONG i = 0; i < width; ++i) std::memcpy(o + (size_t)i * unit, s + (size_t)(width - 1 - i) * unit, unit);
    } else if (bpp == 4) {
      for (LONG i = 0; i < width; ++i) {
        LONG j = width - 1 - i;
        BYTE v = (j & 1) ? (s[j >> 1] & 0x0F) : (s[j >> 1] >> 4);
        o[i >> 1] |= (i & 1) ? v : (BYTE)(v << 4);
      }
    } else {
      for (LONG i = 0; i < width; ++i) {
        LONG j = width - 1 - i;
        if ((s[j >> 3] >> (7 - (j & 7))) & 1) o[i >> 3] |= (BYTE)(0x80 >> (i & 7));
      }
    }
  }
  return out;
}

BOOL BitBltRender(RenderPdev* pdev, SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL*, BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
  const OEMDEV* oem = Oem(pdev);
  const bool printBlackAll = oem->bPrintBlack && oem->nPrintBlack == 1 && !pdev->job.watermarkDrawing;
  ApplyClip(pdev, pco, nullptr);
  IsBrushDrawable(pdev, pbo);
  const BYTE rop = (BYTE)rop4;
  const bool sourceFree = IsSourceFreeRop(rop);
  BrushSourceSet(pdev, pbo, 0, (sourceFree && prclTrg && printBlackAll) ? 1 : 0);
  SetDrawRop(pdev, 0, rop);
  SetFillModeCached(pdev, 0);
  if (!sourceFree) {
    if (!prclTrg || !psoSrc) return TRUE;
    LONG w = prclTrg->right - prclTrg->left, h = prclTrg->bottom - prclTrg->top;
    if (IsGrayJob(pdev) && BitmapFormatBits(psoSrc->iBitmapFormat) >= 16) {
      HBITMAP bitmap = nullptr;
      SURFOBJ* gray =
          CreateTempSurface(pdev->hdev, &bitmap, psoSrc->sizlBitmap.cx, psoSrc->sizlBitmap.cy, BMF_8BPP, nullptr);
      if (!gray) {
        ReleaseTemp(nullptr, bitmap);
        return FALSE;
      }
      bool black = oem->bPrintBlack && oem->nPrintBlack == 1;
      if (black ? ConvertToGrayBlack(pdev, psoSrc, w, h, pptlSrc, pxlo, gray)
                : ConvertToGray(pdev, psoSrc, w, h, pptlSrc, pxlo, gray))
        ImageEmit(pdev, pco, gray, w, h, pptlSrc, prclTrg, pxlo, 1, 0);
      ReleaseTemp(gray, bitmap);
    } else {
      ImageEmit(pdev, pco, psoSrc, w, h, pptlSrc, prclTrg, pxlo, 1, 0);
    }
    return TRUE;
  }
  if (!prclTrg) return TRUE;
  PenSourceSet(pdev, nullptr, nullptr, nullptr, 0);
  SHORT box[4] = {ClampToShort(prclTrg->left), ClampToShort(prclTrg->top), ClampToShort(prclTrg->right),
                  ClampToShort(prclTrg->bottom)};
  DrawRectangle(pdev, 2, box, 0);
  if (IsBlankCheckOn(pdev) && StateMarksPage(pdev, 0)) {
    RECTL r;
    if (!pco)
      AddBlankCheckRect(pdev, prclTrg);
    else if (IntersectDrawRect(&r, &pco->rclBounds, prclTrg))
      AddBlankCheckRect(pdev, &r);
  }
  return TRUE;
}

BOOL StretchImageRender(RenderPdev* pdev, CLIPOBJ* pco, SURFOBJ* pso, LONG width, LONG height,
                        const POINTL* origin, RECTL* destination, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                        POINTL* pptlHTOrg, ULONG, BRUSHOBJ* pbo, ROP4 rop4, int skipClip, int gradient) {
  if (!pdev || !pso) return FALSE;
  return StretchRender(pdev, pco, pso, width, height, origin, destination, pxlo, pca, pptlHTOrg, pbo, rop4, skipClip,
                       gradient, false);
}

BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                        RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                        ROP4 rop4) {
  RenderPdev* pdev = GetSurfacePdev(psoTrg);
  if (!IsValidPdev(pdev))
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  if (!pdev->job.drawingStarted) {
    pdev->job.drawingStarted = 1;
    if (IsDroppedBackground(pdev, pbo, rop4)) return TRUE;
  }
  if (!IsOutputBand(pdev) || pdev->job.discardOutput) return TRUE;
  if (!(pdev->metrics.hookCapabilities[2] & 0x10000)) return FALSE;
  if (psoSrc && prclTrg && MasksSomething(psoMask, rop4) && !IsSourceFreeRop((BYTE)rop4)) {
    POINTL at = pptlSrc ? *pptlSrc : POINTL{0, 0};
    RECTL rs = {at.x, at.y, at.x + (prclTrg->right - prclTrg->left), at.y + (prclTrg->bottom - prclTrg->top)};
    int r = MaskedRender(pdev, psoSrc, psoMask, pco, pxlo, nullptr, nullptr, prclTrg, &rs, pptlMask, pbo, rop4);
    if (r >= 0) return r;
  }
  return BitBltRender(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                          POINTL* pptlSrc) {
  RenderPdev* pdev = GetSurfacePdev(psoDest);
  if (psoSrc && psoSrc->iType != STYPE_BITMAP) {
    // Reading back from the device: the printer keeps no pixels, so the copy is white.
    ULONG white = pxlo ? XLATEOBJ_iXlate(pxlo, 0xFFFFFF) : 0xFFFFFF;
    return EngEraseSurface(psoDest, prclDest, white);
  }
  const bool valid = IsValidPdev(pdev);
  if (!psoDest || (psoDest->iType == STYPE_BITMAP && !(valid && psoDest->hsurf == pdev->hsurf))) return FALSE;
  if (!valid) return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  pdev->job.drawingStarted = 1;
  if (!IsOutputBand(pdev) || pdev->job.discardOutput) return TRUE;
  if (prclDest && pptlSrc && psoSrc) {
    LONG tw = prclDest->right - prclDest->left, th = prclDest->bottom - prclDest->top;
    if (!(pdev->metrics.hookCapabilities[1] & 0x2)) {
      RECTL rs = {pptlSrc->x, pptlSrc->y, pptlSrc->x + tw, pptlSrc->y + th};
      return EngStretchBlt(psoDest, psoSrc, nullptr, pco, pxlo, &pdev->colorAdjustment, nullptr, prclDest, &rs,
                           nullptr, HALFTONE);
    }
    LONG w = tw, h = th;
    if ((LONGLONG)tw * th == (LONGLONG)psoSrc->sizlBitmap.cx * psoSrc->sizlBitmap.cy) {
      w = psoSrc->sizlBitmap.cx;
      h = psoSrc->sizlBitmap.cy;
    }
    RECTL dest = *prclDest;
    return StretchImageRender(pdev, pco, psoSrc, w, h, pptlSrc, &dest, pxlo, nullptr, nullptr, 0, nullptr, 0xCC, 0,
                              0);
  }
  if (pdev->metrics.surfaceKind == 2) return TRUE;
  return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
}

BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                            POINTL* pptlMask, ULONG iMode) {
  RenderPdev* pdev = GetSurfacePdev(psoDest);
  if (!IsValidPdev(pdev))
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  pdev->job.drawingStarted = 1;
  if (!IsOutputBand(pdev) || pdev->job.discardOutput) return TRUE;
  if (!(pdev->metrics.hookCapabilities[1] & 0x2))
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, FallbackColorAdjustment(pdev, pca), pptlHTOrg,
                         prclDest, prclSrc, pptlMask, FallbackStretchMode(pdev, iMode));
  // A mask picks the source where its bit is 1 and leaves the page elsewhere.
  return StretchHook(pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                     nullptr, psoMask ? 0xAACC : 0xCCCC, false);
}

BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                               XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                               RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) {
  RenderPdev* pdev = GetSurfacePdev(psoDest);
  if (!IsValidPdev(pdev))
    return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                            pbo, rop4);
  pdev->job.drawingStarted = 1;
  if (!IsOutputBand(pdev) || pdev->job.discardOutput) return TRUE;
  if (!(pdev->metrics.hookCapabilities[1] & 0x2000)) {
    POINTL ht = {0, 0};
    if (pptlHTOrg) PageToBandPoint(pdev, &ht, pptlHTOrg);
    return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, FallbackColorAdjustment(pdev, pca),
                            pptlHTOrg ? &ht : nullptr, prclDest, prclSrc, pptlMask, FallbackStretchMode(pdev, iMode),
                            pbo, rop4);
  }
  return StretchHook(pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                     pbo, rop4, true);
}

namespace {
// The polygon of a triangle within a box (Sutherland-Hodgman, one box edge after the other):
// at most 7 corners, rounded to whole dots.
int CutTriangleToBox(const TRIVERTEX* const corners[3], const RECTL& box, PxlPoint out[7]) {
  struct P {
    double x, y;
  };
  std::vector<P> poly = {{(double)corners[0]->x, (double)corners[0]->y},
                         {(double)corners[1]->x, (double)corners[1]->y},
                         {(double)corners[2]->x, (double)corners[2]->y}};
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    auto inside = [&](const P& p) {
      switch (edge) {
        case 0:
          return p.x >= box.left;
        case 1:
          return p.x <= box.right;
        case 2:
          return p.y >= box.top;
        default:
          return p.y <= box.bottom;
      }
    };
    auto cross = [&](const P& a, const P& b) {
      double t;
      if (edge < 2) {
        const double x = edge == 0 ? box.left : box.right;
        t = (x - a.x) / (b.x - a.x);
      } else {
        const double y = edge == 2 ? box.top : box.bottom;
        t = (y - a.y) / (b.y - a.y);
      }
      return P{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    std::vector<P> next;
    for (size_t i = 0; i < poly.size(); ++i) {
      const P& a = poly[i];
      const P& b = poly[(i + 1) % poly.size()];
      if (inside(b)) {
        if (!inside(a)) next.push_back(cross(a, b));
        next.push_back(b);
      } else if (inside(a)) {
        next.push_back(cross(a, b));
      }
    }
    poly.swap(next);
  }
  int n = 0;
  for (const P& p : poly) {
    if (n == 7) break;
    out[n++] = PxlPoint{ClampToShort(std::lround(p.x)), ClampToShort(std::lround(p.y))};
  }
  return n;
}
}  // namespace

BOOL APIENTRY DrvGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex,
                              PVOID pMesh, ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode) {
  RenderPdev* pdev = GetSurfacePdev(psoDest);
  if (!IsValidPdev(pdev))
    return EngGradientFill(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode);
  pdev->job.drawingStarted = 1;
  if (!IsOutputBand(pdev) || pdev->job.discardOutput) return TRUE;
  if (!pptlDitherOrg || !prclExtents)
    return EngGradientFill(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode);
  // Only the part that can show is rendered: the extents within the surface and the clip.
  const RECTL surface = {0, 0, psoDest->sizlBitmap.cx, psoDest->sizlBitmap.cy};
  RECTL onSurface, ext;
  if (!IntersectDrawRect(&onSurface, prclExtents, &surface)) return TRUE;
  ext = onSurface;
  if (pco && pco->iDComplexity != DC_TRIVIAL && !IntersectDrawRect(&ext, &onSurface, &pco->rclBounds)) return TRUE;
  LONG w = ext.right - ext.left, h = ext.bottom - ext.top;
  if (w <= 0 || h <= 0) return TRUE;
  POINTL dither = {0, 0};
  PageToBandPoint(pdev, &dither, pptlDitherOrg);
  HBITMAP bitmap = nullptr;
  SURFOBJ* tmp = CreateTempSurface(pdev->hdev, &bitmap, w, h, BMF_32BPP, nullptr);
  if (!tmp) {
    ReleaseTemp(nullptr, bitmap);
    return FALSE;
  }
  RECTL all = {0, 0, w, h};
  EngEraseSurface(tmp, &all, 0xFFFFFFFF);
  std::vector<TRIVERTEX> moved(pVertex, pVertex + (pVertex ? nVertex : 0));
  for (TRIVERTEX& v : moved) {
    v.x -= ext.left;
    v.y -= ext.top;
  }
  CLIPOBJ local;
  CLIPOBJ* clip = ClipInBitmap(pco, ext.left, ext.top, &local);
  BOOL ok = EngGradientFill(tmp, clip, pxlo, moved.empty() ? nullptr : moved.data(), nVertex, pMesh, nMesh, &all,
                            &dither, ulMode);
  if (ok) {
    RECTL dest = ext;
    POINTL zero = {0, 0};
    if (pVertex && nVertex) {
      // The image is clipped to the gradient's own shapes.
      SetupPageClip(pdev);
      SetClipModeCached(pdev, 1);
      WriteNewPath(pdev);
      auto point = [&](ULONG i) {
        return PxlPoint{ClampToShort(pVertex[i].x), ClampToShort(pVertex[i].y)};
      };
      if ((ulMode & GRADIENT_FILL_OP_FLAG) == GRADIENT_FILL_TRIANGLE) {
        const GRADIENT_TRIANGLE* tri = static_cast<const GRADIENT_TRIANGLE*>(pMesh);
        for (ULONG i = 0; i < nMesh; ++i) {
          if (tri[i].Vertex1 >= nVertex || tri[i].Vertex2 >= nVertex || tri[i].Vertex3 >= nVertex) continue;
          const TRIVERTEX* corners[3] = {&pVertex[tri[i].Vertex1], &pVertex[tri[i].Vertex2],
                                         &pVertex[tri[i].Vertex3]};
          bool inRange = true;
          for (const TRIVERTEX* v : corners)
            inRange = inRange && v->x >= -32768 && v->x <= 32767 && v->y >= -32768 && v->y <= 32767;
          if (inRange) {
            PxlPoint first = point(tri[i].Vertex1);
            PxlPoint rest[2] = {point(tri[i].Vertex2), point(tri[i].Vertex3)};
            SetCursorToPoint(pdev, 1, &first);
            WriteLinePath(pdev, 2, rest);
            WriteCloseSubPath(pdev);
            continue;
          }
          // A triangle reaching beyond the 16-bit device range is cut to the rendered area first:
          // its corners cut to the range would make another triangle.
          PxlPoint cut[7];
          const int n = CutTriangleToBox(corners, ext, cut);
          if (n < 3) continue;
          SetCursorToPoint(pdev, 1, &cut[0]);
          WriteLinePath(pdev, (WORD)(n - 1), cut + 1);
          WriteCloseSubPath(pdev);
        }
      } else {
        const GRADIENT_RECT* rect = static_cast<const GRADIENT_RECT*>(pMesh);
        for (ULONG i = 0; i < nMesh; ++i) {
          if (rect[i].UpperLeft >= nVertex || rect[i].LowerRight >= nVertex) continue;
          PxlPoint a = point(rect[i].UpperLeft), b = point(rect[i].LowerRight);
          SHORT box[4] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
          DrawRectangle(pdev, 2, box, 1);
        }
      }
      ClipReplaceWithPath(pdev, 0);
      StretchImageRender(pdev, nullptr, tmp, w, h, &zero, &dest, pxlo, nullptr, nullptr, 0, nullptr, 0xCC, 1, 1);
      // The next drawing sends its own clip again.
      std::memset(GetClipCache(pdev), 0, sizeof(PxlClipCache));
      ClearSavedClipPath(pdev);
    } else {
      StretchImageRender(pdev, pco, tmp, w, h, &zero, &dest, pxlo, nullptr, nullptr, 0, nullptr, 0xCC, 0, 1);
    }
  }
  ReleaseTemp(tmp, bitmap);
  return ok;
}
