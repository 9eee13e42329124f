// Text: extents, TextOutW and ExtTextOutW (onto pixels or into a path) and DrawTextW.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include <zplat/gdi_test.h>

#include "gdi_internal.h"

namespace zgdi {
namespace {

// Measures strings and draws them in a DC's current font. The exported text calls take the GDI
// lock, or forward to one that does, and find the DC; TextOutW, ExtTextOutW and DrawTextW all end
// in DrawString, which works out the pen position and sends each glyph to a recorded path, a
// printer or the pixels. Pixel glyphs come from a process-wide cache of rendered bitmaps, or are
// rendered and then kept there; very large ones are filled as polygons instead. DrawTextW first
// lays the text out in lines, using the same width function as the extent calls.
struct Vec {
  double x, y;
};

// Glyph outline as closed figures: glyph pixels (y up) placed at a device pen position (y down).
std::vector<std::vector<PointD>> OutlineFigures(FT_Outline& ol, double penX, double penY) {
  struct Ctx {
    double px, py;
    std::vector<PointD> cur;
    PointD last;
    std::vector<std::vector<PointD>> figs;
  } ctx{penX, penY, {}, {0, 0}, {}};
  auto map = [](Ctx* c, const FT_Vector* v) { return PointD{c->px + v->x / 64.0, c->py - v->y / 64.0}; };
  FT_Outline_Funcs f{};
  f.move_to = [](const FT_Vector* to, void* u) -> int {
    Ctx* c = (Ctx*)u;
    // A new contour ends the one before it. Figures of a single point enclose nothing and are
    // dropped.
    if (c->cur.size() > 1) c->figs.push_back(c->cur);
    c->cur.clear();
    c->last = PointD{c->px + to->x / 64.0, c->py - to->y / 64.0};
    c->cur.push_back(c->last);
    return 0;
  };
  f.line_to = [](const FT_Vector* to, void* u) -> int {
    Ctx* c = (Ctx*)u;
    c->last = PointD{c->px + to->x / 64.0, c->py - to->y / 64.0};
    c->cur.push_back(c->last);
    return 0;
  };
  f.conic_to = [](const FT_Vector* ctl, const FT_Vector* to, void* u) -> int {
    Ctx* c = (Ctx*)u;
    PointD p0 = c->last, p1{c->px + ctl->x / 64.0, c->py - ctl->y / 64.0}, p2{c->px + to->x / 64.0, c->py - to->y / 64.0};
    // Eight chords per quadratic curve. The start point p0 is already in the figure, so i begins
    // at 1; at i = 4 the weights are 0.25, 0.5 and 0.25, and at i = 8 the point is exactly p2.
    for (int i = 1; i <= 8; i++) {
      double t = i / 8.0, a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, d = t * t;
      c->cur.push_back({a * p0.x + b * p1.x + d * p2.x, a * p0.y + b * p1.y + d * p2.y});
    }
    c->last = p2;
    return 0;
  };
  f.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) -> int {
    Ctx* c = (Ctx*)u;
    PointD p0 = c->last, p1{c->px + c1->x / 64.0, c->py - c1->y / 64.0}, p2{c->px + c2->x / 64.0, c->py - c2->y / 64.0},
           p3{c->px + to->x / 64.0, c->py - to->y / 64.0};
    for (int i = 1; i <= 12; i++) {
      double t = i / 12.0, a = (1 - t) * (1 - t) * (1 - t), b = 3 * (1 - t) * (1 - t) * t, d = 3 * (1 - t) * t * t,
             e = t * t * t;
      c->cur.push_back({a * p0.x + b * p1.x + d * p2.x + e * p3.x, a * p0.y + b * p1.y + d * p2.y + e * p3.y});
    }
    c->last = p3;
    return 0;
  };
  (void)map;
  FT_Outline_Decompose(&ol, &f, &ctx);
  // No callback marks the end of the outline, so the last contour is added here.
  if (ctx.cur.size() > 1) ctx.figs.push_back(ctx.cur);
  return ctx.figs;
}

// Puts a rendered glyph bitmap onto the target at a device position of its top-left pixel.
void BlendGlyph(const Target& t, const FT_Bitmap& bm, LONG left, LONG top, COLORREF color) {
  Bitmap* b = t.bmp;
  bool trueColor = b->bpp >= 16;
  uint32_t raw = b->FromColor(color);
  for (unsigned r = 0; r < bm.rows; r++) {
    const uint8_t* row = bm.buffer + (ptrdiff_t)r * bm.pitch;
    for (unsigned c = 0; c < bm.width; c++) {
      // Turns both bitmap kinds into a coverage of 0 to 255. Mono rows hold eight pixels per byte,
      // leftmost in the highest bit: column 10 is bit 5 of byte 1.
      unsigned a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[c >> 3] >> (7 - (c & 7))) & 1) ? 255 : 0) : row[c];
      if (a == 0) continue;
      LONG x = left + (LONG)c, y = top + (LONG)r;
      if (!InClip(t, x, y)) continue;
      // Below 16 bits per pixel colours are not mixed: coverage of 128 or more sets the pixel and
      // less leaves it alone. On deeper bitmaps full coverage also takes this path, which saves
      // reading the pixel back.
      if (!trueColor || a == 255) {
        if (trueColor || a >= 128) b->Set(x, y, raw);
        continue;
      }
      COLORREF d = b->ToColor(b->Get(x, y));
      // Weighted mean of text and background, where the 127 rounds to the nearest value: 255 over
      // 0 at coverage 64 gives (16320 + 127) / 255 = 64.
      auto mix = [a](BYTE f, BYTE g) { return (BYTE)((f * a + g * (255 - a) + 127) / 255); };
      b->Set(x, y, b->FromColor(RGB(mix(GetRValue(color), GetRValue(d)), mix(GetGValue(color), GetGValue(d)),
                                    mix(GetBValue(color), GetBValue(d)))));
    }
  }
}

