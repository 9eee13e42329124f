// The engine's own rendering: ROP4 blits, copies, stretches (COLORONCOLOR, HALFTONE and the
// mono modes), gradients, path fills, strokes, lines and paints into a surface's bitmap. On a
// device-managed surface the result is rendered into a temporary bitmap and handed to the driver.
#include <winbase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine_internal.h"

namespace zeng {

ULONG Rop3(ULONG rop3, ULONG p, ULONG s, ULONG d) {
  switch (rop3 & 0xFF) {  // the common ones directly
    case 0xF0:
      return p;
    case 0xCC:
      return s;
    case 0xAA:
      return d;
    default:
      break;
  }
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop3 >> i) & 1)) continue;
    ULONG term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r;
}

ULONG MixToRop3(ULONG r2) {
  r2 &= 0xFF;
  if (r2 < 1 || r2 > 16) r2 = R2_COPYPEN;
  ULONG rop2 = r2 - 1, rop3 = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((rop2 >> (p * 2 + d)) & 1) rop3 |= 1u << i;
  }
  return rop3;
}

namespace {
thread_local int tDeliverDepth = 0;
ULONG FormatMask(ULONG format) {
  ULONG bpp = BitsPerPixel(format);
  return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1);
}
bool RopUsesSource(ULONG rop3) {
  return ((rop3 >> 2) ^ rop3) & 0x33;
}
bool RopUsesPattern(ULONG rop3) {
  return ((rop3 >> 4) ^ rop3) & 0x0F;
}
}  // namespace

Target::Target(SURFOBJ* pso, const RECTL& bounds) : pso_(pso), bounds_(bounds) {
  if (!pso) return;
  format_ = pso->iBitmapFormat;
  if (!BitsPerPixel(format_)) format_ = BMF_24BPP;
  if (pso->pvScan0) {
    ok_ = true;
    return;
  }
  // Device-managed surface: draw into a temporary bitmap and deliver through the driver.
  device_ = true;
  LONG cx = bounds.right - bounds.left, cy = bounds.bottom - bounds.top;
  if (cx <= 0 || cy <= 0) {
    ok_ = true;
    return;
  }
  temp_ = NewBitmap(cx, cy, format_, true);
  mask_ = NewBitmap(cx, cy, BMF_1BPP, true);
  if (!temp_ || !mask_) return;
  white_ = RgbToRaw(SurfacePalette(pso), format_, 0xFFFFFF);
  // The first row pixel by pixel, the others as its copies.
  for (LONG x = 0; x < cx; ++x) SetPixelRaw(&temp_->so, x, 0, white_);
  const uint8_t* first = static_cast<const uint8_t*>(temp_->so.pvScan0);
  const size_t rowBytes = (size_t(cx) * BitsPerPixel(format_) + 7) / 8;
  for (LONG y = 1; y < cy; ++y)
    std::memcpy(static_cast<uint8_t*>(temp_->so.pvScan0) + (ptrdiff_t)y * temp_->so.lDelta, first, rowBytes);
  ok_ = true;
}

Target::~Target() {
  if (temp_) EngDeleteSurface(temp_->so.hsurf);
  if (mask_) EngDeleteSurface(mask_->so.hsurf);
}

ULONG Target::Get(LONG x, LONG y) const {
  if (!device_) return GetPixelRaw(pso_, x, y);
  if (!temp_) return white_;
  return GetPixelRaw(&temp_->so, x - bounds_.left, y - bounds_.top);
}

void Target::Set(LONG x, LONG y, ULONG v) {
  v &= FormatMask(format_);
  if (!device_) {
    SetPixelRaw(pso_, x, y, v);
    return;
  }
  if (!temp_) return;
  SetPixelRaw(&temp_->so, x - bounds_.left, y - bounds_.top, v);
  SetPixelRaw(&mask_->so, x - bounds_.left, y - bounds_.top, 1);
  touched_ = true;
}

void Target::SetRow(LONG x, LONG y, const ULONG* values, LONG n) {
  if (n <= 0) return;
  SURFOBJ* so = device_ ? (temp_ ? &temp_->so : nullptr) : pso_;
  if (!so) return;
  const LONG tx = device_ ? x - bounds_.left : x, ty = device_ ? y - bounds_.top : y;
  uint8_t* row = static_cast<uint8_t*>(so->pvScan0) + (ptrdiff_t)ty * so->lDelta;
  if (format_ == BMF_24BPP && so->iBitmapFormat == BMF_24BPP) {
    uint8_t* p = row + (ptrdiff_t)tx * 3;
    for (LONG i = 0; i < n; ++i, p += 3) {
      p[0] = (uint8_t)values[i];
      p[1] = (uint8_t)(values[i] >> 8);
      p[2] = (uint8_t)(values[i] >> 16);
    }
  } else if (format_ == BMF_32BPP && so->iBitmapFormat == BMF_32BPP) {
    std::memcpy(row + (ptrdiff_t)tx * 4, values, size_t(n) * 4);
  } else {
    const ULONG m = FormatMask(format_);
    for (LONG i = 0; i < n; ++i) SetPixelRaw(so, tx + i, ty, values[i] & m);
  }
  if (!device_) return;
  // The mask: whole bytes at once where the run covers them.
  uint8_t* mrow = static_cast<uint8_t*>(mask_->so.pvScan0) + (ptrdiff_t)ty * mask_->so.lDelta;
  LONG i = tx, end = tx + n;
  for (; i < end && (i & 7); ++i) mrow[i >> 3] |= (uint8_t)(0x80 >> (i & 7));
  if (end - i >= 8) {
    std::memset(mrow + (i >> 3), 0xFF, size_t((end - i) >> 3));
    i += (end - i) & ~LONG{7};
  }
  for (; i < end; ++i) mrow[i >> 3] |= (uint8_t)(0x80 >> (i & 7));
  touched_ = true;
}

