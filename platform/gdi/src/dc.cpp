// Device contexts: creation, selected objects, saved states, attributes, coordinate spaces,
// clipping, and the surface DCs the window system draws windows into.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <zplat/gdi_printer.h>
#include <zplat/gdi_window.h>

#include "gdi_internal.h"

namespace zgdi {
HGDIOBJ StockObject(int i);
HGDIOBJ StockBitmap();

namespace {
const LONG kScreenWidth = 1920, kScreenHeight = 1080, kDpi = 96;
const LONG kHuge = 1 << 27;
}  // namespace

DC* FindDC(HDC h) {
  Object* o = Find((HGDIOBJ)h);
  if (!IsDcKind(o)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<DC*>(o);
}

void RetainState(DcState& st) {
  for (HGDIOBJ h : {(HGDIOBJ)st.pen, (HGDIOBJ)st.brush, (HGDIOBJ)st.font, (HGDIOBJ)st.palette, (HGDIOBJ)st.bitmap})
    Retain(Find(h));
}

void ReleaseState(DcState& st) {
  for (HGDIOBJ h : {(HGDIOBJ)st.pen, (HGDIOBJ)st.brush, (HGDIOBJ)st.font, (HGDIOBJ)st.palette, (HGDIOBJ)st.bitmap})
    Release(Find(h));
}

void InitDcState(DC* dc) {
  DcState st;
  st.pen = (HPEN)StockObject(BLACK_PEN);
  st.brush = (HBRUSH)StockObject(WHITE_BRUSH);
  st.font = (HFONT)StockObject(SYSTEM_FONT);
  st.palette = (HPALETTE)StockObject(DEFAULT_PALETTE);
  st.bitmap = dc->type == DC::kMemory ? (HBITMAP)StockBitmap() : nullptr;
  RetainState(st);
  dc->st = st;
}

Bitmap* TargetOf(DC* dc) {
  if (dc->type == DC::kSurface || dc->type == DC::kPrinter) return dc->surface.get();
  if (dc->type == DC::kMemory) return FindAs<Bitmap>(dc->st.bitmap, kBitmap);
  return nullptr;
}

XformD Multiply(const XformD& f, const XformD& s) {
  XformD c;
  c.m11 = f.m11 * s.m11 + f.m12 * s.m21;
  c.m12 = f.m11 * s.m12 + f.m12 * s.m22;
  c.m21 = f.m21 * s.m11 + f.m22 * s.m21;
  c.m22 = f.m21 * s.m12 + f.m22 * s.m22;
  c.dx = f.dx * s.m11 + f.dy * s.m21 + s.dx;
  c.dy = f.dx * s.m12 + f.dy * s.m22 + s.dy;
  return c;
}

bool Invert(const XformD& m, XformD& out) {
  double det = m.m11 * m.m22 - m.m12 * m.m21;
  if (std::fabs(det) < 1e-12) return false;
  out.m11 = m.m22 / det;
  out.m12 = -m.m12 / det;
  out.m21 = -m.m21 / det;
  out.m22 = m.m11 / det;
  out.dx = -(m.dx * out.m11 + m.dy * out.m21);
  out.dy = -(m.dx * out.m12 + m.dy * out.m22);
  return true;
}

double PageScaleX(DC* dc) { return std::fabs((double)dc->st.viewportExt.cx / dc->st.windowExt.cx); }
double PageScaleY(DC* dc) { return std::fabs((double)dc->st.viewportExt.cy / dc->st.windowExt.cy); }

XformD LogicalToDevice(DC* dc) {
  const DcState& s = dc->st;
  XformD page;
  page.m11 = (double)s.viewportExt.cx / s.windowExt.cx;
  page.m22 = (double)s.viewportExt.cy / s.windowExt.cy;
  page.dx = s.viewportOrg.x - s.windowOrg.x * page.m11;
  page.dy = s.viewportOrg.y - s.windowOrg.y * page.m22;
  return s.graphicsMode == GM_ADVANCED ? Multiply(s.world, page) : page;
}

XformD LogicalToBuffer(DC* dc) {
  XformD m = LogicalToDevice(dc);
  m.dx += dc->origin.x;
  m.dy += dc->origin.y;
  return m;
}

COLORREF ResolveColor(DC* dc, COLORREF c) {
  if ((c >> 24) == 0x01) {
    Palette* p = FindAs<Palette>(dc->st.palette, kPalette);
    WORD i = (WORD)(c & 0xFFFF);
    if (p && i < p->entries.size()) return RGB(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue);
    return 0;
  }
  return c & 0x00FFFFFF;
}

Target MakeTarget(DC* dc) {
  Target t;
  t.dc = dc;
  t.bmp = TargetOf(dc);
  if (!t.bmp) return t;
  RECT bounds{0, 0, t.bmp->width, t.bmp->height};
  if (dc->hasVisible) {
    bounds.left = std::max(bounds.left, dc->visible.left);
    bounds.top = std::max(bounds.top, dc->visible.top);
    bounds.right = std::min(bounds.right, dc->visible.right);
    bounds.bottom = std::min(bounds.bottom, dc->visible.bottom);
  }
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return t;
  if (!dc->st.hasClip) {
    t.clip.push_back(bounds);
  } else {
    for (RECT r : dc->st.clip) {
      r.left = std::max(r.left + dc->origin.x, bounds.left);
      r.top = std::max(r.top + dc->origin.y, bounds.top);
      r.right = std::min(r.right + dc->origin.x, bounds.right);
      r.bottom = std::min(r.bottom + dc->origin.y, bounds.bottom);
      if (r.left < r.right && r.top < r.bottom) t.clip.push_back(r);
    }
  }
  if (dc->hasVisible && !dc->hidden.empty()) t.clip = CombineRects(t.clip, dc->hidden, RGN_DIFF);
  return t;
}

bool InClip(const Target& t, LONG x, LONG y) {
  for (const RECT& r : t.clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

namespace {
HDC NewDC(DC::Type type) {
  auto dc = std::make_unique<DC>(type);
  DC* raw = dc.get();
  HDC h = (HDC)AddObject(std::move(dc));
  InitDcState(raw);
  if (type == DC::kMemory)
    if (Bitmap* b = FindAs<Bitmap>(raw->st.bitmap, kBitmap)) b->ownerDc = nullptr;  // the stock bitmap is shared
  return h;
}

void DestroyDC(DC* dc) {
  if (Bitmap* b = FindAs<Bitmap>(dc->st.bitmap, kBitmap))
    if (b->ownerDc == dc) b->ownerDc = nullptr;
  for (DcState& s : dc->saved) ReleaseState(s);
  dc->saved.clear();
  ReleaseState(dc->st);
  FreeObject(dc);
}

// Rectangle of logical coordinates to device coordinates, normalised.
RECT LogicalRectToDevice(DC* dc, LONG l, LONG t, LONG r, LONG b) {
  XformD m = LogicalToDevice(dc);
  double x0 = l * m.m11 + t * m.m21 + m.dx, y0 = l * m.m12 + t * m.m22 + m.dy;
  double x1 = r * m.m11 + b * m.m21 + m.dx, y1 = r * m.m12 + b * m.m22 + m.dy;
  RECT rc{(LONG)std::lround(std::min(x0, x1)), (LONG)std::lround(std::min(y0, y1)), (LONG)std::lround(std::max(x0, x1)),
          (LONG)std::lround(std::max(y0, y1))};
  return rc;
}

std::vector<RECT> CurrentClipOrAll(DC* dc) {
  if (dc->st.hasClip) return dc->st.clip;
  return {RECT{-kHuge, -kHuge, kHuge, kHuge}};
}

int ClipResult(DC* dc) {
  Target t = MakeTarget(dc);
  if (!t.bmp) return dc->st.hasClip ? RegionComplexity(dc->st.clip) : SIMPLEREGION;
  return RegionComplexity(t.clip);
}

void FixIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC) return;
  double sx = std::fabs((double)s.viewportExt.cx / s.windowExt.cx);
  double sy = std::fabs((double)s.viewportExt.cy / s.windowExt.cy);
  if (sx > sy) {
    LONG cx = (LONG)std::lround(std::fabs((double)s.windowExt.cx) * sy);
    s.viewportExt.cx = s.viewportExt.cx < 0 ? -cx : cx;
  } else if (sy > sx) {
    LONG cy = (LONG)std::lround(std::fabs((double)s.windowExt.cy) * sx);
    s.viewportExt.cy = s.viewportExt.cy < 0 ? -cy : cy;
  }
}
}  // namespace

}  // namespace zgdi

using namespace zgdi;

// ---- Creation and deletion ----
ZPLAT_API HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* pdm) {
  ZGDI_LOCK;
  std::u16string d = ToU16(driver), dev = ToU16(device);
  if (FaceEquals(d, u"DISPLAY") || (d.empty() && FaceEquals(dev, u"DISPLAY")) || FaceEquals(dev, u"\\\\.\\DISPLAY1"))
    return NewDC(DC::kDisplay);
  // Printer DCs belong to the graphics engine's host, not to the display GDI.
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

ZPLAT_API HDC WINAPI CreateCompatibleDC(HDC hdc) {
  ZGDI_LOCK;
  if (hdc && !FindDC(hdc)) return nullptr;
  return NewDC(DC::kMemory);
}

ZPLAT_API BOOL WINAPI DeleteDC(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (dc->type == DC::kSurface) {
    // A window's DC goes back through ReleaseDC, never through DeleteDC.
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DestroyDC(dc);
  return TRUE;
}

ZPLAT_API INT WINAPI SaveDC(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  RetainState(dc->saved.back());
  return (INT)dc->saved.size();
}

ZPLAT_API BOOL WINAPI RestoreDC(HDC hdc, INT n) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  INT level = n < 0 ? (INT)dc->saved.size() + n + 1 : n;
  if (n == 0 || level < 1 || level > (INT)dc->saved.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Bitmap* oldBmp = FindAs<Bitmap>(dc->st.bitmap, kBitmap);
  DcState restored = dc->saved[level - 1];  // takes over the saved state's references
  for (size_t i = (size_t)level; i < dc->saved.size(); i++) ReleaseState(dc->saved[i]);
  dc->saved.resize((size_t)level - 1);
  ReleaseState(dc->st);
  dc->st = restored;
  Bitmap* newBmp = FindAs<Bitmap>(dc->st.bitmap, kBitmap);
  if (oldBmp && oldBmp != newBmp && oldBmp->ownerDc == dc) oldBmp->ownerDc = nullptr;
  if (newBmp && !newBmp->stock) newBmp->ownerDc = dc;
  return TRUE;
}

ZPLAT_API INT WINAPI GetDeviceCaps(HDC hdc, INT index) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  if (dc->type == DC::kPrinter) {
    const PrinterCaps& p = *dc->printer;
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZRES: return p.width;
      case VERTRES: return p.height;
      case HORZSIZE: return (INT)std::lround(p.width * 25.4 / std::max<LONG>(1, p.dpiX));
      case VERTSIZE: return (INT)std::lround(p.height * 25.4 / std::max<LONG>(1, p.dpiY));
      case LOGPIXELSX: return p.dpiX;
      case LOGPIXELSY: return p.dpiY;
      case PHYSICALWIDTH: return p.physWidth;
      case PHYSICALHEIGHT: return p.physHeight;
      case PHYSICALOFFSETX: return p.offsetX;
      case PHYSICALOFFSETY: return p.offsetY;
      case BITSPIXEL: return p.bitsPerPixel;
      case PLANES: return 1;
      case NUMCOLORS: return p.bitsPerPixel == 1 ? 2 : -1;
      case SIZEPALETTE:
      case VREFRESH:
      case DESKTOPHORZRES:
      case DESKTOPVERTRES: return 0;
      case RASTERCAPS: return RC_BITBLT | RC_BANDING | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                              RC_STRETCHBLT | RC_STRETCHDIB;
      default: break;  // the rest as for the display
    }
  }
  LONG w = kScreenWidth, h = kScreenHeight;
  if (dc->type == DC::kSurface) {
    w = dc->surface->width;
    h = dc->surface->height;
  }
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return (INT)std::lround(kScreenWidth * 25.4 / kDpi);
    case VERTSIZE: return (INT)std::lround(kScreenHeight * 25.4 / kDpi);
    case HORZRES: return w;
    case VERTRES: return h;
    case DESKTOPHORZRES: return kScreenWidth;
    case DESKTOPVERTRES: return kScreenHeight;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case CURVECAPS: return 511;
    case LINECAPS: return 254;
    case POLYGONALCAPS: return 255;
    case TEXTCAPS: return 0x7E9F;
    case CLIPCAPS: return 1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                            RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDpi;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    default: return 0;
  }
}