// Rendered glyph bitmaps, kept while the process runs (faces live as long): windows draw the same
// few strings at the same sizes again and again. A glyph is known by its face, size, transform,
// render mode and the fraction of a pixel its outline was moved by; the cache is emptied when it
// grows large. Used under the GDI lock.
struct GlyphKey {
  FT_Face face;
  FT_Fixed xScale, yScale;
  FT_UShort xPpem, yPpem;
  bool plain, mono;
  FT_Fixed m11, m12, m21, m22;  // the transform of a turned or stretched font
  FT_Pos moveX, moveY;          // the outline's move, in 1/64 pixel
  UINT glyph;
  // Must compare every field that affects the image. One left out would make two different glyph
  // images share a cache entry.
  bool operator<(const GlyphKey& o) const {
    return std::tie(face, xScale, yScale, xPpem, yPpem, plain, mono, m11, m12, m21, m22, moveX, moveY, glyph) <
           std::tie(o.face, o.xScale, o.yScale, o.xPpem, o.yPpem, o.plain, o.mono, o.m11, o.m12, o.m21, o.m22,
                    o.moveX, o.moveY, o.glyph);
  }
};

struct GlyphImage {
  std::vector<uint8_t> pixels;
  unsigned rows = 0, width = 0;
  int pitch = 0;
  unsigned char pixelMode = 0;
  FT_Int left = 0, top = 0;
  // The view borrows the pixels, so it is valid only while the cache entry exists. The const_cast
  // is there because FT_Bitmap has a non-const buffer pointer; BlendGlyph only reads through it.
  FT_Bitmap View() const {
    FT_Bitmap bm{};
    bm.rows = rows;
    bm.width = width;
    bm.pitch = pitch;
    bm.buffer = const_cast<uint8_t*>(pixels.data());
    bm.pixel_mode = pixelMode;
    return bm;
  }
};

std::map<GlyphKey, GlyphImage>& GlyphCache() {
  // Allocated once and never deleted, so no destructor runs at process exit while something may
  // still draw.
  static auto& cache = *new std::map<GlyphKey, GlyphImage>;
  return cache;
}

