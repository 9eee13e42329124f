// Lines, polygons, rectangles, ellipses, arcs, single pixels and paths.
#include <algorithm>
#include <cmath>

#include "gdi_internal.h"

namespace zgdi {

namespace {
// Points are row vectors, as in XFORM: m21 carries y into x, and m12 carries x into y.
PointD Map(const XformD& m, double x, double y) { return {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy}; }

// The box of a rectangle-like shape in buffer coordinates. In the compatible graphics mode the
// right and bottom edges are left out, as on Windows. False when the transform rotates.
bool DeviceBox(DC* dc, LONG l, LONG t, LONG r, LONG b, double& L, double& T, double& R, double& B) {
  XformD m = LogicalToBuffer(dc);
  if (m.m12 != 0 || m.m21 != 0) return false;
  PointD p0 = Map(m, l, t), p1 = Map(m, r, b);
  // Minimum and maximum put the corners in order, even when the caller swapped them or the mapping
  // mode flips an axis.
  L = std::lround(std::min(p0.x, p1.x));
  R = std::lround(std::max(p0.x, p1.x));
  T = std::lround(std::min(p0.y, p1.y));
  B = std::lround(std::max(p0.y, p1.y));
  // For 0 to 10 the box becomes 0 to 9. The fill then covers columns 0 to 8, and a one-pixel pen
  // draws columns 0 and 9, so the whole shape takes 10 columns.
  if (dc->st.graphicsMode == GM_COMPATIBLE) {
    R -= 1;
    B -= 1;
  }
  return true;
}

// While a path is being recorded, shapes are added to it and nothing is drawn. True tells the
// caller that it is done.
bool ShapeInPath(DC* dc, const std::vector<PointD>& pts, bool closed) {
  if (!RecordingPath(dc)) return false;
  PathAddFigure(dc, pts, closed);
  return true;
}

void DrawClosed(DC* dc, const std::vector<PointD>& pts) {
  if (ShapeInPath(dc, pts, true)) return;
  FillAndStroke(dc, {pts}, {pts}, true, true, true);
}
}  // namespace

bool RecordingPath(DC* dc) { return dc->pathState == DC::kOpenPath; }

// Path points are stored in buffer coordinates, already transformed, so a later change of the
// mapping doesn't move figures that were recorded before.
void PathAddFigure(DC* dc, std::vector<PointD> pts, bool closed) {
  if (pts.empty()) return;
  dc->path.push_back({std::move(pts), closed});
}

void PathMoveTo(DC* dc, PointD p) { dc->path.push_back({{p}, false}); }

void PathLineTo(DC* dc, PointD p) {
  // With no open figure to extend, a new one starts at the current position. This reads
  // dc->st.current, so the caller may move it only after this call.
  if (dc->path.empty() || dc->path.back().closed) {
    XformD m = LogicalToBuffer(dc);
    dc->path.push_back({{Map(m, dc->st.current.x, dc->st.current.y)}, false});
  }
  dc->path.back().pts.push_back(p);
}

}  // namespace zgdi

using namespace zgdi;

ZPLAT_API BOOL WINAPI MoveToEx(HDC hdc, INT x, INT y, LPPOINT old) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.current;
  // The position is kept in logical units and mapped when it is used, so a change of transform
  // before the next LineTo moves the line's start as well.
  dc->st.current = {x, y};
  if (RecordingPath(dc)) PathMoveTo(dc, Map(LogicalToBuffer(dc), x, y));
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT p) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || !p) return FALSE;
  *p = dc->st.current;
  return TRUE;
}

ZPLAT_API BOOL WINAPI LineTo(HDC hdc, INT x, INT y) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  XformD m = LogicalToBuffer(dc);
  PointD a = Map(m, dc->st.current.x, dc->st.current.y), b = Map(m, x, y);
  if (RecordingPath(dc))
    PathLineTo(dc, b);
  else
    StrokeOutlines(dc, {{a, b}}, {false});
  // Updated last, because both branches above still need the old position as the start of the
  // line.
  dc->st.current = {x, y};
  return TRUE;
}

ZPLAT_API BOOL WINAPI Polyline(HDC hdc, const POINT* apt, INT cpt) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  XformD m = LogicalToBuffer(dc);
  std::vector<PointD> pts;
  for (INT i = 0; i < cpt; i++) pts.push_back(Map(m, apt[i].x, apt[i].y));
  if (ShapeInPath(dc, pts, false)) return TRUE;
  StrokeOutlines(dc, {pts}, {false});
  return TRUE;
}