ZPLAT_API HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_PAL: return dc->st.palette;
    case OBJ_BITMAP: return dc->st.bitmap;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

ZPLAT_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return nullptr;
  Object* o = Find(h);
  if (!o || o->pendingDelete) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case kPen:
    case kExtPen: slot = (HGDIOBJ*)&dc->st.pen; break;
    case kBrush: slot = (HGDIOBJ*)&dc->st.brush; break;
    case kFont: slot = (HGDIOBJ*)&dc->st.font; break;
    case kBitmap: {
      Bitmap* b = static_cast<Bitmap*>(o);
      if (dc->type != DC::kMemory || (b->ownerDc && b->ownerDc != dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      if (Bitmap* old = FindAs<Bitmap>(dc->st.bitmap, kBitmap))
        if (old->ownerDc == dc) old->ownerDc = nullptr;
      if (!b->stock) b->ownerDc = dc;
      slot = (HGDIOBJ*)&dc->st.bitmap;
      break;
    }
    case kRegion: return (HGDIOBJ)(intptr_t)SelectClipRgn(hdc, (HRGN)h);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  HGDIOBJ old = *slot;
  if (old == h) return old;
  Retain(o);
  *slot = h;
  Release(Find(old));
  return old;
}

ZPLAT_API HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hpal, BOOL force) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return nullptr;
  Palette* p = FindAs<Palette>(hpal, kPalette);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HPALETTE old = dc->st.palette;
  if (old == hpal) return old;
  Retain(p);
  dc->st.palette = hpal;
  Release(Find(old));
  return old;
}