bool Target::Finish(CLIPOBJ* pco) {
  if (!device_ || !touched_) return ok_;
  Surface* s = SurfaceFromObj(pso_);
  Device* d = s ? s->device : nullptr;
  if (!d || tDeliverDepth > 0) return false;  // no driver, or the driver handed it back to us
  ++tDeliverDepth;
  RECTL rc = bounds_;
  POINTL zero{0, 0};
  BOOL done = FALSE;
  auto bitblt = HookOf<PFN_DrvBitBlt>(d, INDEX_DrvBitBlt);
  auto copybits = HookOf<PFN_DrvCopyBits>(d, INDEX_DrvCopyBits);
  // Where the mask is 1 the rendered pixels are copied (SRCCOPY), elsewhere the page stays (D).
  if (bitblt && (s->hooks & HOOK_BITBLT))
    done = bitblt(pso_, &temp_->so, &mask_->so, pco, nullptr, &rc, &zero, &zero, nullptr, nullptr, 0xAACC);
  if (!done && copybits && (s->hooks & HOOK_COPYBITS))
    done = copybits(pso_, &temp_->so, pco, nullptr, &rc, &zero);
  --tDeliverDepth;
  return done != FALSE;
}

void FillSpans(Target& t, const Region& clip, const Region& cover, BRUSHOBJ* pbo, const POINTL* org,
               MIX mix) {
  Region r = cover.Intersect(clip);
  ULONG rop3 = MixToRop3(mix & 0xFF);
  for (const Band& b : r.bands())
    for (LONG y = b.top; y < b.bottom; ++y)
      for (const Span& s : b.spans)
        for (LONG x = s.left; x < s.right; ++x)
          t.Set(x, y, Rop3(rop3, BrushValue(pbo, x, y, org), 0, t.Get(x, y)));
}

Region PolygonRegion(const std::vector<std::vector<PointD>>& figures, bool winding, LONG yMin, LONG yMax) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double minY = 1e18, maxY = -1e18;
  for (const auto& f : figures) {
    if (f.size() < 2) continue;
    for (size_t i = 0; i < f.size(); ++i) {
      PointD a = f[i], b = f[(i + 1) % f.size()];
      if (a.y == b.y) continue;
      int dir = a.y < b.y ? 1 : -1;
      if (a.y > b.y) std::swap(a, b);
      edges.push_back({a.x, a.y, b.x, b.y, dir});
      minY = std::min(minY, a.y);
      maxY = std::max(maxY, b.y);
    }
  }
  if (edges.empty()) return Region();
  if (!(minY < yMax) || !(maxY > yMin)) return Region();
  LONG y0 = std::max(yMin, (LONG)std::floor(minY)), y1 = std::min(yMax, (LONG)std::ceil(maxY));
  if (y0 >= y1) return Region();
  // Scan rows from top to bottom with the edges that cross the current row only, so that a figure
  // of many points costs what its rows cross, not every edge on every row.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<std::vector<Span>> rows((size_t)std::max<LONG>(0, y1 - y0));
  std::vector<std::pair<double, int>> xs;
  std::vector<const Edge*> active;
  size_t next = 0;
  for (LONG y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->y1 <= yc; }),
                 active.end());
    xs.clear();
    for (const Edge* e : active)
      if (yc >= e->y0) xs.push_back({e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end());
    int w = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      w += winding ? xs[i].second : 1;
      bool inside = winding ? w != 0 : (w & 1);
      if (!inside) continue;
      LONG l = (LONG)std::clamp(std::ceil(xs[i].first - 0.5), -2e9, 2e9);
      LONG r = (LONG)std::clamp(std::ceil(xs[i + 1].first - 0.5), -2e9, 2e9);
      if (l < r) rows[(size_t)(y - y0)].push_back({l, r});
    }
  }
  return Region::FromRows(y0, rows);
}