// Keeps the glyph slot's rendered bitmap under its key.
void KeepGlyph(const GlyphKey& key, const FT_GlyphSlot slot) {
  auto& cache = GlyphCache();
  // Emptying before the insert keeps the map at 8192 entries or fewer. It also invalidates every
  // reference and iterator into the cache, so callers must hold none across this call.
  if (cache.size() >= 8192) cache.clear();
  const FT_Bitmap& bm = slot->bitmap;
  GlyphImage image;
  image.rows = bm.rows;
  image.width = bm.width;
  image.pixelMode = bm.pixel_mode;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  // Rows stored top first whatever the sign of the pitch.
  const unsigned bytes = bm.pitch < 0 ? unsigned(-bm.pitch) : unsigned(bm.pitch);
  image.pitch = int(bytes);
  image.pixels.resize(size_t(bytes) * bm.rows);
  for (unsigned r = 0; r < bm.rows; r++)
    std::memcpy(image.pixels.data() + size_t(r) * bytes, bm.buffer + ptrdiff_t(r) * bm.pitch, bytes);
  // emplace leaves an existing entry unchanged. DrawString calls this only after a failed lookup
  // of the same key.
  cache.emplace(key, std::move(image));
}

// Fills a polygon given by its corners in buffer space. The bounding box limits the coverage to
// the area needed, and because the corners are filled as a polygon, the bands and boxes of turned
// text come out turned too.
void FillQuad(DC* dc, const Target& t, const std::vector<PointD>& q, COLORREF color) {
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const PointD& p : q) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  Coverage cov(t, x0, y0, x1, y1);
  FillPolygons(cov, {q}, ALTERNATE);
  ApplyColor(t, cov, color, R2_COPYPEN);
}
}  // namespace

