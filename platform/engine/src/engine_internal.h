// Internal objects of the graphics engine: surfaces, palettes, regions, clip, path, brush,
// colour-translation, transform, font and string objects. Every engine object begins with the
// public DDI record, so a pointer to the record is a pointer to the object; a magic word tells
// the engine's own objects from foreign memory.
#pragma once

#include <winddi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zeng {

enum : uint32_t {
  kMagicSurface = 0x46525553,
  kMagicPalette = 0x4C415050,
  kMagicClip = 0x50494C43,
  kMagicPath = 0x48544150,
  kMagicBrush = 0x48535242,
  kMagicXlate = 0x54414C58,
  kMagicXform = 0x4D524F46,
  kMagicDevice = 0x56454448,
  kMagicFont = 0x544E4F46,
  kMagicString = 0x474E5453,
};

// ---- Palettes ----
struct Palette {
  uint32_t magic = kMagicPalette;
  ULONG mode = PAL_BGR;
  std::vector<ULONG> colors;  // PAL_INDEXED: COLORREF values (red in the low byte)
  FLONG red = 0, green = 0, blue = 0;
};
Palette* PaletteFromHandle(HPALETTE h);
// Converts a raw pixel value of a palette format to a COLORREF and back.
COLORREF RawToRgb(const Palette* pal, ULONG format, ULONG raw);
ULONG RgbToRaw(const Palette* pal, ULONG format, COLORREF rgb);

// ---- Devices (one per enabled PDEV; the host fills the hook table) ----
struct Device {
  uint32_t magic = kMagicDevice;
  PFN hooks[INDEX_LAST + 1] = {};
  DHPDEV dhpdev = nullptr;
  Palette* palette = nullptr;  // DEVINFO hpalDefault
  FLONG graphicsCaps = 0;
};
Device* DeviceFromHandle(HDEV h);
// A hook of the device's table as its typed function pointer (null when not hooked).
template <class F>
F HookOf(const Device* d, ULONG index) {
  return d ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(d->hooks[index])) : nullptr;
}

// ---- Surfaces ----
// Pixels the engine allocated, zeroed: calloc hands large blocks out as fresh pages the system
// has already cleared, so a bitmap costs only the pages that are drawn on.
struct FreeWithFree {
  void operator()(uint8_t* p) const { std::free(p); }
};
struct Surface {
  SURFOBJ so{};
  uint32_t magic = kMagicSurface;
  std::unique_ptr<uint8_t[], FreeWithFree> storage;
  FLONG hooks = 0;
  Device* device = nullptr;
  bool banding = false;
};
Surface* SurfaceFromHandle(HSURF h);
Surface* SurfaceFromObj(SURFOBJ* so);
ULONG BitsPerPixel(ULONG format);
// Creates an engine bitmap owned by the caller (delete with EngDeleteSurface).
Surface* NewBitmap(LONG cx, LONG cy, ULONG format, bool topDown);
ULONG GetPixelRaw(const SURFOBJ* so, LONG x, LONG y);
void SetPixelRaw(SURFOBJ* so, LONG x, LONG y, ULONG v);
// The palette a surface's raw values are in: the device palette for device-associated surfaces,
// else a default for the format (1 bpp black/white, 8 bpp gray ramp is not assumed: BGR otherwise).
const Palette* SurfacePalette(const SURFOBJ* so);

// ---- Regions: y-banded lists of disjoint rectangles ----
struct Span {
  LONG left, right;
};
struct Band {
  LONG top, bottom;
  std::vector<Span> spans;
};
class Region {
 public:
  Region() = default;
  explicit Region(const RECTL& r);
  static Region FromRects(const std::vector<RECTL>& rects);
  // Rows of spans starting at 'top', one entry per scan line.
  static Region FromRows(LONG top, const std::vector<std::vector<Span>>& rows);
  Region Intersect(const Region& other) const;
  Region Intersect(const RECTL& r) const { return Intersect(Region(r)); }
  Region Offset(LONG dx, LONG dy) const;
  bool Empty() const { return bands_.empty(); }
  RECTL Bounds() const;
  std::vector<RECTL> Rects() const;
  size_t RectCount() const;
  bool Contains(LONG x, LONG y) const;
  const std::vector<Band>& bands() const { return bands_; }

 private:
  std::vector<Band> bands_;
  void Coalesce();
};

// ---- Clip objects ----
struct Clip {
  CLIPOBJ co{};
  uint32_t magic = kMagicClip;
  Region region;
  std::vector<RECTL> enumRects;
  size_t enumPos = 0;
};
// Makes a clip object for a region limited to 'bounds'; trivial when region is null.
Clip* NewClip(const Region* region, const RECTL& bounds);
void DeleteClip(Clip* c);
Clip* ClipFromObj(CLIPOBJ* co);
// The region a drawing operation may touch on a surface of the given size.
Region EffectiveClip(CLIPOBJ* pco, LONG cx, LONG cy);

// ---- Paths ----
struct PathRecord {
  FLONG flags;
  size_t first;
  ULONG count;
};
struct Path {
  PATHOBJ po{};
  uint32_t magic = kMagicPath;
  std::vector<POINTFIX> pts;
  std::vector<PathRecord> records;
  size_t enumPos = 0;
  bool open = false;  // a subpath is being built
  POINTFIX current{}, start{};
  void MoveTo(POINTFIX p);
  void LineTo(POINTFIX p);
  void BezierTo(POINTFIX c1, POINTFIX c2, POINTFIX e);
  void Close();   // closes the figure (PD_CLOSEFIGURE)
  void Finish();  // ends the open subpath without closing it
};
Path* NewPath();
Path* PathFromObj(PATHOBJ* po);
struct PointD {
  double x, y;
};
// Flattens a path into polylines (device pixels); 'closed' tells which figures were closed. With
// a visible box, a curve whose control points all lie outside it (grown by 'margin') becomes its
// chord: what is drawn inside the box stays the same (a fill's winding outside a curve's hull does
// not change, a stroke stays within the hull grown by the pen), and a curve far off the surface
// costs one point instead of thousands.
void FlattenPath(PATHOBJ* po, std::vector<std::vector<PointD>>* figures, std::vector<bool>* closed,
                 const RECTL* visible = nullptr, double margin = 0);