ZPLAT_API UINT WINAPI RealizePalette(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return GDI_ERROR;
  Palette* p = FindAs<Palette>(dc->st.palette, kPalette);
  return p ? (UINT)p->entries.size() : 0;
}

ZPLAT_API UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY out) {
  ZGDI_LOCK;
  // The display has 32 bits per pixel and no hardware palette, so there are no entries to give.
  FindDC(hdc);
  return 0;
}

// ---- Attributes ----
#define ZGDI_DC_OR(fail) \
  ZGDI_LOCK;             \
  DC* dc = FindDC(hdc);  \
  if (!dc) return fail;

namespace {
// Replaces one attribute of the DC's state and returns the old value; fail for an invalid DC or,
// with ERROR_INVALID_PARAMETER, for a value out of range.
template <class T>
T Exchange(HDC hdc, T DcState::*field, T value, T fail, bool valid = true) {
  ZGDI_DC_OR(fail);
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return fail;
  }
  T old = dc->st.*field;
  dc->st.*field = value;
  return old;
}
template <class T>
T Read(HDC hdc, T DcState::*field, T fail) {
  ZGDI_DC_OR(fail);
  return dc->st.*field;
}
}  // namespace

ZPLAT_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF c) {
  return Exchange(hdc, &DcState::textColor, c, (COLORREF)CLR_INVALID);
}
ZPLAT_API COLORREF WINAPI GetTextColor(HDC hdc) { return Read(hdc, &DcState::textColor, (COLORREF)CLR_INVALID); }
ZPLAT_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF c) {
  return Exchange(hdc, &DcState::bkColor, c, (COLORREF)CLR_INVALID);
}
ZPLAT_API COLORREF WINAPI GetBkColor(HDC hdc) { return Read(hdc, &DcState::bkColor, (COLORREF)CLR_INVALID); }
ZPLAT_API INT WINAPI SetBkMode(HDC hdc, INT mode) {
  return Exchange(hdc, &DcState::bkMode, mode, 0, mode == TRANSPARENT || mode == OPAQUE);
}
ZPLAT_API INT WINAPI GetBkMode(HDC hdc) { return Read(hdc, &DcState::bkMode, 0); }
ZPLAT_API UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  return Exchange(hdc, &DcState::textAlign, (UINT)(align & TA_MASK), (UINT)GDI_ERROR);
}
ZPLAT_API UINT WINAPI GetTextAlign(HDC hdc) { return Read(hdc, &DcState::textAlign, (UINT)GDI_ERROR); }
ZPLAT_API INT WINAPI SetTextCharacterExtra(HDC hdc, INT extra) {
  return Exchange(hdc, &DcState::charExtra, extra, (INT)0x80000000);
}
ZPLAT_API INT WINAPI GetTextCharacterExtra(HDC hdc) { return Read(hdc, &DcState::charExtra, (INT)0x80000000); }
ZPLAT_API INT WINAPI SetROP2(HDC hdc, INT rop2) {
  return Exchange(hdc, &DcState::rop2, rop2, 0, rop2 >= R2_BLACK && rop2 <= R2_WHITE);
}
ZPLAT_API INT WINAPI GetROP2(HDC hdc) { return Read(hdc, &DcState::rop2, 0); }
ZPLAT_API INT WINAPI SetPolyFillMode(HDC hdc, INT mode) {
  return Exchange(hdc, &DcState::polyFillMode, mode, 0, mode == ALTERNATE || mode == WINDING);
}
ZPLAT_API INT WINAPI GetPolyFillMode(HDC hdc) { return Read(hdc, &DcState::polyFillMode, 0); }
ZPLAT_API INT WINAPI SetStretchBltMode(HDC hdc, INT mode) {
  return Exchange(hdc, &DcState::stretchMode, mode, 0, mode >= BLACKONWHITE && mode <= HALFTONE);
}
ZPLAT_API INT WINAPI GetStretchBltMode(HDC hdc) { return Read(hdc, &DcState::stretchMode, 0); }
ZPLAT_API COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF c) {
  return Exchange(hdc, &DcState::dcBrushColor, c, (COLORREF)CLR_INVALID);
}
ZPLAT_API COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF c) {
  return Exchange(hdc, &DcState::dcPenColor, c, (COLORREF)CLR_INVALID);
}
ZPLAT_API BOOL WINAPI SetBrushOrgEx(HDC hdc, INT x, INT y, LPPOINT old) {
  ZGDI_DC_OR(FALSE);
  if (old) *old = dc->st.brushOrg;
  dc->st.brushOrg = {x, y};
  return TRUE;
}