// The points of all polygons lie one after another in apt, and asz holds the count for each. Every
// count is checked before anything is drawn or recorded, so a bad one leaves no partial result.
ZPLAT_API BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, INT csz) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (!apt || !asz || csz <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  XformD m = LogicalToBuffer(dc);
  std::vector<std::vector<PointD>> polys;
  const POINT* p = apt;
  for (INT k = 0; k < csz; k++) {
    if (asz[k] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::vector<PointD> poly;
    for (INT i = 0; i < asz[k]; i++) poly.push_back(Map(m, p[i].x, p[i].y));
    p += asz[k];
    polys.push_back(poly);
  }
  if (RecordingPath(dc)) {
    for (auto& poly : polys) PathAddFigure(dc, poly, true);
    return TRUE;
  }
  // All polygons go into one fill, so that the DC's fill mode decides where they overlap: in
  // alternate mode an inner polygon becomes a hole.
  FillAndStroke(dc, polys, polys, true, true, true);
  return TRUE;
}

ZPLAT_API BOOL WINAPI Polygon(HDC hdc, const POINT* apt, INT cpt) {
  INT counts[1] = {cpt};
  return PolyPolygon(hdc, apt, counts, 1);
}

ZPLAT_API BOOL WINAPI Rectangle(HDC hdc, INT l, INT t, INT r, INT b) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  double L, T, R, B;
  std::vector<PointD> pts;
  // Without rotation the edges are snapped to whole pixels. A rotated or sheared rectangle has its
  // four corners mapped one by one and keeps all its edges.
  if (DeviceBox(dc, l, t, r, b, L, T, R, B)) {
    pts = {{L, T}, {R, T}, {R, B}, {L, B}};
  } else {
    XformD m = LogicalToBuffer(dc);
    pts = {Map(m, l, t), Map(m, r, t), Map(m, r, b), Map(m, l, b)};
  }
  DrawClosed(dc, pts);
  return TRUE;
}

ZPLAT_API BOOL WINAPI RoundRect(HDC hdc, INT l, INT t, INT r, INT b, INT w, INT h) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  double L, T, R, B;
  std::vector<PointD> pts;
  XformD m = LogicalToBuffer(dc);
  bool device = DeviceBox(dc, l, t, r, b, L, T, R, B);
  // A rotated shape is built in logical units and mapped point by point at the end, so here the
  // corners are only put in order.
  if (!device) {
    L = std::min(l, r);
    R = std::max(l, r);
    T = std::min(t, b);
    B = std::max(t, b);
  }
  // w and h are the full size of the corner ellipse, hence the halving, and they may not exceed
  // the box. With w = 20, a scale of 2 and a box 30 wide, min(40, 30) / 2 gives a radius of 15.
  double rx = std::min(std::fabs(w * (device ? m.m11 : 1.0)), R - L) / 2;
  double ry = std::min(std::fabs(h * (device ? m.m22 : 1.0)), B - T) / 2;
  auto corner = [&](double cx, double cy, double a0) {
    auto arc = EllipsePoints(cx, cy, rx, ry, a0, M_PI / 2, true);
    pts.insert(pts.end(), arc.begin(), arc.end());
  };
  // Four quarter arcs, counter-clockwise from the right end of the top right corner. The straight
  // sides appear by themselves where the end of one arc joins the start of the next.
  corner(R - rx, T + ry, 0);
  corner(L + rx, T + ry, M_PI / 2);
  corner(L + rx, B - ry, M_PI);
  corner(R - rx, B - ry, 3 * M_PI / 2);
  if (!device)
    for (PointD& p : pts) p = Map(m, p.x, p.y);
  DrawClosed(dc, pts);
  return TRUE;
}

ZPLAT_API BOOL WINAPI Ellipse(HDC hdc, INT l, INT t, INT r, INT b) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  double L, T, R, B;
  std::vector<PointD> pts;
  if (DeviceBox(dc, l, t, r, b, L, T, R, B)) {
    pts = EllipsePoints((L + R) / 2, (T + B) / 2, (R - L) / 2, (B - T) / 2, 0, 2 * M_PI, false);
  } else {
    XformD m = LogicalToBuffer(dc);
    // Radii may be negative when the caller swapped the edges; the points then start on the other
    // side but trace the same ellipse.
    pts = EllipsePoints((l + r) / 2.0, (t + b) / 2.0, (r - l) / 2.0, (b - t) / 2.0, 0, 2 * M_PI, false);
    for (PointD& p : pts) p = Map(m, p.x, p.y);
  }
  DrawClosed(dc, pts);
  return TRUE;
}

