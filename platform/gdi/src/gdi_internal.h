// Internal records of the GDI family: the handle table, the objects behind handles, device
// contexts, and the rasteriser's building blocks. Everything here runs under the one GDI lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifndef ERROR_CAN_NOT_COMPLETE
#define ERROR_CAN_NOT_COMPLETE 1003L
#endif

namespace zgdi {

// ---- Lock and handle table ----
std::recursive_mutex& Lock();
#define ZGDI_LOCK std::lock_guard<std::recursive_mutex> zgdiGuard(zgdi::Lock())

enum Kind : uint8_t {
  kPen = OBJ_PEN,
  kBrush = OBJ_BRUSH,
  kDC = OBJ_DC,
  kPalette = OBJ_PAL,
  kFont = OBJ_FONT,
  kBitmap = OBJ_BITMAP,
  kRegion = OBJ_REGION,
  kMemDC = OBJ_MEMDC,
  kExtPen = OBJ_EXTPEN,
  kIcon = 0x40,  // window-system icons live in the same table; GetObjectType does not know them
};

struct Object {
  Kind kind;
  bool stock = false;
  bool pendingDelete = false;  // DeleteObject while selected: freed when the last DC lets go
  int selectCount = 0;         // how many DC states (current and saved) hold it
  HGDIOBJ handle = nullptr;
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
};

HGDIOBJ AddObject(std::unique_ptr<Object> obj);
Object* Find(HGDIOBJ h);
template <class T>
T* FindAs(HGDIOBJ h, Kind k) {
  Object* o = Find(h);
  return (o && o->kind == k) ? static_cast<T*>(o) : nullptr;
}
void FreeObject(Object* o);  // removes it from the table and destroys it
void Retain(Object* o);
void Release(Object* o);  // frees a pending-delete object when nobody holds it any more

// ---- Bitmaps ----
struct Bitmap : Object {
  LONG width = 0;
  LONG height = 0;
  WORD bpp = 1;
  LONG stride = 0;
  bool dib = false;      // DIB section (colour table, DWORD rows) rather than device bitmap
  bool topDown = true;   // memory order of the rows
  bool bitfields565 = false;
  uint8_t* bits = nullptr;
  std::vector<uint8_t> storage;
  std::vector<RGBQUAD> colors;  // for 1, 4 and 8 bits per pixel
  BITMAPINFOHEADER dibHeader{};
  Object* ownerDc = nullptr;  // the memory DC it is selected into

  Bitmap() : Object(kBitmap) {}
  uint8_t* Row(LONG y) const { return bits + (topDown ? y : height - 1 - y) * (ptrdiff_t)stride; }
  uint32_t Get(LONG x, LONG y) const;
  void Set(LONG x, LONG y, uint32_t raw);
  COLORREF ToColor(uint32_t raw) const;
  uint32_t FromColor(COLORREF c) const;  // nearest pixel value
  uint32_t Mask() const { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1); }
  bool MonoDevice() const { return bpp == 1 && !dib; }
};

// Pixels are read and written in place (inline: the blits call these for every pixel).
inline uint32_t Bitmap::Get(LONG x, LONG y) const {
  const uint8_t* r = Row(y);
  switch (bpp) {
    case 1:
      return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (r[x >> 1] & 0xF) : (r[x >> 1] >> 4);
    case 8:
      return r[x];
    case 16:
      return r[2 * x] | (r[2 * x + 1] << 8);
    case 24:
      return r[3 * x] | (r[3 * x + 1] << 8) | (r[3 * x + 2] << 16);
    default:
      return r[4 * x] | (r[4 * x + 1] << 8) | (r[4 * x + 2] << 16) | ((uint32_t)r[4 * x + 3] << 24);
  }
}