// ---- Coordinate spaces ----
ZPLAT_API INT WINAPI SetMapMode(HDC hdc, INT mode) {
  ZGDI_DC_OR(0);
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DcState& s = dc->st;
  INT old = s.mapMode;
  s.mapMode = mode;
  // Logical units per inch of the fixed modes; y grows upwards in all of them.
  LONG perInch = 0;
  switch (mode) {
    case MM_TEXT:
      s.windowExt = {1, 1};
      s.viewportExt = {1, 1};
      return old;
    case MM_LOMETRIC:
    case MM_ISOTROPIC: perInch = 254; break;
    case MM_HIMETRIC: perInch = 2540; break;
    case MM_LOENGLISH: perInch = 100; break;
    case MM_HIENGLISH: perInch = 1000; break;
    case MM_TWIPS: perInch = 1440; break;
    case MM_ANISOTROPIC: return old;  // keeps the current extents
  }
  if (mode == MM_ISOTROPIC && old == MM_ANISOTROPIC) return old;
  s.windowExt = {perInch, perInch};
  s.viewportExt = {kDpi, -kDpi};
  return old;
}

ZPLAT_API INT WINAPI GetMapMode(HDC hdc) {
  ZGDI_DC_OR(0);
  return dc->st.mapMode;
}

ZPLAT_API BOOL WINAPI SetViewportOrgEx(HDC hdc, INT x, INT y, LPPOINT old) {
  ZGDI_DC_OR(FALSE);
  if (old) *old = dc->st.viewportOrg;
  dc->st.viewportOrg = {x, y};
  return TRUE;
}
ZPLAT_API BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT p) {
  ZGDI_DC_OR(FALSE);
  if (p) *p = dc->st.viewportOrg;
  return TRUE;
}
ZPLAT_API BOOL WINAPI OffsetViewportOrgEx(HDC hdc, INT x, INT y, LPPOINT old) {
  ZGDI_DC_OR(FALSE);
  if (old) *old = dc->st.viewportOrg;
  dc->st.viewportOrg.x += x;
  dc->st.viewportOrg.y += y;
  return TRUE;
}
ZPLAT_API BOOL WINAPI SetWindowOrgEx(HDC hdc, INT x, INT y, LPPOINT old) {
  ZGDI_DC_OR(FALSE);
  if (old) *old = dc->st.windowOrg;
  dc->st.windowOrg = {x, y};
  return TRUE;
}
ZPLAT_API BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT p) {
  ZGDI_DC_OR(FALSE);
  if (p) *p = dc->st.windowOrg;
  return TRUE;
}
namespace {
// The extents count only in the isotropic and anisotropic modes; elsewhere the call is ignored.
BOOL SetExtent(HDC hdc, SIZE DcState::*field, INT x, INT y, LPSIZE old) {
  ZGDI_DC_OR(FALSE);
  if (old) *old = dc->st.*field;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->st.*field = {x, y};
  FixIsotropic(dc->st);
  return TRUE;
}
}  // namespace