ZPLAT_API BOOL WINAPI Arc(HDC hdc, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // In logical space: counter-clockwise on the screen from the start radial to the end radial.
  double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0, rx = std::fabs(x2 - x1) / 2.0, ry = std::fabs(y2 - y1) / 2.0;
  // A flat box has no arc. It counts as success, and leaving here keeps the divisions by rx and ry
  // below away from zero.
  if (rx == 0 || ry == 0) return TRUE;
  XformD dev = LogicalToDevice(dc);
  double ySign = (dev.m22 < 0) ? -1 : 1;  // logical y up (fixed mapping modes): counter-clockwise flips
  // Dividing by the radii turns the ellipse into a unit circle, so the angles match those
  // EllipsePoints uses. For the box (0, 0) to (20, 10), the point (20, 5) gives angle 0 and (10,
  // 0) gives a quarter turn, which together draw the top right quarter.
  double a0 = std::atan2(-(y3 - cy) * ySign / ry, (x3 - cx) / rx);
  double a1 = std::atan2(-(y4 - cy) * ySign / ry, (x4 - cx) / rx);
  // The sweep is brought above 0 so that the arc runs counter-clockwise. Equal start and end
  // angles give a full turn, the whole ellipse.
  double sweep = a1 - a0;
  while (sweep <= 0) sweep += 2 * M_PI;
  std::vector<PointD> pts = EllipsePoints(cx, cy, rx, ry * ySign, a0, sweep, true);
  XformD m = LogicalToBuffer(dc);
  for (PointD& p : pts) p = Map(m, p.x, p.y);
  if (ShapeInPath(dc, pts, false)) return TRUE;
  StrokeOutlines(dc, {pts}, {false});
  return TRUE;
}

ZPLAT_API COLORREF WINAPI SetPixel(HDC hdc, INT x, INT y, COLORREF c) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  Target t = MakeTarget(dc);
  PointD p = Map(LogicalToBuffer(dc), x, y);
  LONG bx = (LONG)std::lround(p.x), by = (LONG)std::lround(p.y);
  // A pixel outside the clip is reported as CLR_INVALID, and nothing is written.
  if (t.Empty() || !InClip(t, bx, by)) return CLR_INVALID;
  uint32_t raw = t.bmp->FromColor(ResolveColor(dc, c));
  t.bmp->Set(bx, by, raw);
  // Returns the colour as the bitmap can hold it, which may differ from the one asked for. The
  // DC's raster operation plays no part here.
  return t.bmp->ToColor(raw);
}

ZPLAT_API COLORREF WINAPI GetPixel(HDC hdc, INT x, INT y) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  Target t = MakeTarget(dc);
  PointD p = Map(LogicalToBuffer(dc), x, y);
  LONG bx = (LONG)std::lround(p.x), by = (LONG)std::lround(p.y);
  if (t.Empty() || !InClip(t, bx, by)) return CLR_INVALID;
  return t.bmp->ToColor(t.bmp->Get(bx, by));
}

// ---- Paths ----
ZPLAT_API BOOL WINAPI BeginPath(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // Starting again throws away any path recorded so far, whether it was finished or not.
  dc->path.clear();
  dc->pathState = DC::kOpenPath;
  return TRUE;
}

ZPLAT_API BOOL WINAPI EndPath(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (dc->pathState != DC::kOpenPath) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  // Ends the recording but keeps the figures; only in this state will DrawPath accept them.
  dc->pathState = DC::kClosedPath;
  return TRUE;
}

ZPLAT_API BOOL WINAPI AbortPath(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathState = DC::kNoPath;
  return TRUE;
}

ZPLAT_API BOOL WINAPI CloseFigure(HDC hdc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (dc->pathState != DC::kOpenPath || dc->path.empty()) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  // Marks only the last figure. A following LineTo then finds it closed and begins a new figure at
  // the current position.
  dc->path.back().closed = true;
  return TRUE;
}

namespace {
// Fills and strokes a finished path and then uses it up: a second call without a new path fails
// with ERROR_CAN_NOT_COMPLETE.
BOOL DrawPath(HDC hdc, bool fill, bool stroke) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (dc->pathState != DC::kClosedPath) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  std::vector<std::vector<PointD>> polys, lines;
  std::vector<bool> closed;
  for (const PathFigure& f : dc->path) {
    if (f.pts.empty()) continue;
    polys.push_back(f.pts);  // filling closes every figure
    lines.push_back(f.pts);
    closed.push_back(f.closed);
  }
  // The fill comes before the stroke so that the pen stays visible. The outline is left out here
  // because FillAndStroke takes one closed flag for all figures, while a path can mix open and
  // closed ones.
  if (fill) FillAndStroke(dc, polys, {}, true, true, false);
  if (stroke) StrokeOutlines(dc, lines, closed);
  dc->path.clear();
  dc->pathState = DC::kNoPath;
  return TRUE;
}
}  // namespace

ZPLAT_API BOOL WINAPI StrokePath(HDC hdc) { return DrawPath(hdc, false, true); }
ZPLAT_API BOOL WINAPI FillPath(HDC hdc) { return DrawPath(hdc, true, false); }
// Has to be one DrawPath call: after FillPath there would be no path left for StrokePath.
ZPLAT_API BOOL WINAPI StrokeAndFillPath(HDC hdc) { return DrawPath(hdc, true, true); }