inline void Bitmap::Set(LONG x, LONG y, uint32_t v) {
  uint8_t* r = Row(y);
  switch (bpp) {
    case 1: {
      uint8_t bit = (uint8_t)(0x80 >> (x & 7));
      r[x >> 3] = (v & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit);
      break;
    }
    case 4:
      if (x & 1)
        r[x >> 1] = (uint8_t)((r[x >> 1] & 0xF0) | (v & 0xF));
      else
        r[x >> 1] = (uint8_t)((r[x >> 1] & 0x0F) | ((v & 0xF) << 4));
      break;
    case 8:
      r[x] = (uint8_t)v;
      break;
    case 16:
      r[2 * x] = (uint8_t)v;
      r[2 * x + 1] = (uint8_t)(v >> 8);
      break;
    case 24:
      r[3 * x] = (uint8_t)v;
      r[3 * x + 1] = (uint8_t)(v >> 8);
      r[3 * x + 2] = (uint8_t)(v >> 16);
      break;
    default:
      r[4 * x] = (uint8_t)v;
      r[4 * x + 1] = (uint8_t)(v >> 8);
      r[4 * x + 2] = (uint8_t)(v >> 16);
      r[4 * x + 3] = (uint8_t)(v >> 24);
      break;
  }
}

// A bitmap of the given format with zeroed pixels; device bitmaps have WORD-aligned rows, DIBs
// DWORD-aligned ones. NULL when the size is out of range.
std::unique_ptr<Bitmap> NewBitmap(LONG width, LONG height, WORD bpp, bool dib);
std::unique_ptr<Bitmap> CopyBitmap(const Bitmap& b);
LONG DeviceStride(LONG width, WORD bpp);
LONG DibStride(LONG width, WORD bpp);

// A view of packed DIB bits described by a BITMAPINFO (no copy). DIB_PAL_COLORS tables index the
// palette given. Returns false for a format this GDI does not read.
bool ViewDib(Bitmap& view, const BITMAPINFO* bmi, const void* bits, UINT usage, const std::vector<PALETTEENTRY>* pal);

// ---- Pens, brushes, fonts, palettes, regions, icons ----
struct Pen : Object {
  UINT style = PS_SOLID;  // PS_* style without type, cap and join
  DWORD endCap = PS_ENDCAP_ROUND;
  DWORD join = PS_JOIN_ROUND;
  bool geometric = false;
  LONG width = 0;  // logical units; 0 is one pixel
  COLORREF color = 0;
  bool ext = false;
  UINT brushStyle = BS_SOLID;
  ULONG_PTR hatch = 0;
  std::vector<DWORD> userStyle;
  Pen() : Object(kPen) {}
};

struct Brush : Object {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  LONG hatch = 0;
  std::unique_ptr<Bitmap> pattern;
  bool dcBrush = false;  // the DC_BRUSH stock object: the DC's brush colour
  Brush() : Object(kBrush) {}
};

struct Font : Object {
  LOGFONTW lf{};
  Font() : Object(kFont) {}
};

struct Palette : Object {
  std::vector<PALETTEENTRY> entries;
  Palette() : Object(kPalette) {}
};

struct Region : Object {
  std::vector<RECT> rects;  // non-overlapping
  Region() : Object(kRegion) {}
};

struct Icon : Object {
  std::unique_ptr<Bitmap> mask;   // 1 bpp; twice as high when there is no colour bitmap
  std::unique_ptr<Bitmap> color;  // may be null
  bool isIcon = true;
  DWORD xHot = 0, yHot = 0;
  LONG width = 0, height = 0;
  Icon() : Object(kIcon) {}
};

// Region arithmetic on rectangle lists.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
RECT BoundsOf(const std::vector<RECT>& rects);
int RegionComplexity(const std::vector<RECT>& rects);

// ---- Device contexts ----
struct XformD {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
XformD Multiply(const XformD& first, const XformD& then);
bool Invert(const XformD& m, XformD& out);

struct PointD {
  double x, y;
};

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int charExtra = 0;  // logical units added to every character's advance
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  int graphicsMode = GM_COMPATIBLE;
  POINT windowOrg{0, 0}, viewportOrg{0, 0};
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  XformD world;
  POINT current{0, 0};  // logical
  POINT brushOrg{0, 0};
  bool hasClip = false;
  std::vector<RECT> clip;  // device coordinates
};