// Draws one line of text; false means the font could not be realized or, on a printer, that the
// line was not drawn. When dx is given it must hold count entries, or twice as many with ETO_PDY.
// Callers hold the GDI lock, since the glyph cache and the FreeType faces are shared.
bool DrawString(DC* dc, LONG x, LONG y, UINT options, const RECT* rect, const WCHAR* str, UINT count, const INT* dx) {
  RealFont rf;
  if (!RealizeFont(dc, rf)) return false;
  FT_Face face = (FT_Face)rf.ftFace;
  bool glyphIdx = (options & ETO_GLYPH_INDEX) != 0;
  // With TA_UPDATECP the caller's x and y are ignored and the DC's current position is the
  // reference point.
  if (dc->st.textAlign & TA_UPDATECP) {
    x = dc->st.current.x;
    y = dc->st.current.y;
  }
  XformD m = LogicalToBuffer(dc);
  auto map = [&](double lx, double ly) { return PointD{lx * m.m11 + ly * m.m21 + m.dx, lx * m.m12 + ly * m.m22 + m.dy}; };
  // Advances in logical units along the baseline.
  std::vector<double> adv;
  double natural = StringWidth(dc, rf, str, (int)count, glyphIdx, &adv);
  double width = natural;
  // The caller's spacing replaces the font's advances, and the width used for alignment,
  // background and underline follows it. With ETO_PDY the entries are x, y pairs, so character 3
  // reads dx[6].
  if (dx) {
    width = 0;
    for (UINT i = 0; i < count; i++) {
      adv[i] = dx[(options & ETO_PDY) ? 2 * i : i];
      width += adv[i];
    }
  }
  // Glyph space (y up, glyph pixels) to buffer space (y down) and the unit vectors of the line.
  auto dev = [&](double gx, double gy) { return Vec{rf.m11 * gx + rf.m12 * gy, -(rf.m21 * gx + rf.m22 * gy)}; };
  double k = 1 / rf.logPerDevX;  // glyph pixels per logical unit
  TEXTMETRICW tm;
  ApplySize(rf, false);
  DeviceTextMetrics(rf, tm);
  PointD origin = map(x, y);
  double along = 0, up = 0;  // in glyph pixels: where the pen starts relative to (x, y)
  UINT align = dc->st.textAlign;
  // TA_CENTER contains the TA_RIGHT bit, so it has to be tested first and as a whole value; a
  // plain bit test would take right-aligned text for centred.
  if ((align & TA_CENTER) == TA_CENTER)
    along = -width * k / 2;
  else if (align & TA_RIGHT)
    along = -width * k;
  // TA_BASELINE likewise contains the TA_BOTTOM bit. The pen sits on the baseline: for top
  // alignment with an ascent of 12, up is -12, which for unturned text dev turns into 12 pixels
  // below y.
  if ((align & TA_BASELINE) == TA_BASELINE)
    up = 0;
  else if (align & TA_BOTTOM)
    up = tm.tmDescent;
  else
    up = -tm.tmAscent;
  Vec o = dev(along, up);
  PointD pen{origin.x + o.x, origin.y + o.y};
  bool inPath = RecordingPath(dc);
  if (!inPath && DrawsToPrinter(dc)) {
    // A printer DC hands the line to the print host: an opaque rectangle as a fill first.
    if ((options & ETO_OPAQUE) && rect) {
      PointD a = map(rect->left, rect->top), b = map(rect->right, rect->bottom);
      PrinterFillColor(dc, {{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}},
                       ResolveColor(dc, dc->st.bkColor));
    }
    bool drawn =
        PrinterText(dc, rf, pen, str, count, glyphIdx, dc->st.bkMode == OPAQUE && !(options & ETO_OPAQUE));
    // The position moves only if the line was drawn. From x = 100 a width of 40 gives 140, or 60
    // when right-aligned; centred text leaves it where it was.
    if (drawn && (align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
      dc->st.current.x = (LONG)std::lround(x + ((align & TA_RIGHT) ? -width : width));
    return drawn;
  }
  Target t = MakeTarget(dc);
  COLORREF textColor = ResolveColor(dc, dc->st.textColor), bkColor = ResolveColor(dc, dc->st.bkColor);
  if (!inPath && !t.Empty()) {
    if ((options & ETO_OPAQUE) && rect) {
      PointD a = map(rect->left, rect->top), b = map(rect->right, rect->bottom);
      FillQuad(dc, t, {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}, bkColor);
    }
    if ((options & ETO_CLIPPED) && rect) {
      PointD a = map(rect->left, rect->top), b = map(rect->right, rect->bottom);
      // The transform may mirror an axis, so the mapped corners are sorted before they form a
      // rectangle.
      RECT r{(LONG)std::lround(std::min(a.x, b.x)), (LONG)std::lround(std::min(a.y, b.y)),
             (LONG)std::lround(std::max(a.x, b.x)), (LONG)std::lround(std::max(a.y, b.y))};
      // Narrows only the local target; the DC's own clip is unchanged.
      t.clip = CombineRects(t.clip, {r}, RGN_AND);
    }
    // The background box runs the length of the line, from the ascent above the baseline to the
    // descent below it. It is drawn before any glyph so that it cannot cover them.
    if (dc->st.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
      Vec a = dev(0, tm.tmAscent), b = dev(width * k, tm.tmAscent), c = dev(width * k, -tm.tmDescent),
          d = dev(0, -tm.tmDescent);
      FillQuad(dc, t,
               {{pen.x + a.x, pen.y + a.y}, {pen.x + b.x, pen.y + b.y}, {pen.x + c.x, pen.y + c.y},
                {pen.x + d.x, pen.y + d.y}},
               bkColor);
    }
  }
  bool mono = rf.lf.lfQuality == NONANTIALIASED_QUALITY || (t.bmp && t.bmp->bpp < 16);
  ApplySize(rf, true);
  double cum = 0;
  // An empty target ends the loop at once, except while a path is recorded, which needs no pixels.
  for (UINT i = 0; i < count && (inPath || !t.Empty()); i++) {
    UINT g = glyphIdx ? str[i] : GlyphIndex(rf, str[i]);
    // Each glyph is placed from the running total of unrounded advances, so rounding errors do not
    // build up along the line.
    Vec at = dev(cum * k, 0);
    double gx = pen.x + at.x, gy = pen.y + at.y;
    // Added before any of the continue statements below, so a glyph that fails to load or render
    // still takes up its space.
    cum += adv[i];
    FT_Int32 flags = rf.plain ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING;
    if (inPath) {
      if (FT_Load_Glyph(face, g, flags | FT_LOAD_NO_BITMAP) == 0)
        for (auto& fig : OutlineFigures(face->glyph->outline, gx, gy)) PathAddFigure(dc, fig, true);
      continue;
    }
    // Whole-pixel pen positions keep hinted glyphs sharp; the fraction goes into the outline.
    const LONG ix = (LONG)std::floor(gx), iy = (LONG)std::floor(gy);
    // For a plain font the transform and move stay 0, so a glyph has one image per size and render
    // mode wherever it lands; at gx = 10.75 it is drawn from pixel 10.
    GlyphKey key{face, face->size->metrics.x_scale, face->size->metrics.y_scale, face->size->metrics.x_ppem,
                 face->size->metrics.y_ppem, rf.plain, mono, 0, 0, 0, 0, 0, 0, g};
    if (!rf.plain) {
      // FreeType's 16.16 fixed point, where 65536 is 1.0.
      key.m11 = (FT_Fixed)std::lround(rf.m11 * 65536);
      key.m12 = (FT_Fixed)std::lround(rf.m12 * 65536);
      key.m21 = (FT_Fixed)std::lround(rf.m21 * 65536);
      key.m22 = (FT_Fixed)std::lround(rf.m22 * 65536);
      key.moveX = (FT_Pos)std::lround((gx - ix) * 64);
      // Negated because the outline's y runs up: gy = 20.25 gives iy = 20 and a move of -16, a
      // quarter pixel down.
      key.moveY = (FT_Pos)std::lround(-(gy - iy) * 64);
    }
    auto kept = GlyphCache().find(key);
    if (kept != GlyphCache().end()) {
      const FT_Bitmap bm = kept->second.View();
      BlendGlyph(t, bm, ix + kept->second.left, iy - kept->second.top, textColor);
      continue;
    }
    if (FT_Load_Glyph(face, g, flags | FT_LOAD_NO_BITMAP) != 0) continue;
    FT_BBox box;
    // The control box also encloses the curves' control points, so it can be larger than the glyph
    // but never smaller.
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Outline units are 1/64 pixel, so the limit is 256 pixels in either direction. Such glyphs
    // are not cached.
    if (box.xMax - box.xMin > 256 * 64 || box.yMax - box.yMin > 256 * 64) {
      // A large glyph is filled as polygons within the clip, not rendered as a bitmap of its size.
      auto figs = OutlineFigures(face->glyph->outline, gx, gy);
      Coverage cov(t, gx + box.xMin / 64.0, gy - box.yMax / 64.0, gx + box.xMax / 64.0, gy - box.yMin / 64.0);
      FillPolygons(cov, figs, WINDING);
      ApplyColor(t, cov, textColor, R2_COPYPEN);
      continue;
    }
    // Moves by the rounded amounts stored in the key, so the cached image is right for every later
    // hit. It comes after the large-glyph branch, whose figures already include the fraction
    // through gx and gy.
    if (!rf.plain) FT_Outline_Translate(&face->glyph->outline, key.moveX, key.moveY);
    if (FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) continue;
    KeepGlyph(key, face->glyph);
    BlendGlyph(t, face->glyph->bitmap, ix + face->glyph->bitmap_left, iy - face->glyph->bitmap_top, textColor);
  }
  // A transform stays set on the face, which outlives this call, and would otherwise affect glyphs
  // loaded later.
  FT_Set_Transform(face, nullptr, nullptr);
  // Underline and strike-out as filled bands along the line.
  if (!inPath && !t.Empty() && (rf.lf.lfUnderline || rf.lf.lfStrikeOut)) {
    ApplySize(rf, false);
    // Pixels per font design unit. With 16 pixels per em and 2048 units, a position of -150
    // becomes -1.17.
    double sc = rf.ppem / (face->units_per_EM ? face->units_per_EM : 2048);
    TT_Postscript* post = (TT_Postscript*)FT_Get_Sfnt_Table(face, FT_SFNT_POST);
    TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    // Takes the band's upper edge above the baseline and its thickness, both in pixels. Both are
    // rounded and the thickness is at least 1, so small sizes keep a visible line: -1.17 and 0.78
    // give a band from -1 to -2.
    auto band = [&](double pos, double thick) {
      thick = std::max(1.0, std::round(thick));
      double top = std::round(pos), bottom = top - thick;
      Vec a = dev(0, top), b = dev(width * k, top), c = dev(width * k, bottom), d = dev(0, bottom);
      FillQuad(dc, t,
               {{pen.x + a.x, pen.y + a.y}, {pen.x + b.x, pen.y + b.y}, {pen.x + c.x, pen.y + c.y},
                {pen.x + d.x, pen.y + d.y}},
               textColor);
    };
    // The font's own values are used when it has the table; otherwise the band is one pixel thick
    // and placed from the text metrics.
    if (rf.lf.lfUnderline) band(post ? post->underlinePosition * sc : -tm.tmDescent / 2.0, post ? post->underlineThickness * sc : 1);
    if (rf.lf.lfStrikeOut)
      band(os2 ? os2->yStrikeoutPosition * sc : tm.tmAscent / 3.0, os2 ? os2->yStrikeoutSize * sc : 1);
  }
  if (align & TA_UPDATECP) {
    // The current position moves to the end of the text (to its start for right alignment).
    if ((align & TA_CENTER) != TA_CENTER) dc->st.current.x = (LONG)std::lround(x + ((align & TA_RIGHT) ? -width : width));
  }
  return true;
}

}  // namespace zgdi

using namespace zgdi;

ZPLAT_API BOOL WINAPI ExtTextOutW(HDC hdc, INT x, INT y, UINT options, const RECT* rc, LPCWSTR s, UINT c,
                                  const INT* dx) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (!s && c > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null string with count 0 is valid and becomes an empty one, so a call can be made just to
  // fill the rectangle.
  return DrawString(dc, x, y, options, rc, s ? s : u"", c, dx) ? TRUE : FALSE;
}

ZPLAT_API BOOL WINAPI TextOutW(HDC hdc, INT x, INT y, LPCWSTR s, INT c) {
  // Checked before the cast to UINT, which would turn -1 into a huge count.
  if (c < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(hdc, x, y, 0, nullptr, s, (UINT)c, nullptr);
}

ZPLAT_API BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR s, INT c, INT maxExtent, LPINT fit, LPINT dxOut,
                                            LPSIZE size) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (!size || c < 0 || (!s && c > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RealFont rf;
  if (!RealizeFont(dc, rf)) return FALSE;
  std::vector<double> adv;
  StringWidth(dc, rf, s, c, false, &adv);
  // Extents add the advances in device pixels, then turn the sum into logical units.
  double sum = 0;
  INT fits = 0;
  for (INT i = 0; i < c; i++) {
    sum += adv[i];
    // Rounds the running sum, not each advance: three advances of 5.4 give 5, 11 and 16.
    LONG upto = (LONG)std::lround(sum);
    if (dxOut) dxOut[i] = upto;
    // Keeps the count of the last prefix within the limit; with those sums and a limit of 11 it is
    // 2. dxOut is still filled for all c characters.
    if (fit && maxExtent >= 0 && upto <= maxExtent) fits = i + 1;
  }
  if (fit) *fit = maxExtent < 0 ? c : fits;
  TEXTMETRICW tm;
  DeviceTextMetrics(rf, tm);
  size->cx = (LONG)std::lround(sum);
  size->cy = (LONG)std::lround(tm.tmHeight * rf.logPerDevY);
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR s, INT c, LPSIZE size) {
  // A maximum of -1 means no limit.
  return GetTextExtentExPointW(hdc, s, c, -1, nullptr, nullptr, size);
}

ZPLAT_API BOOL WINAPI GetTextExtentPointW(HDC hdc, LPCWSTR s, INT c, LPSIZE size) {
  return GetTextExtentExPointW(hdc, s, c, -1, nullptr, nullptr, size);
}

// ---- DrawTextW ----
namespace {
// One laid-out line. The index counts characters in this text, after tabs, prefixes and line
// breaks have been dealt with, not in the caller's string.
struct Line {
  std::u16string text;
  int underline = -1;  // character index to underline (mnemonic), -1 for none
};

// Removes '&' prefixes: "&&" is a literal '&', "&x" underlines x.
std::u16string StripPrefix(const std::u16string& s, UINT fmt, int& underline) {
  underline = -1;
  if (fmt & DT_NOPREFIX) return s;
  std::u16string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      if (s[i + 1] == u'&') {
        out += u'&';
        i++;
        continue;
      }
      if (underline < 0 && !(fmt & DT_HIDEPREFIX)) underline = (int)out.size();
      continue;
    }
    if (s[i] == u'&') continue;
    out += s[i];
  }
  return out;
}

double Width(DC* dc, RealFont& rf, const std::u16string& s) {
  return StringWidth(dc, rf, s.data(), (int)s.size(), false, nullptr);
}

// Tab stops count characters, not pixels. The do-while adds at least one space, so with stops of 8
// a tab at column 2 adds six and one at column 8 adds eight.
std::u16string ExpandTabs(const std::u16string& s, UINT fmt) {
  if (!(fmt & DT_EXPANDTABS)) return s;
  int tab = (fmt & DT_TABSTOP) ? (int)((fmt >> 8) & 0xFF) : 8;
  if (tab <= 0) tab = 8;
  std::u16string out;
  for (char16_t c : s) {
    if (c == u'\t') {
      do out += u' ';
      while (out.size() % (size_t)tab);
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

// Works in three steps: split the text into lines, measure them, then either report the size
// (DT_CALCRECT) or draw each line through DrawString. Returns the text height in logical units, or
// 0 on failure.
ZPLAT_API INT WINAPI DrawTextW(HDC hdc, LPCWSTR text, INT cch, LPRECT rc, UINT fmt) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  if (!rc || (!text && cch != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string all = ToU16(text, cch < 0 ? -1 : cch);
  RealFont rf;
  if (!RealizeFont(dc, rf)) return 0;
  TEXTMETRICW tm;
  ApplySize(rf, false);
  DeviceTextMetrics(rf, tm);
  double lineH = (tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0)) * rf.logPerDevY;
  double maxW = rc->right - rc->left;
  // Break into lines: at line ends unless single line, and at word boundaries when asked.
  std::vector<std::u16string> raw;
  // Line ends are removed, not replaced by spaces: "a\r\nb" becomes "ab".
  if (fmt & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : all)
      if (c != u'\r' && c != u'\n') one += c;
    raw.push_back(one);
  } else {
    std::u16string cur;
    for (size_t i = 0; i < all.size(); i++) {
      if (all[i] == u'\r' || all[i] == u'\n') {
        raw.push_back(cur);
        cur.clear();
        // CR followed by LF counts as one line end.
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') i++;
      } else {
        cur += all[i];
      }
    }
    // Added even when empty, so empty text gives one line and text ending in a line end gives an
    // extra blank one, which counts towards the height.
    raw.push_back(cur);
  }
  std::vector<Line> lines;
  for (const std::u16string& r : raw) {
    Line whole;
    whole.text = StripPrefix(ExpandTabs(r, fmt), fmt, whole.underline);
    if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE) || Width(dc, rf, whole.text) <= maxW) {
      lines.push_back(whole);
      continue;
    }
    std::u16string rest = whole.text;
    int ul = whole.underline;
    while (!rest.empty()) {
      size_t take = rest.size();
      std::vector<double> adv;
      double total = StringWidth(dc, rf, rest.data(), (int)rest.size(), false, &adv);
      if (total > maxW) {
        // Longest prefix ending at a space that fits; a single long word is cut where it stops fitting.
        size_t lastSpace = std::u16string::npos;
        size_t fitChars = 0;
        double sum = 0;
        for (size_t n = 1; n <= rest.size(); n++) {
          sum += adv[n - 1];
          if (sum > maxW) break;
          fitChars = n;
          // n is both the prefix length and the index of the next character, so the space itself
          // stays out of the line. If eight characters of "one two three" fit, n = 7 is kept and
          // the line is "one two".
          if (n < rest.size() && rest[n] == u' ') lastSpace = n;
        }
        // Taking at least one character guarantees that the loop ends even when the rectangle is
        // narrower than a character.
        take = lastSpace != std::u16string::npos ? lastSpace : std::max<size_t>(1, fitChars);
      }
      Line l;
      l.text = rest.substr(0, take);
      l.underline = (ul >= 0 && (size_t)ul < take) ? ul : -1;
      lines.push_back(l);
      size_t skip = take;
      while (skip < rest.size() && rest[skip] == u' ') skip++;
      // Rebases the mnemonic to the remaining text: index 8 after skipping 8 characters becomes 0.
      // If it was in the part already taken it turns negative and is not drawn again.
      ul = ul >= 0 ? ul - (int)skip : -1;
      rest = rest.substr(skip);
    }
  }
  // Characters come off the end until the text fits together with the dots. In a very narrow
  // rectangle only the dots remain.
  if ((fmt & DT_END_ELLIPSIS) && (fmt & DT_SINGLELINE) && !lines.empty() && Width(dc, rf, lines[0].text) > maxW) {
    std::u16string& s = lines[0].text;
    while (!s.empty() && Width(dc, rf, s + u"...") > maxW) s.pop_back();
    s += u"...";
  }
  double totalH = lineH * lines.size();
  double widest = 0;
  for (const Line& l : lines) widest = std::max(widest, Width(dc, rf, l.text));
  if (fmt & DT_CALCRECT) {
    // Rounded up so that the reported rectangle is not narrower than the text. This branch returns
    // before any DC state is changed.
    rc->right = rc->left + (LONG)std::ceil(widest);
    rc->bottom = rc->top + (LONG)std::lround(totalH);
    return (INT)std::lround(totalH);
  }
  double top = rc->top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER)
      top = rc->top + ((rc->bottom - rc->top) - lineH) / 2;
    else if (fmt & DT_BOTTOM)
      top = rc->bottom - lineH;
  }
  UINT oldAlign = dc->st.textAlign;
  // The x computed below is already the left edge, so DrawString must not align it again or
  // replace it with the current position. Alignment and clip are restored after the loop; a return
  // added in between would leave the DC changed.
  dc->st.textAlign = TA_LEFT | TA_TOP;
  std::vector<RECT> oldClip = dc->st.clip;
  bool oldHasClip = dc->st.hasClip;
  if (!(fmt & DT_NOCLIP)) IntersectClipRect(hdc, rc->left, rc->top, rc->right, rc->bottom);
  for (size_t i = 0; i < lines.size(); i++) {
    const Line& l = lines[i];
    double w = Width(dc, rf, l.text);
    double x = rc->left;
    if (fmt & DT_CENTER)
      x = rc->left + (maxW - w) / 2;
    else if (fmt & DT_RIGHT)
      x = rc->right - w;
    // Multiplying instead of adding rounded heights keeps lines from drifting: a height of 15.4
    // gives offsets 0, 15 and 31.
    LONG ly = (LONG)std::lround(top + lineH * i);
    DrawString(dc, (LONG)std::lround(x), ly, 0, nullptr, l.text.data(), (UINT)l.text.size(), nullptr);
    if (l.underline >= 0 && (size_t)l.underline < l.text.size()) {
      // The mark starts after the width of the text before the mnemonic and is as wide as that
      // character alone.
      double ux = x + Width(dc, rf, l.text.substr(0, (size_t)l.underline));
      double uw = Width(dc, rf, l.text.substr((size_t)l.underline, 1));
      // One unit below the baseline: with ly = 100 and an ascent of 12 the mark covers 113 to 114.
      LONG uy = ly + (LONG)std::lround(tm.tmAscent * rf.logPerDevY) + 1;
      HBRUSH br = CreateSolidBrush(dc->st.textColor);
      RECT u{(LONG)std::lround(ux), uy, (LONG)std::lround(ux + uw), uy + 1};
      FillRect(hdc, &u, br);
      DeleteObject(br);
    }
  }
  dc->st.clip = oldClip;
  dc->st.hasClip = oldHasClip;
  dc->st.textAlign = oldAlign;
  if (fmt & DT_SINGLELINE) {
    // Measured from the rectangle's top to the bottom of the text, so the centred example gives 7
    // + 16 = 23.
    if (fmt & (DT_VCENTER | DT_BOTTOM)) return (INT)std::lround(top - rc->top + lineH);
  }
  return (INT)std::lround(totalH);
}

// Takes the lock because DrawString reads pixels straight out of cache entries while it blends.
// Glyphs drawn afterwards are simply rendered again.
ZPLAT_API void ZPlatGdiForgetRenderedGlyphs(void) {
  ZGDI_LOCK;
  zgdi::GlyphCache().clear();
}
