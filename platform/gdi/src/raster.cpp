// The rasteriser: coverage of polygons and lines in buffer coordinates, and the mixes (binary and
// ternary raster operations) that put pens and brushes onto pixels.
//
// Conventions, as GDI's: pixel (x, y) is the point (x, y) for lines; a polygon covers the pixels
// whose centres (x + 0.5, y + 0.5) lie inside it, so a filled rectangle from l to r covers the
// columns l .. r - 1. Every primitive first collects its pixels, then mixes each pixel once.
#include <algorithm>
#include <cmath>

#include "gdi_internal.h"

namespace zgdi {

bool IsDcPen(HGDIOBJ h);
HGDIOBJ StockObject(int i);

// The box is the clip bounds cut down to the caller's extent plus a small margin, so memory
// follows the shape's size and not the bitmap's. Minima below -1e9 and maxima above 1e9 are pulled
// in before the cast to LONG. If shape and clip don't meet, w or h becomes 0 and the mask is
// empty.
Coverage::Coverage(const Target& t, double minX, double minY, double maxX, double maxY) {
  RECT b = BoundsOf(t.clip);
  LONG l = std::max<LONG>(b.left, (LONG)std::floor(std::max(minX, -1e9)) - 1);
  LONG tp = std::max<LONG>(b.top, (LONG)std::floor(std::max(minY, -1e9)) - 1);
  LONG r = std::min<LONG>(b.right, (LONG)std::ceil(std::min(maxX, 1e9)) + 2);
  LONG bt = std::min<LONG>(b.bottom, (LONG)std::ceil(std::min(maxY, 1e9)) + 2);
  x0 = l;
  y0 = tp;
  w = std::max<LONG>(0, r - l);
  h = std::max<LONG>(0, bt - tp);
  m.assign((size_t)w * h, 0);
}

// Scanline fill: for each pixel row the edges crossing the row's centre line are sorted by x, and
// the spans between them are marked. All polygons share one edge list, so they act on each other:
// one inside another can cut a hole, depending on fillMode.
void FillPolygons(Coverage& cov, const std::vector<std::vector<PointD>>& polys, int fillMode) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  for (const auto& p : polys) {
    size_t n = p.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; i++) {
      PointD a = p[i], b = p[(i + 1) % n];
      // Horizontal edges never cross a centre line, and dropping them keeps the division by y1 -
      // y0 below away from zero. The others are stored top to bottom, with dir keeping the
      // original direction for the winding count.
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
  }
  if (edges.empty() || cov.w == 0) return;
  std::vector<std::pair<double, int>> xs;
  for (LONG y = cov.y0; y < cov.y0 + cov.h; y++) {
    double yc = y + 0.5;
    xs.clear();
    // The test takes an edge's upper end and leaves out its lower end, so a vertex lying exactly
    // on a centre line counts once where two edges continue through it, and the crossing count
    // stays even.
    for (const Edge& e : edges)
      if (yc >= e.y0 && yc < e.y1) xs.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); i++) {
      // For WINDING the edge directions add up and any non-zero sum is inside. Otherwise wind
      // simply counts crossings and odd counts are inside.
      wind += fillMode == WINDING ? xs[i].second : 1;
      bool inside = fillMode == WINDING ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      // A pixel belongs to the span when its centre is at or right of the left crossing and left
      // of the right one. Crossings at 2.0 and 5.0 give ceil(1.5) = 2 and ceil(4.5) = 5, so
      // columns 2, 3 and 4 are set. Shapes sharing an edge therefore neither overlap nor leave a
      // gap.
      LONG xa = (LONG)std::ceil(xs[i].first - 0.5), xb = (LONG)std::ceil(xs[i + 1].first - 0.5);
      xa = std::max(xa, cov.x0);
      xb = std::min(xb, cov.x0 + cov.w);
      for (LONG x = xa; x < xb; x++) cov.m[(size_t)(y - cov.y0) * cov.w + (x - cov.x0)] = 1;
    }
  }
}