struct PathFigure {
  std::vector<PointD> pts;  // device coordinates
  bool closed = false;
};

// What a printer DC reports and where its escapes go.
struct PrinterCaps {
  LONG width = 0, height = 0, dpiX = 600, dpiY = 600, physWidth = 0, physHeight = 0, offsetX = 0, offsetY = 0;
  LONG bitsPerPixel = 24;
  INT (*escape)(void*, INT, INT, const void*, INT, void*) = nullptr;
  void* context = nullptr;
  const struct _ZPLAT_PRINTER_DRAWING* drawing = nullptr;  // where the DC's drawing goes, when set
};

struct DC : Object {
  enum Type { kDisplay, kMemory, kSurface, kPrinter } type = kDisplay;
  std::unique_ptr<PrinterCaps> printer;  // kPrinter: what GetDeviceCaps reports, the escape handler
  std::unique_ptr<Bitmap> surface;  // kSurface: the pixel buffer
  DcState st;
  std::vector<DcState> saved;
  POINT origin{0, 0};      // device (0,0) in the buffer
  bool hasVisible = false;
  RECT visible{0, 0, 0, 0};  // buffer coordinates
  std::vector<RECT> hidden;  // parts of the visible area covered by other windows (buffer coordinates)
  // Path being recorded (BeginPath .. EndPath) or finished and waiting to be drawn.
  enum PathState { kNoPath, kOpenPath, kClosedPath } pathState = kNoPath;
  std::vector<PathFigure> path;
  explicit DC(Type t) : Object(t == kMemory ? kMemDC : kDC), type(t) {}
};

DC* FindDC(HDC h);  // OBJ_DC or OBJ_MEMDC; sets ERROR_INVALID_HANDLE when not
void InitDcState(DC* dc);
void ReleaseState(DcState& st);
void RetainState(DcState& st);
Bitmap* TargetOf(DC* dc);  // the pixels the DC draws into, or null
XformD LogicalToBuffer(DC* dc);
XformD LogicalToDevice(DC* dc);
double PageScaleX(DC* dc);  // |device units per logical unit|
double PageScaleY(DC* dc);
COLORREF ResolveColor(DC* dc, COLORREF c);  // PALETTEINDEX / PALETTERGB to plain RGB
COLORREF SysColor(int index);

struct RealFont;

// ---- Rasterising ----
// The clip of a drawing call in buffer coordinates, already cut to the bitmap.
struct Target {
  Bitmap* bmp = nullptr;
  std::vector<RECT> clip;
  DC* dc = nullptr;
  bool Empty() const { return !bmp || clip.empty(); }
};
Target MakeTarget(DC* dc);
bool InClip(const Target& t, LONG x, LONG y);

// Which pixels of a box a primitive covers, before the mix is applied once per pixel.
struct Coverage {
  LONG x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<uint8_t> m;
  Coverage(const Target& t, double minX, double minY, double maxX, double maxY);
  void Set(LONG x, LONG y) {
    if (x >= x0 && y >= y0 && x < x0 + w && y < y0 + h) m[(size_t)(y - y0) * w + (x - x0)] = 1;
  }
  bool Get(LONG x, LONG y) const { return m[(size_t)(y - y0) * w + (x - x0)] != 0; }
};

void FillPolygons(Coverage& cov, const std::vector<std::vector<PointD>>& polys, int fillMode);
// A one-pixel line from a to b in buffer coordinates; the last pixel is left out unless asked.
// A style pattern (on/off runs in pixels) puts the gaps into gapCov when it is given.
struct LineStyle {
  std::vector<int> runs;  // empty: solid
  int pos = 0;            // pixels into the pattern
};
void CosmeticLine(Coverage& cov, Coverage* gapCov, PointD a, PointD b, bool lastPixel, LineStyle& style);
void WideStroke(Coverage& cov, const std::vector<PointD>& pts, bool closed, double width, DWORD endCap, DWORD join);

uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);