ZPLAT_API BOOL WINAPI SetViewportExtEx(HDC hdc, INT x, INT y, LPSIZE old) {
  return SetExtent(hdc, &DcState::viewportExt, x, y, old);
}
ZPLAT_API BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE s) {
  ZGDI_DC_OR(FALSE);
  if (s) *s = dc->st.viewportExt;
  return TRUE;
}
ZPLAT_API BOOL WINAPI SetWindowExtEx(HDC hdc, INT x, INT y, LPSIZE old) {
  return SetExtent(hdc, &DcState::windowExt, x, y, old);
}
ZPLAT_API BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE s) {
  ZGDI_DC_OR(FALSE);
  if (s) *s = dc->st.windowExt;
  return TRUE;
}

ZPLAT_API BOOL WINAPI LPtoDP(HDC hdc, LPPOINT pts, INT c) {
  ZGDI_DC_OR(FALSE);
  if (!pts && c > 0) return FALSE;
  XformD m = LogicalToDevice(dc);
  for (INT i = 0; i < c; i++) {
    double x = pts[i].x, y = pts[i].y;
    pts[i].x = (LONG)std::lround(x * m.m11 + y * m.m21 + m.dx);
    pts[i].y = (LONG)std::lround(x * m.m12 + y * m.m22 + m.dy);
  }
  return TRUE;
}