// ---- Colour translation ----
struct Xlate {
  XLATEOBJ xo{};
  uint32_t magic = kMagicXlate;
  Palette src, dst;
  ULONG srcFormat = BMF_24BPP, dstFormat = BMF_24BPP;
  std::vector<ULONG> table;
};
// Builds a translation from raw values of (srcPal, srcFormat) to (dstPal, dstFormat). Indexed
// sources get a table (XO_TABLE); identical palettes are trivial.
Xlate* NewXlate(const Palette* srcPal, ULONG srcFormat, const Palette* dstPal, ULONG dstFormat);
void DeleteXlate(Xlate* x);
ULONG XlateColor(XLATEOBJ* pxlo, ULONG color);

// ---- Transforms ----
struct Xform {
  XFORMOBJ xo{};
  uint32_t magic = kMagicXform;
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
Xform* XformFromObj(XFORMOBJ* xo);

// ---- Brushes ----
extern const uint8_t kHatch[HS_DDI_MAX][8];
enum class BrushKind { Solid, Hatch, Pattern, Null };
struct Brush {
  BRUSHOBJ bo{};
  uint32_t magic = kMagicBrush;
  BrushKind kind = BrushKind::Solid;
  ULONG hatch = 0;
  COLORREF fore = 0, back = 0xFFFFFF;
  Surface* pattern = nullptr;  // pattern (or hatch) bitmap, owned
  Xlate* patternXlate = nullptr;
  Device* device = nullptr;
  SURFOBJ* target = nullptr;
  void* rbrush = nullptr;
  bool realizeTried = false;
  // The engine's own realisation: raw values in the target format.
  LONG engW = 0, engH = 0;
  std::vector<ULONG> engBits;
};
Brush* NewBrush();
Brush* BrushFromObj(BRUSHOBJ* bo);
// Prepares the engine realisation for a target format; returns the raw value at (x, y).
bool PrepareEngineBrush(BRUSHOBJ* pbo, const SURFOBJ* target);
ULONG BrushValue(BRUSHOBJ* pbo, LONG x, LONG y, const POINTL* org);
void FreeBrush(Brush* b);

// ---- Raster helpers shared by the fall-backs ----
ULONG Rop3(ULONG rop3, ULONG p, ULONG s, ULONG d);
ULONG MixToRop3(ULONG r2);
// A drawing destination: bitmap surfaces are drawn in place; device-managed surfaces get a
// temporary bitmap plus a coverage mask that Finish() hands to the driver's blit hook.
class Target {
 public:
  Target(SURFOBJ* pso, const RECTL& bounds);
  ~Target();
  bool ok() const { return ok_; }
  ULONG format() const { return format_; }
  const SURFOBJ* surface() const { return pso_; }
  ULONG Get(LONG x, LONG y) const;
  void Set(LONG x, LONG y, ULONG v);
  // Set for the pixels x .. x + n - 1 of row y, one value each.
  void SetRow(LONG x, LONG y, const ULONG* values, LONG n);
  bool Finish(CLIPOBJ* pco);

 private:
  SURFOBJ* pso_;
  RECTL bounds_{};
  bool ok_ = false;
  bool device_ = false;
  ULONG format_ = BMF_24BPP;
  Surface* temp_ = nullptr;
  Surface* mask_ = nullptr;
  ULONG white_ = 0xFFFFFF;
  bool touched_ = false;
};
// Fills a coverage (per-row spans) with a brush and a mix, clipped.
BOOL PaintCover(SURFOBJ* pso, CLIPOBJ* pco, const Region& cover, BRUSHOBJ* pbo, POINTL* org, MIX mix);
void FillSpans(Target& t, const Region& clip, const Region& cover, BRUSHOBJ* pbo, const POINTL* org, MIX mix);
// Rasterises filled polygons into a region (pixel centres inside, winding or even-odd rule), only
// the scan lines from yMin up to yMax (the surface's rows), so that huge figures cost nothing more.
Region PolygonRegion(const std::vector<std::vector<PointD>>& figures, bool winding, LONG yMin, LONG yMax);
RECTL SurfaceRect(const SURFOBJ* so);

// ---- Fonts and strings (FreeType) ----
struct Font;
// Realises a TrueType font: a face name mapped to a font file, an em height in pixels, an angle in
// tenths of a degree (counter-clockwise), bold and italic. Null with *error when no font fits.
Font* NewFont(const std::u16string& face, LONG emPixels, LONG angleTenths, bool bold, bool italic, LONG dpi,
              std::string* error);
void DeleteFont(Font* f);
FONTOBJ* FontObject(Font* f);
struct TextRun;
// Lays out a string on the baseline point (x, y) with the font's advances. A glyph-index run
// (SO_GLYPHINDEX_TEXTOUT) carries the glyph indices in pwszOrg, as GDI hands ETO_GLYPH_INDEX text.
TextRun* NewTextRun(Font* f, const std::u16string& text, LONG x, LONG y, bool glyphIndex = false);
void DeleteTextRun(TextRun* r);
STROBJ* TextRunObject(TextRun* r);
void OffsetTextRun(TextRun* r, LONG dx, LONG dy);

}  // namespace zeng