// Walks a one-pixel line with Bresenham's method. Pixels in the dashes go to cov and those between
// them to gapCov, if there is one. The dash position lives in style, so the pattern runs on from
// one call to the next.
void CosmeticLine(Coverage& cov, Coverage* gapCov, PointD a, PointD b, bool lastPixel, LineStyle& style) {
  // A very long line is first cut to the coverage box, so that the walk below stays short.
  if (std::fabs(b.x - a.x) > 65536 || std::fabs(b.y - a.y) > 65536) {
    double t0 = 0, t1 = 1, dxl = b.x - a.x, dyl = b.y - a.y;
    double bx0 = cov.x0 - 2, by0 = cov.y0 - 2, bx1 = cov.x0 + cov.w + 2, by1 = cov.y0 + cov.h + 2;
    // Each pair {p, q} stands for one side of the box, and the line is inside that side where t *
    // p <= q. A negative p moves the entry point t0 up, a positive one moves the exit point t1
    // down. The visible part is t0 to t1.
    double pq[4][2] = {{-dxl, a.x - bx0}, {dxl, bx1 - a.x}, {-dyl, a.y - by0}, {dyl, by1 - a.y}};
    for (auto& e : pq) {
      // The line runs parallel to this side: it is either wholly outside, or this side puts no
      // limit on t.
      if (e[0] == 0) {
        if (e[1] < 0) return;
        continue;
      }
      double r = e[1] / e[0];
      if (e[0] < 0)
        t0 = std::max(t0, r);
      else
        t1 = std::min(t1, r);
    }
    if (t0 > t1) return;
    PointD na{a.x + t0 * dxl, a.y + t0 * dyl}, nb{a.x + t1 * dxl, a.y + t1 * dyl};
    // The end was cut off at the box, so it is no longer the line's real end point and its pixel
    // has to be drawn.
    if (t1 < 1) lastPixel = true;
    a = na;
    b = nb;
  }
  LONG x0 = (LONG)std::lround(a.x), y0 = (LONG)std::lround(a.y), x1 = (LONG)std::lround(b.x),
       y1 = (LONG)std::lround(b.y);
  // dy is kept negative so that one error term serves both axes and lines of any slope or
  // direction.
  LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  LONG err = dx + dy;
  int total = 0;
  for (int r : style.runs) total += r;
  // Lines far outside the coverage box are walked only while they can still reach it.
  for (;;) {
    bool last = x0 == x1 && y0 == y1;
    // Without lastPixel the end point is left for the next segment to draw. A line whose two ends
    // round to the same pixel then draws nothing.
    if (last && !lastPixel) break;
    bool on = true;
    if (total > 0) {
      // Finds the run holding the present position; even runs are drawn, odd ones are gaps. With
      // runs {18, 6} position 20 leaves p = 2 in run 1, which is a gap.
      int p = style.pos % total, k = 0;
      while (p >= style.runs[k]) p -= style.runs[k++];
      on = (k % 2) == 0;
      style.pos++;
    }
    if (on)
      cov.Set(x0, y0);
    else if (gapCov)
      gapCov->Set(x0, y0);
    if (last) break;
    // Both tests use the same e2, taken before err changes, so one pass can step in x and y
    // together. From (0, 0) to (4, 2) the walk visits (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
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

namespace {
// Shoelace formula; the sign tells the direction in which the points run round the polygon.
double SignedArea(const std::vector<PointD>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); i++) {
    const PointD &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}
// Gives every piece of a wide stroke the same direction. The pieces overlap and are filled with
// the winding rule, so two running opposite ways would add up to 0 and leave a hole.
void Orient(std::vector<PointD>& p) {
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
}
std::vector<PointD> Disc(PointD c, double r) {
  // The number of corners grows with the radius within limits: radius 1 gives 8, radius 10 gives
  // 40, and 24 or more gives 96.
  int n = std::clamp((int)(r * 4), 8, 96);
  std::vector<PointD> p;
  for (int i = 0; i < n; i++) {
    double a = 2 * M_PI * i / n;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  Orient(p);
  return p;
}
}  // namespace

// Builds the stroke as a union of simple pieces, one rectangle per segment and discs at the
// points, and fills them together in one winding pass. A pixel under several pieces is still
// marked once, which matters for mixes such as XOR.
void WideStroke(Coverage& cov, const std::vector<PointD>& in, bool closed, double width, DWORD endCap, DWORD join) {
  std::vector<PointD> pts;
  for (const PointD& p : in)
    if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
  if (closed && pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
  double hw = width / 2;
  std::vector<std::vector<PointD>> pieces;
  // All points fell together, so there is no direction to build a rectangle from. A round cap
  // leaves a dot; other caps leave nothing.
  if (pts.size() == 1) {
    if (endCap == PS_ENDCAP_ROUND) pieces.push_back(Disc(pts[0], hw));
    FillPolygons(cov, pieces, WINDING);
    return;
  }
  size_t segs = closed ? pts.size() : pts.size() - 1;
  for (size_t i = 0; i < segs; i++) {
    PointD a = pts[i], b = pts[(i + 1) % pts.size()];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) continue;
    // (ux, uy) is the unit direction and (nx, ny) the normal, half the pen width long. A
    // horizontal segment with width 4 gets n = (0, 2), and its rectangle reaches 2 to either side.
    double ux = dx / len, uy = dy / len, nx = -uy * hw, ny = ux * hw;
    // Square caps lengthen only the two outer ends of an open line, by half the width each.
    if (!closed && endCap == PS_ENDCAP_SQUARE) {
      if (i == 0) a = {a.x - ux * hw, a.y - uy * hw};
      if (i == segs - 1) b = {b.x + ux * hw, b.y + uy * hw};
    }
    std::vector<PointD> q{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    Orient(q);
    pieces.push_back(q);
  }
  // Joins are drawn round; bevel and mitre joins differ from round ones only at the outer corner.
  for (size_t i = 0; i < pts.size(); i++) {
    // Only the two ends of an open line follow endCap; inner points, and all points of a closed
    // figure, get a disc that fills the wedge between neighbouring rectangles.
    bool end = !closed && (i == 0 || i == pts.size() - 1);
    if (end ? endCap == PS_ENDCAP_ROUND : true) pieces.push_back(Disc(pts[i], hw));
  }
  (void)join;
  FillPolygons(cov, pieces, WINDING);
}

// The bits of rop2 - 1 are the truth table of the mix, one bit for each combination of pen and
// destination. R2_COPYPEN is 13, code 12, so the last two terms combine to p; R2_XORPEN is 7, code
// 6, which gives p ^ d. The inverted terms also set bits above the pixel's depth, so callers mask
// the result.
uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
  uint32_t code = (uint32_t)(rop2 - 1) & 15, r = 0;
  if (code & 1) r |= ~p & ~d;
  if (code & 2) r |= ~p & d;
  if (code & 4) r |= p & ~d;
  if (code & 8) r |= p & d;
  return r;
}

// The code is a truth table over pattern, source and destination: bit i gives the result for p =
// bit 2, s = bit 1 and d = bit 0 of i. 0xCC has bits 2, 3, 6 and 7 set, exactly those with s = 1,
// so it yields s. The switch only shortcuts common codes; the loop would give the same values.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0x66:
      return s ^ d;  // SRCINVERT
    case 0x88:
      return s & d;  // SRCAND
    case 0xEE:
      return s | d;  // SRCPAINT
    case 0x5A:
      return p ^ d;  // PATINVERT
    case 0x55:
      return ~d;  // DSTINVERT
    case 0x33:
      return ~s;  // NOTSRCCOPY
    default: break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; i++)
    if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

namespace {
// Calls f for covered pixels inside the clip rectangles. Each pixel is mixed once only as long as
// those rectangles don't overlap; with XOR a second visit would undo the first.
template <class F>
void ForCovered(const Target& t, const Coverage& cov, F f) {
  for (const RECT& c : t.clip) {
    LONG xa = std::max(c.left, cov.x0), xb = std::min(c.right, cov.x0 + cov.w);
    LONG ya = std::max(c.top, cov.y0), yb = std::min(c.bottom, cov.y0 + cov.h);
    for (LONG y = ya; y < yb; y++)
      for (LONG x = xa; x < xb; x++)
        if (cov.m[(size_t)(y - cov.y0) * cov.w + (x - cov.x0)]) f(x, y);
  }
}
}  // namespace

void ApplyColor(const Target& t, const Coverage& cov, COLORREF color, int rop2) {
  if (t.Empty()) return;
  Bitmap* b = t.bmp;
  // The mask drops the bits that inverting mixes set outside the colour. In 32-bit bitmaps the top
  // byte is written as 0.
  uint32_t raw = b->FromColor(color), mask = b->bpp == 32 ? 0x00FFFFFF : b->Mask();
  ForCovered(t, cov, [&](LONG x, LONG y) { b->Set(x, y, Rop2(rop2, raw, b->Get(x, y)) & mask); });
}

// Gives the brush's raw pixel value at (x, y) in the target's format. False means the pixel stays
// as it is, and raw is then not set.
bool BrushPixel(DC* dc, Bitmap* target, Brush* brush, LONG x, LONG y, uint32_t& raw) {
  if (!brush) return false;
  switch (brush->style) {
    case BS_SOLID:
      raw = target->FromColor(ResolveColor(dc, brush->dcBrush ? dc->st.dcBrushColor : brush->color));
      return true;
    case BS_HATCHED: {
      // The % operator keeps the sign of a negative left side, so 8 is added and the remainder
      // taken again: an offset of -3 gives 5. Without this the pattern would break to the left of
      // and above the brush origin.
      LONG xx = ((x - dc->st.brushOrg.x) % 8 + 8) % 8, yy = ((y - dc->st.brushOrg.y) % 8 + 8) % 8;
      bool h = yy == 7, v = xx == 7, f = xx == yy, bd = xx == 7 - yy;
      bool on = brush->hatch == HS_HORIZONTAL   ? h
                : brush->hatch == HS_VERTICAL   ? v
                : brush->hatch == HS_FDIAGONAL  ? f
                : brush->hatch == HS_BDIAGONAL  ? bd
                : brush->hatch == HS_CROSS      ? (h || v)
                                                : (f || bd);
      if (on) {
        raw = target->FromColor(ResolveColor(dc, brush->color));
        return true;
      }
      // Between the hatch lines the background shows through unless the background mode is OPAQUE.
      if (dc->st.bkMode != OPAQUE) return false;
      raw = target->FromColor(ResolveColor(dc, dc->st.bkColor));
      return true;
    }
    case BS_PATTERN: {
      const Bitmap* p = brush->pattern.get();
      if (!p) return false;
      LONG px = ((x - dc->st.brushOrg.x) % p->width + p->width) % p->width;
      LONG py = ((y - dc->st.brushOrg.y) % p->height + p->height) % p->height;
      uint32_t v = p->Get(px, py);
      if (p->MonoDevice()) {
        // Monochrome patterns take the DC's colours: 0 is the text colour, 1 the background.
        raw = target->FromColor(ResolveColor(dc, v ? dc->st.bkColor : dc->st.textColor));
      } else if (p->bpp == target->bpp && p->bpp > 8 && p->bitfields565 == target->bitfields565) {
        // With the same pixel layout the raw value can be copied. At 8 bits and below it may be an
        // index into a colour table, so those patterns go through a real colour instead.
        raw = v;
      } else {
        raw = target->FromColor(p->ToColor(v));
      }
      return true;
    }
    default: return false;
  }
}

void ApplyBrush(const Target& t, const Coverage& cov, Brush* brush, int rop2) {
  if (t.Empty() || !brush || brush->style == BS_NULL) return;
  Bitmap* b = t.bmp;
  uint32_t mask = b->bpp == 32 ? 0x00FFFFFF : b->Mask();
  ForCovered(t, cov, [&](LONG x, LONG y) {
    uint32_t raw;
    if (BrushPixel(t.dc, b, brush, x, y, raw)) b->Set(x, y, Rop2(rop2, raw, b->Get(x, y)) & mask);
  });
}

namespace {
void Bounds(const std::vector<std::vector<PointD>>& polys, double& x0, double& y0, double& x1, double& y1) {
  // Starts as an inside-out box, so that the first point replaces all four limits.
  x0 = y0 = 1e18;
  x1 = y1 = -1e18;
  for (const auto& p : polys)
    for (const PointD& q : p) {
      x0 = std::min(x0, q.x);
      y0 = std::min(y0, q.y);
      x1 = std::max(x1, q.x);
      y1 = std::max(y1, q.y);
    }
}

double DeviceWidth(DC* dc, LONG logical) {
  XformD m = LogicalToDevice(dc);
  // The square root of the determinant is the mean scale of the transform: scales of 2 and 8 give
  // 4, so a pen of width 3 becomes 12 wide. Rotation leaves the width unchanged.
  return logical * std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
}
}  // namespace

void StrokeOutlines(DC* dc, const std::vector<std::vector<PointD>>& lines, const std::vector<bool>& closed) {
  if (PrinterStroke(dc, lines, closed)) return;
  Pen* pen = static_cast<Pen*>(Find(dc->st.pen));
  if (!pen || pen->style == PS_NULL) return;
  Target t = MakeTarget(dc);
  if (t.Empty()) return;
  COLORREF color = ResolveColor(dc, IsDcPen(dc->st.pen) ? dc->st.dcPenColor : pen->color);
  double width = (pen->ext && !pen->geometric) ? 1 : DeviceWidth(dc, pen->width);
  double x0, y0, x1, y1;
  Bounds(lines, x0, y0, x1, y1);
  // Bounds saw only the centre line, so the box grows by half the pen width and a little more.
  double grow = width / 2 + 2;
  Coverage cov(t, x0 - grow, y0 - grow, x1 + grow, y1 + grow);
  // Thin pens take the pixel walk, where dashes are supported. A geometric pen wider than 1 goes
  // to the wide stroke even below 1.5.
  if (width <= 1.5 && !(pen->ext && pen->geometric && width > 1)) {
    // One style object serves all figures of the call, so dashes carry on across corners and from
    // figure to figure.
    LineStyle style;
    switch (pen->style) {
      case PS_DASH: style.runs = {18, 6}; break;
      case PS_DOT: style.runs = {3, 3}; break;
      case PS_DASHDOT: style.runs = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: style.runs = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: style.runs = {1, 1}; break;
      case PS_USERSTYLE:
        for (DWORD v : pen->userStyle) style.runs.push_back(std::max<int>(1, (int)v));
        // Even runs are drawn and odd ones are gaps, so the count must be even, or the last and
        // first dash would run together when the pattern repeats. {5, 2, 3} becomes {5, 2, 3, 3}.
        if (style.runs.size() % 2) style.runs.push_back(style.runs.back());
        break;
      default: break;
    }
    std::unique_ptr<Coverage> gap;
    if (!style.runs.empty() && dc->st.bkMode == OPAQUE)
      gap = std::make_unique<Coverage>(t, x0 - grow, y0 - grow, x1 + grow, y1 + grow);
    for (size_t i = 0; i < lines.size(); i++) {
      const auto& p = lines[i];
      if (p.empty()) continue;
      size_t n = p.size();
      if (n == 1) continue;
      size_t segs = closed[i] ? n : n - 1;
      // Every segment leaves out its last pixel, which the next one draws as its first. An open
      // line therefore stops one pixel short of its end point, as in GDI.
      for (size_t k = 0; k < segs; k++) CosmeticLine(cov, gap.get(), p[k], p[(k + 1) % n], false, style);
    }
    // Gaps are mixed first, so where lines cross, the pen colour is applied last.
    if (gap) ApplyColor(t, *gap, ResolveColor(dc, dc->st.bkColor), dc->st.rop2);
  } else {
    DWORD cap = pen->ext ? pen->endCap : PS_ENDCAP_ROUND, join = pen->ext ? pen->join : PS_JOIN_ROUND;
    // Lines run through pixel centres: move the outline half a pixel so the stroke is centred there.
    for (size_t i = 0; i < lines.size(); i++) {
      std::vector<PointD> centred = lines[i];
      for (PointD& p : centred) {
        p.x += 0.5;
        p.y += 0.5;
      }
      WideStroke(cov, centred, closed[i], width, cap, join);
    }
  }
  ApplyColor(t, cov, color, dc->st.rop2);
}

void FillAndStroke(DC* dc, const std::vector<std::vector<PointD>>& fill, const std::vector<std::vector<PointD>>& outline,
                   bool closedOutline, bool doFill, bool doStroke) {
  // Printer output takes the shapes as geometry and needs no target bitmap, so this comes before
  // MakeTarget.
  if (DrawsToPrinter(dc)) {
    if (doFill) PrinterFill(dc, fill);
    if (doStroke) PrinterStroke(dc, outline, std::vector<bool>(outline.size(), closedOutline));
    return;
  }
  Target t = MakeTarget(dc);
  if (t.Empty()) return;
  // The fill goes first so that the outline lies on top of it. A missing or null brush skips only
  // the fill.
  if (doFill) {
    Brush* brush = FindAs<Brush>(dc->st.brush, kBrush);
    if (brush && brush->style != BS_NULL) {
      double x0, y0, x1, y1;
      Bounds(fill, x0, y0, x1, y1);
      Coverage cov(t, x0, y0, x1, y1);
      FillPolygons(cov, fill, dc->st.polyFillMode);
      ApplyBrush(t, cov, brush, dc->st.rop2);
    }
  }
  if (doStroke) StrokeOutlines(dc, outline, std::vector<bool>(outline.size(), closedOutline));
}

// Angles are in radians and run counter-clockwise on the screen, because y is subtracted. A
// segment covers about 2 units of the larger radius's arc: a full circle of radius 100 gets 314. A
// full ellipse leaves out the end point, which would repeat the first.
std::vector<PointD> EllipsePoints(double cx, double cy, double rx, double ry, double a0, double sweep, bool includeEnd) {
  double perimeter = std::fabs(sweep) * std::max(std::fabs(rx), std::fabs(ry));
  int n = std::clamp((int)(perimeter / 2), 8, 2000);
  std::vector<PointD> p;
  for (int i = 0; i <= n; i++) {
    if (i == n && !includeEnd) break;
    double a = a0 + sweep * i / n;
    p.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return p;
}

}  // namespace zgdi