ZPLAT_API BOOL WINAPI DPtoLP(HDC hdc, LPPOINT pts, INT c) {
  ZGDI_DC_OR(FALSE);
  if (!pts && c > 0) return FALSE;
  XformD m;
  if (!Invert(LogicalToDevice(dc), m)) return FALSE;
  for (INT i = 0; i < c; i++) {
    double x = pts[i].x, y = pts[i].y;
    pts[i].x = (LONG)std::lround(x * m.m11 + y * m.m21 + m.dx);
    pts[i].y = (LONG)std::lround(x * m.m12 + y * m.m22 + m.dy);
  }
  return TRUE;
}

ZPLAT_API INT WINAPI SetGraphicsMode(HDC hdc, INT mode) {
  ZGDI_DC_OR(0);
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const XformD& w = dc->st.world;
  bool identity = w.m11 == 1 && w.m12 == 0 && w.m21 == 0 && w.m22 == 1 && w.dx == 0 && w.dy == 0;
  if (mode == GM_COMPATIBLE && !identity) return 0;  // reset the world transform first, as on Windows
  INT old = dc->st.graphicsMode;
  dc->st.graphicsMode = mode;
  return old;
}

ZPLAT_API INT WINAPI GetGraphicsMode(HDC hdc) {
  ZGDI_DC_OR(0);
  return dc->st.graphicsMode;
}

