// Surfaces and palettes: EngCreateBitmap, EngCreateDeviceSurface, EngAssociateSurface,
// EngMarkBandingSurface, EngDeleteSurface, EngEraseSurface, EngLockSurface, EngUnlockSurface,
// EngCreatePalette, EngDeletePalette, and raw pixel access for the fall-backs.
#include <winbase.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "engine_internal.h"

namespace zeng {
namespace {

std::mutex gLock;
std::unordered_set<const void*> gLive;  // live surfaces and palettes
std::atomic<ULONG> gUniq{1};

void Track(const void* p) {
  std::lock_guard<std::mutex> g(gLock);
  gLive.insert(p);
}
bool Untrack(const void* p) {
  std::lock_guard<std::mutex> g(gLock);
  return gLive.erase(p) != 0;
}
bool IsLive(const void* p) {
  std::lock_guard<std::mutex> g(gLock);
  return gLive.count(p) != 0;
}

// A bitmap's pixels are at most 1 GiB (a 600 dpi A3 page of 24-bit pixels takes 210 MB).
constexpr size_t kMaxBitmapBytes = (size_t)1 << 30;

// A new surface object with its handle, size, format, type and unique id (not yet tracked).
Surface* NewSurfaceObject(SIZEL sizl, ULONG format, USHORT type) {
  auto* s = new (std::nothrow) Surface();
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s->so.hsurf = reinterpret_cast<HSURF>(s);
  s->so.sizlBitmap = sizl;
  s->so.iBitmapFormat = format;
  s->so.iType = type;
  s->so.iUniq = gUniq++;
  return s;
}

// Deletes a tracked surface or palette; FALSE with ERROR_INVALID_HANDLE when it is not one.
template <class T>
BOOL DeleteTracked(T* p) {
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Untrack(p);
  p->magic = 0;
  delete p;
  return TRUE;
}

}  // namespace

ULONG BitsPerPixel(ULONG format) {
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

Surface* SurfaceFromHandle(HSURF h) {
  auto* s = reinterpret_cast<Surface*>(h);
  if (!s || !IsLive(s) || s->magic != kMagicSurface) return nullptr;
  return s;
}

Surface* SurfaceFromObj(SURFOBJ* so) {
  auto* s = reinterpret_cast<Surface*>(so);
  if (!s || !IsLive(s) || s->magic != kMagicSurface) return nullptr;
  return s;
}

Palette* PaletteFromHandle(HPALETTE h) {
  auto* p = reinterpret_cast<Palette*>(h);
  if (!p || !IsLive(p) || p->magic != kMagicPalette) return nullptr;
  return p;
}

Device* DeviceFromHandle(HDEV h) {
  auto* d = reinterpret_cast<Device*>(h);
  if (!d || d->magic != kMagicDevice) return nullptr;
  return d;
}

Surface* NewBitmap(LONG cx, LONG cy, ULONG format, bool topDown) {
  SIZEL sz{cx, cy};
  HBITMAP h = EngCreateBitmap(sz, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr);
  return SurfaceFromHandle(reinterpret_cast<HSURF>(h));
}

ULONG GetPixelRaw(const SURFOBJ* so, LONG x, LONG y) {
  const uint8_t* row = static_cast<const uint8_t*>(so->pvScan0) + (ptrdiff_t)y * so->lDelta;
  switch (so->iBitmapFormat) {
    case BMF_1BPP:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case BMF_8BPP:
      return row[x];
    case BMF_16BPP:
      return row[x * 2] | (row[x * 2 + 1] << 8);
    case BMF_24BPP:
      return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
    case BMF_32BPP: {
      ULONG v;
      std::memcpy(&v, row + x * 4, 4);
      return v;
    }
    default:
      return 0;
  }
}

void SetPixelRaw(SURFOBJ* so, LONG x, LONG y, ULONG v) {
  uint8_t* row = static_cast<uint8_t*>(so->pvScan0) + (ptrdiff_t)y * so->lDelta;
  switch (so->iBitmapFormat) {
    case BMF_1BPP: {
      uint8_t bit = (uint8_t)(0x80 >> (x & 7));
      if (v & 1)
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= (uint8_t)~bit;
      break;
    }
    case BMF_4BPP:
      if (x & 1)
        row[x >> 1] = (uint8_t)((row[x >> 1] & 0xF0) | (v & 0x0F));
      else
        row[x >> 1] = (uint8_t)((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
      break;
    case BMF_8BPP:
      row[x] = (uint8_t)v;
      break;
    case BMF_16BPP:
      row[x * 2] = (uint8_t)v;
      row[x * 2 + 1] = (uint8_t)(v >> 8);
      break;
    case BMF_24BPP:
      row[x * 3] = (uint8_t)v;
      row[x * 3 + 1] = (uint8_t)(v >> 8);
      row[x * 3 + 2] = (uint8_t)(v >> 16);
      break;
    case BMF_32BPP:
      std::memcpy(row + x * 4, &v, 4);
      break;
    default:
      break;
  }
}

const Palette* SurfacePalette(const SURFOBJ* so) {
  static const Palette bgr = [] {
    Palette p;
    p.mode = PAL_BGR;
    return p;
  }();
  static const Palette mono = [] {
    Palette p;
    p.mode = PAL_INDEXED;
    p.colors = {0x000000, 0xFFFFFF};
    return p;
  }();
  static const Palette rgb555 = [] {
    Palette p;
    p.mode = PAL_BITFIELDS;
    p.red = 0x7C00;
    p.green = 0x03E0;
    p.blue = 0x001F;
    return p;
  }();
  if (so && so->hdev) {
    Device* d = DeviceFromHandle(so->hdev);
    if (d && d->palette && (so->iBitmapFormat == BMF_24BPP || so->iBitmapFormat == BMF_32BPP))
      return d->palette;
  }
  if (so && so->iBitmapFormat == BMF_1BPP) return &mono;
  if (so && so->iBitmapFormat == BMF_16BPP) return &rgb555;
  return &bgr;
}

namespace {
ULONG Channel(ULONG raw, FLONG mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  ULONG bits = mask >> shift;
  ULONG v = (raw & mask) >> shift;
  return bits ? (v * 255 + bits / 2) / bits : 0;
}
ULONG ToChannel(ULONG v8, FLONG mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  ULONG bits = mask >> shift;
  return ((v8 * bits + 127) / 255) << shift;
}
}  // namespace

COLORREF RawToRgb(const Palette* pal, ULONG format, ULONG raw) {
  if (!pal) return raw & 0xFFFFFF;
  switch (pal->mode & (PAL_INDEXED | PAL_BITFIELDS | PAL_RGB | PAL_BGR | PAL_CMYK)) {
    case PAL_INDEXED:
      return raw < pal->colors.size() ? (pal->colors[raw] & 0xFFFFFF) : 0;
    case PAL_BITFIELDS:
      return Channel(raw, pal->red) | (Channel(raw, pal->green) << 8) | (Channel(raw, pal->blue) << 16);
    case PAL_RGB:
      return raw & 0xFFFFFF;
    default:  // PAL_BGR
      return ((raw >> 16) & 0xFF) | (raw & 0xFF00) | ((raw & 0xFF) << 16);
  }
}

ULONG RgbToRaw(const Palette* pal, ULONG format, COLORREF rgb) {
  if (!pal) return rgb & 0xFFFFFF;
  ULONG r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  switch (pal->mode & (PAL_INDEXED | PAL_BITFIELDS | PAL_RGB | PAL_BGR | PAL_CMYK)) {
    case PAL_INDEXED: {
      ULONG best = 0;
      long bestD = -1;
      for (size_t i = 0; i < pal->colors.size(); ++i) {
        long dr = (long)(pal->colors[i] & 0xFF) - (long)r;
        long dg = (long)((pal->colors[i] >> 8) & 0xFF) - (long)g;
        long db = (long)((pal->colors[i] >> 16) & 0xFF) - (long)b;
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
          bestD = d;
          best = (ULONG)i;
        }
      }
      return best;
    }
    case PAL_BITFIELDS:
      return ToChannel(r, pal->red) | ToChannel(g, pal->green) | ToChannel(b, pal->blue);
    case PAL_RGB:
      return rgb & 0xFFFFFF;
    default:
      return (r << 16) | (g << 8) | b;
  }
}

RECTL SurfaceRect(const SURFOBJ* so) {
  return RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
}

}  // namespace zeng

using namespace zeng;

ZPLAT_API HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  ULONG bpp = BitsPerPixel(iFormat);
  if (!bpp || sizl.cx <= 0 || sizl.cy <= 0 || sizl.cx > 0x8000 * 4 || sizl.cy > 0x8000 * 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LONG minRow = ((sizl.cx * (LONG)bpp + 31) / 32) * 4;
  LONG row = lWidth > 0 ? lWidth : minRow;
  if (row < (sizl.cx * (LONG)bpp + 7) / 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  size_t bytes = (size_t)row * (size_t)sizl.cy;
  if (bytes > kMaxBitmapBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Surface* s = NewSurfaceObject(sizl, iFormat, STYPE_BITMAP);
  if (!s) return nullptr;
  uint8_t* bits = static_cast<uint8_t*>(pvBits);
  if (!bits) {
    s->storage.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (!s->storage) {
      delete s;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    bits = s->storage.get();
  }
  SURFOBJ& so = s->so;
  so.cjBits = (ULONG)bytes;
  so.pvBits = bits;
  so.fjBitmap = (USHORT)(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM | BMF_KMSECTION));
  if (fl & BMF_TOPDOWN) {
    so.pvScan0 = bits;
    so.lDelta = row;
  } else {
    so.pvScan0 = bits + (size_t)row * (size_t)(sizl.cy - 1);
    so.lDelta = -row;
  }
  Track(s);
  return reinterpret_cast<HBITMAP>(s);
}

ZPLAT_API HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Surface* s = NewSurfaceObject(sizl, iFormatCompat, STYPE_DEVICE);
  if (!s) return nullptr;
  s->so.dhsurf = dhsurf;
  Track(s);
  return reinterpret_cast<HSURF>(s);
}

ZPLAT_API BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  Surface* s = SurfaceFromHandle(hsurf);
  Device* d = DeviceFromHandle(hdev);
  if (!s || !d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->device = d;
  s->hooks = flHooks & HOOK_FLAGS;
  s->so.hdev = hdev;
  s->so.dhpdev = d->dhpdev;
  return TRUE;
}

ZPLAT_API BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf) {
  Surface* s = SurfaceFromHandle(hsurf);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->banding = true;
  return TRUE;
}

ZPLAT_API BOOL APIENTRY EngDeleteSurface(HSURF hsurf) {
  return DeleteTracked(SurfaceFromHandle(hsurf));
}

ZPLAT_API SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf) {
  Surface* s = SurfaceFromHandle(hsurf);
  return s ? &s->so : nullptr;
}

ZPLAT_API void APIENTRY EngUnlockSurface(SURFOBJ* pso) {
  (void)pso;
}

ZPLAT_API BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !prcl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!pso->pvScan0) return TRUE;  // nothing to erase on a device-managed surface
  LONG l = std::max<LONG>(0, prcl->left), t = std::max<LONG>(0, prcl->top);
  LONG r = std::min<LONG>(pso->sizlBitmap.cx, prcl->right),
       b = std::min<LONG>(pso->sizlBitmap.cy, prcl->bottom);
  ULONG bpp = BitsPerPixel(pso->iBitmapFormat);
  ULONG mask = bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1);
  if (l >= r || t >= b) return TRUE;
  for (LONG x = l; x < r; ++x) SetPixelRaw(pso, x, t, iColor & mask);
  // Whole-byte pixels: the other rows are copies of the first one's bytes.
  const bool wholeBytes = bpp >= 8;
  const size_t from = size_t(l) * bpp / 8, bytes = size_t(r - l) * bpp / 8;
  const uint8_t* first = static_cast<const uint8_t*>(pso->pvScan0) + (ptrdiff_t)t * pso->lDelta + from;
  for (LONG y = t + 1; y < b; ++y) {
    if (wholeBytes) {
      std::memcpy(static_cast<uint8_t*>(pso->pvScan0) + (ptrdiff_t)y * pso->lDelta + from, first, bytes);
    } else {
      for (LONG x = l; x < r; ++x) SetPixelRaw(pso, x, y, iColor & mask);
    }
  }
  return TRUE;
}

ZPLAT_API HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                             FLONG flGreen, FLONG flBlue) {
  if (!(iMode & (PAL_INDEXED | PAL_BITFIELDS | PAL_RGB | PAL_BGR | PAL_CMYK)) ||
      (iMode == PAL_INDEXED && cColors && !pulColors)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new (std::nothrow) Palette();
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  p->mode = iMode;
  if (iMode == PAL_INDEXED && pulColors) p->colors.assign(pulColors, pulColors + cColors);
  p->red = flRed;
  p->green = flGreen;
  p->blue = flBlue;
  Track(p);
  return reinterpret_cast<HPALETTE>(p);
}

ZPLAT_API BOOL APIENTRY EngDeletePalette(HPALETTE hpal) {
  return DeleteTracked(PaletteFromHandle(hpal));
}