// Applies a solid colour with the DC's mix to every covered pixel.
void ApplyColor(const Target& t, const Coverage& cov, COLORREF color, int rop2);
// Applies the DC's selected brush (pattern, hatch, mix) to every covered pixel.
void ApplyBrush(const Target& t, const Coverage& cov, Brush* brush, int rop2);
// The brush's pixel at a buffer position in the target's format; false where it leaves the pixel.
bool BrushPixel(DC* dc, Bitmap* target, Brush* brush, LONG x, LONG y, uint32_t& raw);

// A printer DC whose drawing goes to the print host (printer.cpp): these hand a fill, a stroke or
// a text line over with the DC's pen, brush, font and clip. False when the DC draws into pixels.
bool PrinterFill(DC* dc, const std::vector<std::vector<PointD>>& polys);
bool PrinterFillColor(DC* dc, const std::vector<std::vector<PointD>>& polys, COLORREF color);
bool PrinterStroke(DC* dc, const std::vector<std::vector<PointD>>& lines, const std::vector<bool>& closed);
bool PrinterText(DC* dc, RealFont& rf, PointD pen, const WCHAR* str, UINT count, bool glyphIndex,
                 bool opaque);
bool DrawsToPrinter(DC* dc);

// Fills a polygon set with the selected brush and strokes the given outlines with the selected pen,
// as the shape functions do (outlines in buffer coordinates).
void FillAndStroke(DC* dc, const std::vector<std::vector<PointD>>& fill, const std::vector<std::vector<PointD>>& outline,
                   bool closedOutline, bool doFill, bool doStroke);
void StrokeOutlines(DC* dc, const std::vector<std::vector<PointD>>& lines, const std::vector<bool>& closed);

// Ellipse points around a box (buffer coordinates), counter-clockwise on screen.
std::vector<PointD> EllipsePoints(double cx, double cy, double rx, double ry, double a0, double sweep, bool includeEnd);

// ---- Fonts (fonts.cpp) ----
// A font realised for a DC: the face file, the size in device pixels and the transform from the
// glyphs' own space (y up, logical units along the baseline) to the device.
struct RealFont {
  void* ftFace = nullptr;  // FT_Face, shared by every font of the same file
  std::string path;
  std::u16string usedFace;
  std::u16string requestedFace;
  bool fellBack = false;
  BYTE charSet = ANSI_CHARSET;
  BYTE pitchAndFamily = 0;
  bool bold = false, italic = false;
  LOGFONTW lf{};
  // Device pixels per em (y) and the horizontal stretch of lfWidth.
  double ppem = 16, widthScale = 1;
  // Glyph space (y up, em = ppem pixels) to device space (y up): identity unless the text is turned,
  // stretched unevenly or transformed by the world transform.
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
  bool plain = true;                  // no transform: hinted glyphs and whole-pixel advances
  double logPerDevX = 1, logPerDevY = 1;  // to turn device metrics into logical units
};
bool RealizeFont(DC* dc, RealFont& rf);
bool RealizeLogFont(const LOGFONTW& lf, RealFont& rf);
// Sets the face's size (and transform when turned) for this font; later calls rely on it.
void ApplySize(RealFont& rf, bool withTransform);
UINT GlyphIndex(RealFont& rf, char16_t ch);
double AdvanceDevice(RealFont& rf, UINT glyph);  // pixels along the baseline, untransformed
void DeviceTextMetrics(RealFont& rf, TEXTMETRICW& tm);
// The line's width in logical units and the advance of every character.
double StringWidth(DC* dc, RealFont& rf, const WCHAR* s, int n, bool glyphIndices, std::vector<double>* adv);

// ---- Paths (shapes.cpp) ----
bool RecordingPath(DC* dc);
void PathAddFigure(DC* dc, std::vector<PointD> pts, bool closed);
void PathMoveTo(DC* dc, PointD p);
void PathLineTo(DC* dc, PointD p);

// Helpers.
inline bool IsDcKind(Object* o) { return o && (o->kind == kDC || o->kind == kMemDC); }
std::u16string ToU16(const WCHAR* s, int n = -1);
bool FaceEquals(const std::u16string& a, const std::u16string& b);

}  // namespace zgdi