ZPLAT_API BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* x) {
  ZGDI_DC_OR(FALSE);
  if (!x || dc->st.graphicsMode != GM_ADVANCED || (double)x->eM11 * x->eM22 - (double)x->eM12 * x->eM21 == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->st.world = {x->eM11, x->eM12, x->eM21, x->eM22, x->eDx, x->eDy};
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM x) {
  ZGDI_DC_OR(FALSE);
  if (!x) return FALSE;
  const XformD& w = dc->st.world;
  *x = {(FLOAT)w.m11, (FLOAT)w.m12, (FLOAT)w.m21, (FLOAT)w.m22, (FLOAT)w.dx, (FLOAT)w.dy};
  return TRUE;
}

ZPLAT_API BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* x, DWORD mode) {
  ZGDI_DC_OR(FALSE);
  if (dc->st.graphicsMode != GM_ADVANCED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (mode == MWT_IDENTITY) {
    dc->st.world = XformD();
    return TRUE;
  }
  if (!x || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  XformD m{x->eM11, x->eM12, x->eM21, x->eM22, x->eDx, x->eDy};
  XformD r = mode == MWT_LEFTMULTIPLY ? Multiply(m, dc->st.world) : Multiply(dc->st.world, m);
  if (r.m11 * r.m22 - r.m12 * r.m21 == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->st.world = r;
  return TRUE;
}

// ---- Clipping ----
ZPLAT_API INT WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, INT mode) {
  ZGDI_DC_OR(ERROR);
  if (!hrgn) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    dc->st.hasClip = false;
    dc->st.clip.clear();
    return ClipResult(dc);
  }
  Region* r = FindAs<Region>(hrgn, kRegion);
  if (!r || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(r ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return ERROR;
  }
  if (mode == RGN_COPY)
    dc->st.clip = r->rects;  // region coordinates are device coordinates
  else
    dc->st.clip = CombineRects(CurrentClipOrAll(dc), r->rects, mode);
  dc->st.hasClip = true;
  return ClipResult(dc);
}

ZPLAT_API INT WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

ZPLAT_API INT WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  ZGDI_DC_OR(-1);
  Region* r = FindAs<Region>(hrgn, kRegion);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (!dc->st.hasClip) return 0;
  r->rects = dc->st.clip;
  return 1;
}

ZPLAT_API INT WINAPI IntersectClipRect(HDC hdc, INT l, INT t, INT r, INT b) {
  ZGDI_DC_OR(ERROR);
  RECT rc = LogicalRectToDevice(dc, l, t, r, b);
  std::vector<RECT> one;
  if (rc.left < rc.right && rc.top < rc.bottom) one.push_back(rc);
  dc->st.clip = CombineRects(CurrentClipOrAll(dc), one, RGN_AND);
  dc->st.hasClip = true;
  return ClipResult(dc);
}

ZPLAT_API INT WINAPI ExcludeClipRect(HDC hdc, INT l, INT t, INT r, INT b) {
  ZGDI_DC_OR(ERROR);
  RECT rc = LogicalRectToDevice(dc, l, t, r, b);
  std::vector<RECT> one;
  if (rc.left < rc.right && rc.top < rc.bottom) one.push_back(rc);
  dc->st.clip = CombineRects(CurrentClipOrAll(dc), one, RGN_DIFF);
  dc->st.hasClip = true;
  return ClipResult(dc);
}

ZPLAT_API INT WINAPI GetClipBox(HDC hdc, LPRECT out) {
  ZGDI_DC_OR(ERROR);
  if (!out) return ERROR;
  Target t = MakeTarget(dc);
  RECT box;
  int kind;
  if (t.bmp) {
    box = BoundsOf(t.clip);
    box.left -= dc->origin.x;
    box.right -= dc->origin.x;
    box.top -= dc->origin.y;
    box.bottom -= dc->origin.y;
    kind = RegionComplexity(t.clip);
  } else {
    std::vector<RECT> all{RECT{0, 0, kScreenWidth, kScreenHeight}};
    std::vector<RECT> c = dc->st.hasClip ? CombineRects(all, dc->st.clip, RGN_AND) : all;
    box = BoundsOf(c);
    kind = RegionComplexity(c);
  }
  // Back to logical coordinates.
  XformD inv;
  if (Invert(LogicalToDevice(dc), inv) && kind != NULLREGION) {
    double x0 = box.left * inv.m11 + box.top * inv.m21 + inv.dx, y0 = box.left * inv.m12 + box.top * inv.m22 + inv.dy;
    double x1 = box.right * inv.m11 + box.bottom * inv.m21 + inv.dx,
           y1 = box.right * inv.m12 + box.bottom * inv.m22 + inv.dy;
    box = {(LONG)std::lround(std::min(x0, x1)), (LONG)std::lround(std::min(y0, y1)), (LONG)std::lround(std::max(x0, x1)),
           (LONG)std::lround(std::max(y0, y1))};
  }
  if (kind == NULLREGION) box = {0, 0, 0, 0};
  *out = box;
  return kind;
}

ZPLAT_API BOOL WINAPI PtVisible(HDC hdc, INT x, INT y) {
  ZGDI_DC_OR((BOOL)-1);
  XformD m = LogicalToBuffer(dc);
  LONG bx = (LONG)std::lround(x * m.m11 + y * m.m21 + m.dx), by = (LONG)std::lround(x * m.m12 + y * m.m22 + m.dy);
  Target t = MakeTarget(dc);
  if (!t.bmp) return !dc->st.hasClip || InClip(Target{nullptr, dc->st.clip, dc}, bx, by);
  return InClip(t, bx, by);
}

// ---- Surfaces of the window system ----
ZPLAT_API HDC ZPlatGdiCreateSurfaceDC(LONG width, LONG height) {
  ZGDI_LOCK;
  auto bmp = NewBitmap(width, height, 32, true);
  if (!bmp) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // White with a clear top byte in every pixel.
  if (bmp->storage.size() == size_t(width) * size_t(height) * 4 && bmp->bits == bmp->storage.data()) {
    const uint32_t white = 0x00FFFFFF;  // little-endian: FF FF FF 00
    uint8_t* p = bmp->bits;
    if (!bmp->storage.empty()) {
      std::memcpy(p, &white, 4);
      for (size_t done = 4, bytes = bmp->storage.size(); done < bytes; done *= 2)
        std::memcpy(p + done, p, std::min(done, bytes - done));
    }
  } else {
    memset(bmp->bits, 0xFF, bmp->storage.size());
    for (LONG y = 0; y < height; y++)
      for (LONG x = 0; x < width; x++) bmp->Row(y)[4 * x + 3] = 0;
  }
  HDC h = NewDC(DC::kSurface);
  DC* dc = FindDC(h);
  dc->surface = std::move(bmp);
  return h;
}

ZPLAT_API BOOL ZPlatGdiReleaseSurfaceDC(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || dc->type != DC::kSurface) return FALSE;
  DestroyDC(dc);
  return TRUE;
}

ZPLAT_API BOOL ZPlatGdiResizeSurfaceDC(HDC hdc, LONG width, LONG height) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || dc->type != DC::kSurface) return FALSE;
  // Every paint asks for the window's size: a surface of that size already is kept as it is.
  if (dc->surface && dc->surface->width == width && dc->surface->height == height) return TRUE;
  auto bmp = NewBitmap(width, height, 32, true);
  if (!bmp) return FALSE;
  for (LONG y = 0; y < height; y++)
    for (LONG x = 0; x < width; x++)
      bmp->Set(x, y, (x < dc->surface->width && y < dc->surface->height) ? dc->surface->Get(x, y) : 0x00FFFFFF);
  dc->surface = std::move(bmp);
  return TRUE;
}