// ---------------------------------------------------------------------------------------------
// Blits
// ---------------------------------------------------------------------------------------------
namespace {

bool ReadableSource(SURFOBJ* s) {
  return s && s->pvScan0;
}

// Per-pixel core of EngBitBlt and EngCopyBits.
BOOL BlitCore(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL& rcTrg,
              const POINTL* ptSrc, const POINTL* ptMask, BRUSHOBJ* pbo, const POINTL* ptBrush, ROP4 rop4) {
  ULONG fg = rop4 & 0xFF, bg = mask ? ((rop4 >> 8) & 0xFF) : fg;
  bool useSrc = RopUsesSource(fg) || RopUsesSource(bg);
  bool usePat = RopUsesPattern(fg) || RopUsesPattern(bg);
  if (useSrc && !src) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (usePat && !PrepareEngineBrush(pbo, dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL rc{std::min(rcTrg.left, rcTrg.right), std::min(rcTrg.top, rcTrg.bottom),
           std::max(rcTrg.left, rcTrg.right), std::max(rcTrg.top, rcTrg.bottom)};
  Region region = EffectiveClip(pco, dst->sizlBitmap.cx, dst->sizlBitmap.cy).Intersect(rc);
  if (region.Empty()) return TRUE;
  Target t(dst, region.Bounds());
  if (!t.ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  bool readSrc = useSrc && ReadableSource(src);
  ULONG white = RgbToRaw(SurfacePalette(dst), t.format(), 0xFFFFFF);
  for (const Band& b : region.bands())
    for (LONG y = b.top; y < b.bottom; ++y)
      for (const Span& sp : b.spans)
        for (LONG x = sp.left; x < sp.right; ++x) {
          ULONG rop = fg;
          if (mask) {
            LONG mx = (ptMask ? ptMask->x : 0) + (x - rc.left), my = (ptMask ? ptMask->y : 0) + (y - rc.top);
            bool bit = mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy &&
                       GetPixelRaw(mask, mx, my);
            rop = bit ? fg : bg;
          }
          if (rop == 0xAA) continue;  // leaves the destination as it is
          ULONG s = 0;
          if (useSrc) {
            LONG sx = (ptSrc ? ptSrc->x : 0) + (x - rc.left), sy = (ptSrc ? ptSrc->y : 0) + (y - rc.top);
            if (readSrc && sx >= 0 && sy >= 0 && sx < src->sizlBitmap.cx && sy < src->sizlBitmap.cy)
              s = XlateColor(pxlo, GetPixelRaw(src, sx, sy));
            else
              s = white;
          }
          ULONG p = usePat ? BrushValue(pbo, x, y, ptBrush) : 0;
          t.Set(x, y, Rop3(rop, p, s, t.Get(x, y)));
        }
  return t.Finish(pco) ? TRUE : FALSE;
}

// Source sample for a stretch: nearest pixel, box average (HALFTONE) or darkest/lightest (mono modes).
struct Stretcher {
  SURFOBJ* src;
  XLATEOBJ* pxlo;
  const Palette* dstPal;
  ULONG dstFormat;
  RECTL rs;  // source rectangle, well ordered
  double sx, sy;
  bool flipX, flipY;
  ULONG mode;

  ULONG Sample(double fx0, double fx1, double fy0, double fy1) const {
    // Indexed destinations without a palette of their own take the nearest pixel: their values
    // are indices that cannot be averaged.
    bool indexed = dstFormat == BMF_4BPP || dstFormat == BMF_8BPP;
    if (mode == COLORONCOLOR || indexed || (fx1 - fx0 <= 1.0 && fy1 - fy0 <= 1.0)) {
      LONG x = std::clamp((LONG)std::floor((fx0 + fx1) / 2), rs.left, rs.right - 1);
      LONG y = std::clamp((LONG)std::floor((fy0 + fy1) / 2), rs.top, rs.bottom - 1);
      return XlateColor(pxlo, GetPixelRaw(src, x, y));
    }
    LONG x0 = std::clamp((LONG)std::floor(fx0), rs.left, rs.right - 1);
    LONG x1 = std::clamp((LONG)std::ceil(fx1), x0 + 1, rs.right);
    LONG y0 = std::clamp((LONG)std::floor(fy0), rs.top, rs.bottom - 1);
    LONG y1 = std::clamp((LONG)std::ceil(fy1), y0 + 1, rs.bottom);
    double r = 0, g = 0, b = 0, wsum = 0;
    ULONG best = 0;
    int bestLum = -1;
    for (LONG y = y0; y < y1; ++y) {
      double wy = std::min<double>(y + 1, fy1) - std::max<double>(y, fy0);
      if (wy <= 0) continue;
      for (LONG x = x0; x < x1; ++x) {
        double wx = std::min<double>(x + 1, fx1) - std::max<double>(x, fx0);
        if (wx <= 0) continue;
        ULONG raw = XlateColor(pxlo, GetPixelRaw(src, x, y));
        COLORREF c = RawToRgb(dstPal, dstFormat, raw);
        int lum = (int)((c & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + ((c >> 16) & 0xFF) * 11);
        if (bestLum < 0 || (mode == BLACKONWHITE ? lum < bestLum : lum > bestLum)) {
          bestLum = lum;
          best = raw;
        }
        double w = wx * wy;
        r += (c & 0xFF) * w;
        g += ((c >> 8) & 0xFF) * w;
        b += ((c >> 16) & 0xFF) * w;
        wsum += w;
      }
    }
    if (mode == BLACKONWHITE || mode == WHITEONBLACK) return best;
    if (wsum <= 0) return XlateColor(pxlo, GetPixelRaw(src, x0, y0));
    COLORREF avg = (ULONG)std::lround(r / wsum) | ((ULONG)std::lround(g / wsum) << 8) |
                   ((ULONG)std::lround(b / wsum) << 16);
    return RgbToRaw(dstPal, dstFormat, avg);
  }
};

BOOL StretchCore(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 const RECTL* prclDest, const RECTL* prclSrc, const POINTL* pptlMask, ULONG iMode,
                 BRUSHOBJ* pbo, const POINTL* ptBrush, ROP4 rop4) {
  if (!dst || !src || !prclDest || !prclSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONG fg = rop4 & 0xFF, bg = mask ? ((rop4 >> 8) & 0xFF) : fg;
  bool usePat = RopUsesPattern(fg) || RopUsesPattern(bg);
  if (usePat && !PrepareEngineBrush(pbo, dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Stretcher st{};
  st.src = src;
  st.pxlo = pxlo;
  st.dstPal = SurfacePalette(dst);
  st.dstFormat = dst->iBitmapFormat;
  st.mode = iMode;
  st.flipX = (prclDest->right < prclDest->left) != (prclSrc->right < prclSrc->left);
  st.flipY = (prclDest->bottom < prclDest->top) != (prclSrc->bottom < prclSrc->top);
  RECTL rd{std::min(prclDest->left, prclDest->right), std::min(prclDest->top, prclDest->bottom),
           std::max(prclDest->left, prclDest->right), std::max(prclDest->top, prclDest->bottom)};
  st.rs = RECTL{std::min(prclSrc->left, prclSrc->right), std::min(prclSrc->top, prclSrc->bottom),
                std::max(prclSrc->left, prclSrc->right), std::max(prclSrc->top, prclSrc->bottom)};
  st.rs.left = std::max<LONG>(st.rs.left, 0);
  st.rs.top = std::max<LONG>(st.rs.top, 0);
  st.rs.right = std::min<LONG>(st.rs.right, src->sizlBitmap.cx);
  st.rs.bottom = std::min<LONG>(st.rs.bottom, src->sizlBitmap.cy);
  LONG dw = rd.right - rd.left, dh = rd.bottom - rd.top;
  LONG sw = st.rs.right - st.rs.left, sh = st.rs.bottom - st.rs.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
  if (!src->pvScan0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Region region = EffectiveClip(pco, dst->sizlBitmap.cx, dst->sizlBitmap.cy).Intersect(rd);
  if (region.Empty()) return TRUE;
  Target t(dst, region.Bounds());
  if (!t.ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  double kx = (double)sw / dw, ky = (double)sh / dh;
  for (const Band& b : region.bands())
    for (LONG y = b.top; y < b.bottom; ++y) {
      LONG ry = st.flipY ? (rd.bottom - 1 - y) : (y - rd.top);
      double fy0 = st.rs.top + ry * ky, fy1 = fy0 + ky;
      for (const Span& sp : b.spans)
        for (LONG x = sp.left; x < sp.right; ++x) {
          LONG rx = st.flipX ? (rd.right - 1 - x) : (x - rd.left);
          double fx0 = st.rs.left + rx * kx, fx1 = fx0 + kx;
          ULONG rop = fg;
          if (mask) {
            LONG mx = (pptlMask ? pptlMask->x : 0) + (LONG)std::floor((fx0 + fx1) / 2) - st.rs.left;
            LONG my = (pptlMask ? pptlMask->y : 0) + (LONG)std::floor((fy0 + fy1) / 2) - st.rs.top;
            bool bit = mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy &&
                       GetPixelRaw(mask, mx, my);
            rop = bit ? fg : bg;
          }
          if (rop == 0xAA) continue;
          ULONG s = st.Sample(fx0, fx1, fy0, fy1);
          ULONG p = usePat ? BrushValue(pbo, x, y, ptBrush) : 0;
          t.Set(x, y, Rop3(rop, p, s, t.Get(x, y)));
        }
    }
  return t.Finish(pco) ? TRUE : FALSE;
}

}  // namespace
}  // namespace zeng

using namespace zeng;

ZPLAT_API BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                  XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                                  BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!psoTrg || !prclTrg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return BlitCore(psoTrg, psoSrc, psoMask, pco, pxlo, *prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

ZPLAT_API BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                    RECTL* prclDest, POINTL* pptlSrc) {
  if (!psoDest || !psoSrc || !prclDest) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return BlitCore(psoDest, psoSrc, nullptr, pco, pxlo, *prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

ZPLAT_API BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                      RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  // With a mask, only the pixels whose mask bit is 1 are changed.
  return StretchCore(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, iMode, nullptr,
                     nullptr, psoMask ? 0xAACC : 0xCCCC);
}

ZPLAT_API BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                         XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                         RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                         BRUSHOBJ* pbo, DWORD rop4) {
  return StretchCore(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, iMode, pbo, pptlHTOrg,
                     rop4);
}

ZPLAT_API BOOL APIENTRY EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                                        ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                                        POINTL* pptlDitherOrg, ULONG ulMode) {
  if (!psoDest || !pVertex || !pMesh) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Palette* pal = SurfacePalette(psoDest);
  ULONG fmt = psoDest->iBitmapFormat;
  // lround(v / 256) clamped to 0..255: v / 256 minus its whole part is exact, so this rounds
  // halves away from zero exactly as lround does, without the library call per channel.
  auto c8 = [](double v) -> ULONG {
    const double q = v / 256.0;
    if (!(q > -1e15 && q < 1e15)) return (ULONG)std::clamp<long>(std::lround(q), 0, 255);
    const long whole = (long)q;  // truncated toward zero, as trunc
    const double part = q - (double)whole;
    const long n = whole + (part >= 0.5 ? 1 : part <= -0.5 ? -1 : 0);
    return (ULONG)std::clamp<long>(n, 0, 255);
  };
  // Neighbouring pixels mostly have the same colour: its device value is kept.
  COLORREF lastRgb = 0xFFFFFFFFu;
  ULONG lastRaw = 0;
  auto toRaw = [&](double r, double g, double b) {
    COLORREF rgb = c8(r) | (c8(g) << 8) | (c8(b) << 16);
    if (rgb != lastRgb) {
      lastRgb = rgb;
      lastRaw = pxlo ? XlateColor(pxlo, rgb) : RgbToRaw(pal, fmt, rgb);
    }
    return lastRaw;
  };
  Region clip = EffectiveClip(pco, psoDest->sizlBitmap.cx, psoDest->sizlBitmap.cy);
  if (prclExtents) clip = clip.Intersect(*prclExtents);
  struct Piece {
    Region cover;
    ULONG a, b, c;
  };
  std::vector<Piece> pieces;
  for (ULONG m = 0; m < nMesh; ++m) {
    if (ulMode == GRADIENT_FILL_TRIANGLE) {
      auto& t = static_cast<GRADIENT_TRIANGLE*>(pMesh)[m];
      if (t.Vertex1 >= nVertex || t.Vertex2 >= nVertex || t.Vertex3 >= nVertex) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      std::vector<std::vector<PointD>> fig{{{(double)pVertex[t.Vertex1].x, (double)pVertex[t.Vertex1].y},
                                            {(double)pVertex[t.Vertex2].x, (double)pVertex[t.Vertex2].y},
                                            {(double)pVertex[t.Vertex3].x, (double)pVertex[t.Vertex3].y}}};
      pieces.push_back({PolygonRegion(fig, true, 0, psoDest->sizlBitmap.cy).Intersect(clip), t.Vertex1,
                        t.Vertex2, t.Vertex3});
    } else if (ulMode == GRADIENT_FILL_RECT_H || ulMode == GRADIENT_FILL_RECT_V) {
      auto& r = static_cast<GRADIENT_RECT*>(pMesh)[m];
      if (r.UpperLeft >= nVertex || r.LowerRight >= nVertex) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      const TRIVERTEX &a = pVertex[r.UpperLeft], &b = pVertex[r.LowerRight];
      RECTL rc{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      pieces.push_back({Region(rc).Intersect(clip), r.UpperLeft, r.LowerRight, 0});
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  RECTL all{0, 0, 0, 0};
  bool any = false;
  for (const Piece& p : pieces) {
    if (p.cover.Empty()) continue;
    RECTL b = p.cover.Bounds();
    all = any ? RECTL{std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
                      std::max(all.bottom, b.bottom)}
              : b;
    any = true;
  }
  if (!any) return TRUE;
  Target tg(psoDest, all);
  if (!tg.ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // The colour of a rectangle's pixel depends on one coordinate only: a horizontal gradient's row
  // of colours is worked out once per band and laid on each of its rows, a vertical one's once
  // per row. The values are those of the pixel-by-pixel formula.
  std::vector<ULONG> row;
  for (const Piece& p : pieces) {
    for (const Band& b : p.cover.bands()) {
      if (ulMode == GRADIENT_FILL_RECT_H || ulMode == GRADIENT_FILL_RECT_V) {
        const TRIVERTEX &a = pVertex[p.a], &c = pVertex[p.b];
        auto colourAt = [&](double t) {
          t = std::clamp(t, 0.0, 1.0);
          return toRaw(a.Red + (c.Red - a.Red) * t, a.Green + (c.Green - a.Green) * t,
                        a.Blue + (c.Blue - a.Blue) * t);
        };
        for (const Span& sp : b.spans) {
          if (sp.right <= sp.left) continue;
          row.resize(size_t(sp.right - sp.left));
          if (ulMode == GRADIENT_FILL_RECT_H) {
            for (LONG x = sp.left; x < sp.right; ++x) {
              double px = x + 0.5;
              row[size_t(x - sp.left)] = colourAt(c.x != a.x ? (px - a.x) / (double)(c.x - a.x) : 0);
            }
            for (LONG y = b.top; y < b.bottom; ++y) tg.SetRow(sp.left, y, row.data(), sp.right - sp.left);
          } else {
            for (LONG y = b.top; y < b.bottom; ++y) {
              double py = y + 0.5;
              std::fill(row.begin(), row.end(), colourAt(c.y != a.y ? (py - a.y) / (double)(c.y - a.y) : 0));
              tg.SetRow(sp.left, y, row.data(), sp.right - sp.left);
            }
          }
        }
        continue;
      }
      const TRIVERTEX &v1 = pVertex[p.a], &v2 = pVertex[p.b], &v3 = pVertex[p.c];
      const double det = (double)(v2.y - v3.y) * (v1.x - v3.x) + (double)(v3.x - v2.x) * (v1.y - v3.y);
      for (LONG y = b.top; y < b.bottom; ++y)
        for (const Span& sp : b.spans) {
          if (sp.right <= sp.left) continue;
          row.resize(size_t(sp.right - sp.left));
          const double py = y + 0.5;
          for (LONG x = sp.left; x < sp.right; ++x) {
            double px = x + 0.5, l1 = 1, l2 = 0;
            if (det) {
              l1 = ((v2.y - v3.y) * (px - v3.x) + (v3.x - v2.x) * (py - v3.y)) / det;
              l2 = ((v3.y - v1.y) * (px - v3.x) + (v1.x - v3.x) * (py - v3.y)) / det;
            }
            double l3 = 1 - l1 - l2;
            row[size_t(x - sp.left)] = toRaw(l1 * v1.Red + l2 * v2.Red + l3 * v3.Red,
                                             l1 * v1.Green + l2 * v2.Green + l3 * v3.Green,
                                             l1 * v1.Blue + l2 * v2.Blue + l3 * v3.Blue);
          }
          tg.SetRow(sp.left, y, row.data(), sp.right - sp.left);
        }
    }
  }
  return tg.Finish(pco) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Paths, strokes, lines and paints
// ---------------------------------------------------------------------------------------------
namespace {

// Cosmetic one-pixel lines (Bresenham), the last pixel excluded as GDI draws them.
// Cuts a segment to the box [-2, w + 2) x [-2, h + 2) so that stepping it costs only what shows.
// Returns false when nothing of it is in the box; the style state advances by the part cut away.
bool ClipSegment(LONG w, LONG h, LONG& x0, LONG& y0, LONG& x1, LONG& y1, bool& keepLast, LONG& skipped) {
  double ax = x0, ay = y0, bx = x1, by = y1, t0 = 0, t1 = 1;
  double lo[2] = {-2.0, -2.0}, hi[2] = {(double)w + 2, (double)h + 2};
  if (ax >= lo[0] && ax < hi[0] && ay >= lo[1] && ay < hi[1] && bx >= lo[0] && bx < hi[0] && by >= lo[1] &&
      by < hi[1])
    return true;
  double d[2] = {bx - ax, by - ay}, p[2] = {ax, ay};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p[k] < lo[k] || p[k] >= hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return false;
  LONG steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  skipped = (LONG)(t0 * steps);
  if (t1 < 1) keepLast = true;  // the real end lies outside: draw through the cut end
  x0 = (LONG)std::lround(ax + d[0] * t0);
  y0 = (LONG)std::lround(ay + d[1] * t0);
  x1 = (LONG)std::lround(ax + d[0] * t1);
  y1 = (LONG)std::lround(ay + d[1] * t1);
  return true;
}

void CosmeticLine(std::vector<std::vector<Span>>& rows, LONG top, LONG width, LONG x0, LONG y0, LONG x1,
                  LONG y1, const std::vector<LONG>& style, LONG& styleState, bool last) {
  LONG skipped = 0;
  if (!ClipSegment(width, top + (LONG)rows.size(), x0, y0, x1, y1, last, skipped)) return;
  styleState += skipped;
  LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  LONG styleTotal = 0;
  for (LONG s : style) styleTotal += s;
  for (;;) {
    if (x0 == x1 && y0 == y1 && !last) break;
    bool on = true;
    if (styleTotal > 0) {
      LONG pos = styleState % styleTotal, acc = 0;
      for (size_t i = 0; i < style.size(); ++i) {
        acc += style[i];
        if (pos < acc) {
          on = (i % 2) == 0;
          break;
        }
      }
      ++styleState;
    }
    LONG row = y0 - top;
    if (on && row >= 0 && row < (LONG)rows.size()) rows[(size_t)row].push_back({x0, x0 + 1});
    if (x0 == x1 && y0 == y1) break;
    LONG e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void AddOriented(std::vector<std::vector<PointD>>& polys, std::vector<PointD> p) {
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const PointD &a = p[i], &b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(p.begin(), p.end());
  if (std::fabs(area) > 1e-9) polys.push_back(std::move(p));
}

void AddCircle(std::vector<std::vector<PointD>>& polys, PointD c, double r) {
  std::vector<PointD> p;
  int n = std::clamp((int)(r * 4), 12, 64);
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  AddOriented(polys, std::move(p));
}

struct BoxD {
  double left, top, right, bottom;
};

bool InBox(const BoxD& box, PointD p) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

// Outlines of a geometric-wide stroke of one polyline. Pieces away from the box (the surface
// grown by the pen's reach) are left out: they cannot be seen.
void WidePolyline(std::vector<std::vector<PointD>>& polys, const std::vector<PointD>& pts, bool closed,
                  double w, ULONG join, ULONG cap, double miter, const BoxD& box) {
  double h = w / 2;
  size_t n = pts.size();
  if (n == 1 || (n == 2 && pts[0].x == pts[1].x && pts[0].y == pts[1].y)) {
    if (cap == ENDCAP_ROUND)
      AddCircle(polys, pts[0], h);
    else if (cap == ENDCAP_SQUARE)
      AddOriented(polys, {{pts[0].x - h, pts[0].y - h},
                          {pts[0].x + h, pts[0].y - h},
                          {pts[0].x + h, pts[0].y + h},
                          {pts[0].x - h, pts[0].y + h}});
    return;
  }
  size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    PointD a = pts[i], b = pts[(i + 1) % n];
    if (std::max(a.x, b.x) < box.left || std::min(a.x, b.x) > box.right || std::max(a.y, b.y) < box.top ||
        std::min(a.y, b.y) > box.bottom)
      continue;
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len < 1e-9) continue;
    double ux = dx / len, uy = dy / len, nx = -uy * h, ny = ux * h;
    if (!closed && cap == ENDCAP_SQUARE) {
      if (i == 0) a = {a.x - ux * h, a.y - uy * h};
      if (i == segs - 1) b = {b.x + ux * h, b.y + uy * h};
    }
    AddOriented(polys,
                {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
  }
  // Joins at the interior vertices (all vertices of a closed figure).
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    PointD p = pts[i], prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
    if (!InBox(box, p)) continue;
    if (join == JOIN_ROUND) {
      AddCircle(polys, p, h);
      continue;
    }
    double d1x = p.x - prev.x, d1y = p.y - prev.y, d2x = next.x - p.x, d2y = next.y - p.y;
    double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    if (l1 < 1e-9 || l2 < 1e-9) continue;
    d1x /= l1, d1y /= l1, d2x /= l2, d2y /= l2;
    double cross = d1x * d2y - d1y * d2x;
    double side = cross > 0 ? -1 : 1;  // outer side of the turn
    PointD o1{p.x - d1y * h * side, p.y + d1x * h * side}, o2{p.x - d2y * h * side, p.y + d2x * h * side};
    AddOriented(polys, {p, o1, o2});
    if (join == JOIN_MITER) {
      double cosT = d1x * d2x + d1y * d2y;
      double half = std::sqrt(std::max(0.0, (1 + cosT) / 2));  // cos of half the outer angle
      if (half > 1e-6 && 1 / half <= std::max<double>(miter, 1.0)) {
        double mx = (o1.x + o2.x) / 2 - p.x, my = (o1.y + o2.y) / 2 - p.y, ml = std::hypot(mx, my);
        if (ml > 1e-9) {
          double dist = h / half;
          PointD tip{p.x + mx / ml * dist, p.y + my / ml * dist};
          AddOriented(polys, {o1, tip, o2, p});
        }
      }
    }
  }
  if (!closed && cap == ENDCAP_ROUND) {
    if (InBox(box, pts.front())) AddCircle(polys, pts.front(), h);
    if (InBox(box, pts.back())) AddCircle(polys, pts.back(), h);
  }
}

// The part [t0, t1] of the segment a-b that lies in a box; false when none does.
bool SegmentInBox(PointD a, PointD b, const BoxD& box, double* t0, double* t1) {
  *t0 = 0;
  *t1 = 1;
  double d[2] = {b.x - a.x, b.y - a.y}, p[2] = {a.x, a.y};
  double lo[2] = {box.left, box.top}, hi[2] = {box.right, box.bottom};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    *t0 = std::max(*t0, ta);
    *t1 = std::min(*t1, tb);
  }
  return *t0 <= *t1;
}

// Splits a polyline into dashes by a style array (lengths alternately on and off). Only the parts
// inside the box are cut into dashes: outside it the style advances by the length in one step,
// so that a line far longer than the surface costs no more than the surface.
void Dash(const std::vector<PointD>& pts, bool closed, const std::vector<double>& style, const BoxD& box,
          std::vector<std::vector<PointD>>& out) {
  double total = 0;
  for (double s : style) total += s;
  if (total <= 0) {
    out.push_back(pts);
    return;
  }
  // After this length the style is where it started (on and off swap places when its count is odd).
  double period = style.size() % 2 ? 2 * total : total;
  std::vector<PointD> p = pts;
  if (closed) p.push_back(pts.front());
  size_t idx = 0;
  double left = style[0];
  bool on = true;
  std::vector<PointD> cur{p[0]};
  auto next = [&] {
    on = !on;
    idx = (idx + 1) % style.size();
    left = style[idx];
  };
  auto pass = [&](PointD a, PointD b) {  // outside the box: nothing of it is seen
    if (on && cur.size() >= 2) out.push_back(cur);
    double rest = std::fmod(std::hypot(b.x - a.x, b.y - a.y), period);
    while (rest > left) {
      rest -= left;
      next();
    }
    left -= rest;
    cur = {b};
  };
  auto draw = [&](PointD a, PointD b) {
    double len = std::hypot(b.x - a.x, b.y - a.y), pos = 0;
    while (len - pos > left) {
      pos += left;
      PointD q{a.x + (b.x - a.x) * pos / len, a.y + (b.y - a.y) * pos / len};
      if (on) {
        cur.push_back(q);
        out.push_back(cur);
      }
      cur = {q};
      next();
    }
    left -= len - pos;
    cur.push_back(b);
  };
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    PointD a = p[i], b = p[i + 1];
    double t0, t1;
    if (!SegmentInBox(a, b, box, &t0, &t1)) {
      pass(a, b);
      continue;
    }
    PointD in{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
        outAt{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
    if (t0 > 0) pass(a, in);
    draw(in, outAt);
    if (t1 < 1) pass(outAt, b);
  }
  if (on && cur.size() >= 2) out.push_back(cur);
}

Region StrokeRegion(SURFOBJ* pso, PATHOBJ* ppo, XFORMOBJ* pxo, const LINEATTRS* la) {
  std::vector<std::vector<PointD>> figs;
  std::vector<bool> closed;
  bool geometric = la && (la->fl & LA_GEOMETRIC);
  double scale = 1.0;
  if (Xform* x = XformFromObj(pxo)) scale = std::sqrt(std::fabs(x->m11 * x->m22 - x->m12 * x->m21));
  double w = geometric ? std::max(1.0, (double)la->elWidth.e * scale) : 1.0;
  // What lies farther off the surface than the pen reaches (a miter may reach farther than half
  // the width) is never seen.
  double reach =
      w * (geometric && la->iJoin == JOIN_MITER ? std::max<double>(la->eMiterLimit, 1.0) : 1.0) + 4;
  RECTL surface{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  BoxD box{-reach, -reach, pso->sizlBitmap.cx + reach, pso->sizlBitmap.cy + reach};
  FlattenPath(ppo, &figs, &closed, &surface, reach);
  if (!geometric) {
    // Cosmetic: one-pixel lines through the pixel grid.
    LONG top = 0, bottom = pso->sizlBitmap.cy;
    std::vector<std::vector<Span>> rows((size_t)std::max<LONG>(0, bottom - top));
    std::vector<LONG> style;
    if (la && (la->fl & LA_ALTERNATE))
      style = {1, 1};
    else if (la && (la->fl & LA_STYLED) && la->pstyle)
      for (ULONG i = 0; i < la->cstyle; ++i) style.push_back(std::max<LONG>(1, la->pstyle[i].l));
    LONG state = la ? la->elStyleState.l : 0;
    for (size_t f = 0; f < figs.size(); ++f) {
      auto& pts = figs[f];
      size_t segs = closed[f] ? pts.size() : pts.size() - 1;
      for (size_t i = 0; i < segs; ++i) {
        const PointD &a = pts[i], &b = pts[(i + 1) % pts.size()];
        CosmeticLine(rows, top, pso->sizlBitmap.cx, (LONG)std::lround(a.x), (LONG)std::lround(a.y),
                     (LONG)std::lround(b.x), (LONG)std::lround(b.y), style, state, false);
      }
    }
    return Region::FromRows(top, rows);
  }
  std::vector<double> style;
  if (la->fl & LA_STYLED && la->pstyle)
    for (ULONG i = 0; i < la->cstyle; ++i)
      style.push_back(std::max(0.5, (double)la->pstyle[i].e * scale));  // world units
  std::vector<std::vector<PointD>> polys;
  for (size_t f = 0; f < figs.size(); ++f) {
    std::vector<PointD> pts;
    for (const PointD& p : figs[f]) pts.push_back({p.x + 0.5, p.y + 0.5});  // device points are pixel centres
    if (style.empty()) {
      WidePolyline(polys, pts, closed[f] && pts.size() > 2, w, la->iJoin, la->iEndCap, la->eMiterLimit, box);
    } else {
      std::vector<std::vector<PointD>> dashes;
      Dash(pts, closed[f], style, box, dashes);
      for (auto& d : dashes) WidePolyline(polys, d, false, w, la->iJoin, la->iEndCap, la->eMiterLimit, box);
    }
  }
  return PolygonRegion(polys, true, 0, pso->sizlBitmap.cy);
}

Region FillRegion(SURFOBJ* pso, PATHOBJ* ppo, FLONG flOptions) {
  std::vector<std::vector<PointD>> figs;
  std::vector<bool> closed;
  RECTL surface{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  FlattenPath(ppo, &figs, &closed, &surface, 2);
  return PolygonRegion(figs, (flOptions & FP_WINDINGMODE) != 0, 0, pso->sizlBitmap.cy);
}

}  // namespace

BOOL zeng::PaintCover(SURFOBJ* pso, CLIPOBJ* pco, const Region& cover, BRUSHOBJ* pbo, POINTL* org, MIX mix) {
  if (!PrepareEngineBrush(pbo, pso)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Region clip = EffectiveClip(pco, pso->sizlBitmap.cx, pso->sizlBitmap.cy);
  Region r = cover.Intersect(clip);
  if (r.Empty()) return TRUE;
  Target t(pso, r.Bounds());
  if (!t.ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  FillSpans(t, clip, r, pbo, org, mix);
  return t.Finish(pco) ? TRUE : FALSE;
}

ZPLAT_API BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                    POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
  if (!pso || !ppo || !pbo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PaintCover(pso, pco, FillRegion(pso, ppo, flOptions), pbo, pptlBrushOrg, mix);
}

ZPLAT_API BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                      POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (!pso || !ppo || !pbo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PaintCover(pso, pco, StrokeRegion(pso, ppo, pxo, plineattrs), pbo, pptlBrushOrg, mix);
}

ZPLAT_API BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                             BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                             POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  if (!pso || !ppo || !pboStroke || !pboFill) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!PaintCover(pso, pco, FillRegion(pso, ppo, flOptions), pboFill, pptlBrushOrg, mixFill)) return FALSE;
  return PaintCover(pso, pco, StrokeRegion(pso, ppo, pxo, plineattrs), pboStroke, pptlBrushOrg, mixFill);
}

ZPLAT_API BOOL APIENTRY EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2,
                                  LONG y2, RECTL* prclBounds, MIX mix) {
  if (!pso || !pbo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::vector<Span>> rows((size_t)std::max<LONG>(0, pso->sizlBitmap.cy));
  LONG state = 0;
  CosmeticLine(rows, 0, pso->sizlBitmap.cx, x1, y1, x2, y2, {}, state, false);
  return PaintCover(pso, pco, Region::FromRows(0, rows), pbo, nullptr, mix);
}

ZPLAT_API BOOL APIENTRY EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  if (!pso || !pbo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PaintCover(pso, pco, EffectiveClip(pco, pso->sizlBitmap.cx, pso->sizlBitmap.cy), pbo, pptlBrushOrg,
                    mix);
}