ZPLAT_API BOOL ZPlatGdiResetSurfaceDC(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || dc->type != DC::kSurface) return FALSE;
  for (DcState& s : dc->saved) ReleaseState(s);
  dc->saved.clear();
  ReleaseState(dc->st);
  InitDcState(dc);
  dc->origin = {0, 0};
  dc->hasVisible = false;
  dc->hidden.clear();
  dc->pathState = DC::kNoPath;
  dc->path.clear();
  return TRUE;
}

ZPLAT_API BOOL ZPlatGdiSetSurfaceOrigin(HDC hdc, LONG x, LONG y, const RECT* visible) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || dc->type != DC::kSurface) return FALSE;
  dc->origin = {x, y};
  dc->hasVisible = visible != nullptr;
  if (visible) dc->visible = *visible;
  dc->hidden.clear();
  return TRUE;
}

ZPLAT_API BOOL ZPlatGdiHideSurfaceRect(HDC hdc, const RECT* covered) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || dc->type != DC::kSurface || !covered) return FALSE;
  if (covered->left < covered->right && covered->top < covered->bottom) dc->hidden.push_back(*covered);
  return TRUE;
}

ZPLAT_API void* ZPlatGdiGetSurfaceBits(HDC hdc, LONG* width, LONG* height, LONG* stride) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || dc->type != DC::kSurface) return nullptr;
  if (width) *width = dc->surface->width;
  if (height) *height = dc->surface->height;
  if (stride) *stride = dc->surface->stride;
  return dc->surface->bits;
}

// ---- Printer DCs of the print host ----
namespace {
void SetPrinterCaps(PrinterCaps& p, const ZPLAT_PRINTER_DC_INFO& info) {
  p.width = info.width;
  p.height = info.height;
  p.dpiX = info.dpiX;
  p.dpiY = info.dpiY;
  p.physWidth = info.physicalWidth ? info.physicalWidth : info.width;
  p.physHeight = info.physicalHeight ? info.physicalHeight : info.height;
  p.offsetX = info.offsetX;
  p.offsetY = info.offsetY;
  p.bitsPerPixel = info.bitsPerPixel ? info.bitsPerPixel : 24;
  p.escape = info.escape;
  p.context = info.context;
  p.drawing = info.drawing;
}
}  // namespace

ZPLAT_API HDC ZPlatGdiCreatePrinterDC(const ZPLAT_PRINTER_DC_INFO* info) {
  ZGDI_LOCK;
  if (!info || info->width <= 0 || info->height <= 0 || info->dpiX <= 0 || info->dpiY <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::unique_ptr<Bitmap> pixels;
  if (info->keepPixels) {
    pixels = NewBitmap(info->width, info->height, 32, true);
    if (!pixels) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    memset(pixels->bits, 0xFF, pixels->storage.size());
  }
  HDC h = NewDC(DC::kPrinter);
  DC* dc = FindDC(h);
  dc->surface = std::move(pixels);
  dc->printer = std::make_unique<PrinterCaps>();
  SetPrinterCaps(*dc->printer, *info);
  return h;
}

ZPLAT_API BOOL ZPlatGdiResetPrinterDC(HDC hdc, const ZPLAT_PRINTER_DC_INFO* info) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || dc->type != DC::kPrinter || !info || info->width <= 0 || info->height <= 0 || info->dpiX <= 0 ||
      info->dpiY <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetPrinterCaps(*dc->printer, *info);
  return TRUE;
}

ZPLAT_API INT WINAPI ExtEscape(HDC hdc, INT iEscape, INT cjInput, LPCSTR in, INT cjOutput, LPSTR out) {
  INT (*escape)(void*, INT, INT, const void*, INT, void*) = nullptr;
  void* context = nullptr;
  {
    ZGDI_LOCK;
    DC* dc = FindDC(hdc);
    if (!dc) return 0;
    if (dc->type == DC::kPrinter) {
      escape = dc->printer->escape;
      context = dc->printer->context;
    }
  }
  if (cjInput < 0 || cjOutput < 0 || (cjInput > 0 && !in)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Display and memory DCs implement no escape; QUERYESCSUPPORT says so too. The handler runs
  // outside the GDI lock: it calls into the driver, which may draw.
  if (!escape) return 0;
  return escape(context, iEscape, cjInput, in, cjOutput, out);
}
