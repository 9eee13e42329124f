// Engine objects and their methods: regions and CLIPOBJ enumeration, PATHOBJ building and
// enumeration, XLATEOBJ, XFORMOBJ and BRUSHOBJ realisation.
#include <winbase.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_set>

#include "engine_internal.h"

namespace zeng {

// ---------------------------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------------------------
namespace {
std::vector<Span> UnionSpans(std::vector<Span> s) {
  std::sort(s.begin(), s.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
  std::vector<Span> out;
  for (const Span& x : s) {
    if (x.left >= x.right) continue;
    if (!out.empty() && x.left <= out.back().right)
      out.back().right = std::max(out.back().right, x.right);
    else
      out.push_back(x);
  }
  return out;
}
std::vector<Span> IntersectSpans(const std::vector<Span>& a, const std::vector<Span>& b) {
  std::vector<Span> out;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    LONG l = std::max(a[i].left, b[j].left), r = std::min(a[i].right, b[j].right);
    if (l < r) out.push_back({l, r});
    if (a[i].right < b[j].right)
      ++i;
    else
      ++j;
  }
  return out;
}
bool SameSpans(const std::vector<Span>& a, const std::vector<Span>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
  return true;
}
}  // namespace

Region::Region(const RECTL& r) {
  if (r.left < r.right && r.top < r.bottom) bands_.push_back({r.top, r.bottom, {{r.left, r.right}}});
}

void Region::Coalesce() {
  std::vector<Band> out;
  for (Band& b : bands_) {
    if (b.spans.empty() || b.top >= b.bottom) continue;
    if (!out.empty() && out.back().bottom == b.top && SameSpans(out.back().spans, b.spans))
      out.back().bottom = b.bottom;
    else
      out.push_back(std::move(b));
  }
  bands_ = std::move(out);
}

Region Region::FromRects(const std::vector<RECTL>& rects) {
  std::set<LONG> ys;
  for (const RECTL& r : rects)
    if (r.left < r.right && r.top < r.bottom) {
      ys.insert(r.top);
      ys.insert(r.bottom);
    }
  Region out;
  std::vector<LONG> yv(ys.begin(), ys.end());
  for (size_t i = 0; i + 1 < yv.size(); ++i) {
    std::vector<Span> spans;
    for (const RECTL& r : rects)
      if (r.left < r.right && r.top <= yv[i] && r.bottom >= yv[i + 1]) spans.push_back({r.left, r.right});
    out.bands_.push_back({yv[i], yv[i + 1], UnionSpans(std::move(spans))});
  }
  out.Coalesce();
  return out;
}

Region Region::FromRows(LONG top, const std::vector<std::vector<Span>>& rows) {
  Region out;
  for (size_t i = 0; i < rows.size(); ++i)
    out.bands_.push_back({top + (LONG)i, top + (LONG)i + 1, UnionSpans(rows[i])});
  out.Coalesce();
  return out;
}

Region Region::Intersect(const Region& other) const {
  Region out;
  size_t i = 0, j = 0;
  while (i < bands_.size() && j < other.bands_.size()) {
    const Band& a = bands_[i];
    const Band& b = other.bands_[j];
    LONG t = std::max(a.top, b.top), btm = std::min(a.bottom, b.bottom);
    if (t < btm) out.bands_.push_back({t, btm, IntersectSpans(a.spans, b.spans)});
    if (a.bottom < b.bottom)
      ++i;
    else
      ++j;
  }
  out.Coalesce();
  return out;
}

Region Region::Offset(LONG dx, LONG dy) const {
  Region out = *this;
  for (Band& b : out.bands_) {
    b.top += dy;
    b.bottom += dy;
    for (Span& s : b.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
  return out;
}

RECTL Region::Bounds() const {
  if (bands_.empty()) return RECTL{0, 0, 0, 0};
  RECTL r{bands_.front().spans.front().left, bands_.front().top, bands_.front().spans.back().right,
          bands_.back().bottom};
  for (const Band& b : bands_) {
    r.left = std::min(r.left, b.spans.front().left);
    r.right = std::max(r.right, b.spans.back().right);
  }
  return r;
}

std::vector<RECTL> Region::Rects() const {
  std::vector<RECTL> out;
  for (const Band& b : bands_)
    for (const Span& s : b.spans) out.push_back({s.left, b.top, s.right, b.bottom});
  return out;
}

size_t Region::RectCount() const {
  size_t n = 0;
  for (const Band& b : bands_) n += b.spans.size();
  return n;
}

bool Region::Contains(LONG x, LONG y) const {
  for (const Band& b : bands_) {
    if (y < b.top) return false;
    if (y >= b.bottom) continue;
    for (const Span& s : b.spans)
      if (x >= s.left && x < s.right) return true;
    return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Clip objects
// ---------------------------------------------------------------------------------------------
namespace {
std::mutex gObjLock;
std::unordered_set<const void*> gObjects;  // live clip, path, brush, xlate, xform objects
ULONG gClipUniq = 1;
void TrackObj(const void* p) {
  std::lock_guard<std::mutex> g(gObjLock);
  gObjects.insert(p);
}
void UntrackObj(const void* p) {
  std::lock_guard<std::mutex> g(gObjLock);
  gObjects.erase(p);
}
bool LiveObj(const void* p) {
  std::lock_guard<std::mutex> g(gObjLock);
  return gObjects.count(p) != 0;
}
}  // namespace

Clip* NewClip(const Region* region, const RECTL& bounds) {
  auto* c = new Clip();
  TrackObj(c);
  {
    std::lock_guard<std::mutex> g(gObjLock);
    c->co.iUniq = gClipUniq++;
  }
  c->co.iMode = TC_RECTANGLES;
  if (!region) {
    c->region = Region(bounds);
    c->co.rclBounds = bounds;
    c->co.iDComplexity = DC_TRIVIAL;
    c->co.iFComplexity = FC_RECT;
    return c;
  }
  c->region = region->Intersect(bounds);
  c->co.rclBounds = c->region.Bounds();
  size_t n = c->region.RectCount();
  c->co.iDComplexity = n <= 1 ? DC_RECT : DC_COMPLEX;
  c->co.iFComplexity = n <= 1 ? FC_RECT : (n <= 4 ? FC_RECT4 : FC_COMPLEX);
  return c;
}

void DeleteClip(Clip* c) {
  if (!c) return;
  UntrackObj(c);
  c->magic = 0;
  delete c;
}

Clip* ClipFromObj(CLIPOBJ* co) {
  auto* c = reinterpret_cast<Clip*>(co);
  if (!c || !LiveObj(c) || c->magic != kMagicClip) return nullptr;
  return c;
}

Region EffectiveClip(CLIPOBJ* pco, LONG cx, LONG cy) {
  RECTL all{0, 0, cx, cy};
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return Region(all);
  Clip* c = ClipFromObj(pco);
  if (!c) return Region(pco->rclBounds).Intersect(all);
  return c->region.Intersect(all);
}

// ---------------------------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------------------------
Path* NewPath() {
  auto* p = new Path();
  TrackObj(p);
  return p;
}

Path* PathFromObj(PATHOBJ* po) {
  auto* p = reinterpret_cast<Path*>(po);
  if (!p || !LiveObj(p) || p->magic != kMagicPath) return nullptr;
  return p;
}

void Path::MoveTo(POINTFIX p) {
  Finish();
  records.push_back({PD_BEGINSUBPATH, pts.size(), 1});
  pts.push_back(p);
  open = true;
  current = start = p;
}

void Path::LineTo(POINTFIX p) {
  if (!open) MoveTo(current);
  PathRecord& r = records.back();
  if (!(r.flags & PD_BEZIERS) && r.first + r.count == pts.size()) {
    ++r.count;
  } else {
    records.push_back({0, pts.size(), 1});
  }
  pts.push_back(p);
  current = p;
}

void Path::BezierTo(POINTFIX c1, POINTFIX c2, POINTFIX e) {
  if (!open) MoveTo(current);
  PathRecord& r = records.back();
  if ((r.flags & PD_BEGINSUBPATH) && r.count == 1) {
    r.flags |= PD_BEZIERS;
    r.count += 3;
  } else if ((r.flags & PD_BEZIERS) && r.first + r.count == pts.size()) {
    r.count += 3;
  } else {
    records.push_back({PD_BEZIERS, pts.size(), 3});
  }
  pts.push_back(c1);
  pts.push_back(c2);
  pts.push_back(e);
  current = e;
  po.fl |= PO_BEZIERS;
  ++po.cCurves;
}

void Path::Close() {
  if (!open) return;
  records.back().flags |= PD_ENDSUBPATH | PD_CLOSEFIGURE;
  open = false;
  current = start;
}

void Path::Finish() {
  if (!open) return;
  records.back().flags |= PD_ENDSUBPATH;
  open = false;
}

namespace {
struct BoxD {
  double left, top, right, bottom;
};

bool HullOutside(const BoxD* box, PointD p0, PointD p1, PointD p2, PointD p3) {
  if (!box) return false;
  double l = std::min({p0.x, p1.x, p2.x, p3.x}), r = std::max({p0.x, p1.x, p2.x, p3.x});
  double t = std::min({p0.y, p1.y, p2.y, p3.y}), b = std::max({p0.y, p1.y, p2.y, p3.y});
  return r < box->left || l > box->right || b < box->top || t > box->bottom;
}

void FlattenBezier(std::vector<PointD>& out, PointD p0, PointD p1, PointD p2, PointD p3, int depth,
                   const BoxD* box) {
  if (HullOutside(box, p0, p1, p2, p3)) {
    out.push_back(p3);
    return;
  }
  double dx = p3.x - p0.x, dy = p3.y - p0.y;
  double len = std::hypot(dx, dy);
  double d1, d2;
  if (len < 1e-9) {
    d1 = std::hypot(p1.x - p0.x, p1.y - p0.y);
    d2 = std::hypot(p2.x - p0.x, p2.y - p0.y);
  } else {
    d1 = std::fabs((p1.x - p0.x) * dy - (p1.y - p0.y) * dx) / len;
    d2 = std::fabs((p2.x - p0.x) * dy - (p2.y - p0.y) * dx) / len;
  }
  if (depth >= 16 || std::max(d1, d2) <= 0.1) {
    out.push_back(p3);
    return;
  }
  PointD a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
      c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
  PointD ab{(a.x + b.x) / 2, (a.y + b.y) / 2}, bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
  PointD m{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
  FlattenBezier(out, p0, a, ab, m, depth + 1, box);
  FlattenBezier(out, m, bc, c, p3, depth + 1, box);
}
PointD ToD(POINTFIX p) {
  return PointD{p.x / 16.0, p.y / 16.0};
}
}  // namespace

void FlattenPath(PATHOBJ* po, std::vector<std::vector<PointD>>* figures, std::vector<bool>* closed,
                 const RECTL* visible, double margin) {
  BoxD box{};
  if (visible)
    box = {visible->left - margin, visible->top - margin, visible->right + margin, visible->bottom + margin};
  figures->clear();
  closed->clear();
  PATHOBJ_vEnumStart(po);
  PATHDATA pd;
  BOOL more;
  std::vector<PointD>* cur = nullptr;
  do {
    more = PATHOBJ_bEnum(po, &pd);
    if (!pd.count) continue;
    ULONG i = 0;
    if ((pd.flags & PD_BEGINSUBPATH) || !cur) {
      figures->push_back({});
      closed->push_back(false);
      cur = &figures->back();
      cur->push_back(ToD(pd.pptfx[0]));
      i = (pd.flags & PD_BEGINSUBPATH) ? 1 : 0;
    }
    if (pd.flags & PD_BEZIERS) {
      for (; i + 2 < pd.count; i += 3)
        FlattenBezier(*cur, cur->back(), ToD(pd.pptfx[i]), ToD(pd.pptfx[i + 1]), ToD(pd.pptfx[i + 2]), 0,
                      visible ? &box : nullptr);
    } else {
      for (; i < pd.count; ++i) cur->push_back(ToD(pd.pptfx[i]));
    }
    if (pd.flags & PD_ENDSUBPATH) {
      if (pd.flags & PD_CLOSEFIGURE) closed->back() = true;
      cur = nullptr;
    }
  } while (more);
  PATHOBJ_vEnumStart(po);
}

// ---------------------------------------------------------------------------------------------
// Colour translation
// ---------------------------------------------------------------------------------------------
Xlate* NewXlate(const Palette* srcPal, ULONG srcFormat, const Palette* dstPal, ULONG dstFormat) {
  auto* x = new Xlate();
  TrackObj(x);
  static std::atomic<ULONG> uniq{1};
  x->xo.iUniq = uniq++;
  if (srcPal) x->src = *srcPal;
  if (dstPal) x->dst = *dstPal;
  x->srcFormat = srcFormat;
  x->dstFormat = dstFormat;
  x->xo.iSrcType = (USHORT)x->src.mode;
  x->xo.iDstType = (USHORT)x->dst.mode;
  if (x->src.mode == PAL_INDEXED) {
    for (ULONG c : x->src.colors) x->table.push_back(RgbToRaw(&x->dst, dstFormat, c));
    x->xo.flXlate = XO_TABLE;
    x->xo.cEntries = (ULONG)x->table.size();
    x->xo.pulXlate = x->table.data();
  } else if (x->src.mode == x->dst.mode && x->src.red == x->dst.red && x->src.green == x->dst.green &&
             x->src.blue == x->dst.blue) {
    x->xo.flXlate = XO_TRIVIAL;
  }
  if (x->dst.mode == PAL_INDEXED && x->dst.colors.size() == 2) x->xo.flXlate |= XO_TO_MONO;
  return x;
}

void DeleteXlate(Xlate* x) {
  if (!x) return;
  UntrackObj(x);
  x->magic = 0;
  delete x;
}

ULONG XlateColor(XLATEOBJ* pxlo, ULONG color) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return color;
  if ((pxlo->flXlate & XO_TABLE) && pxlo->pulXlate) return color < pxlo->cEntries ? pxlo->pulXlate[color] : 0;
  auto* x = reinterpret_cast<Xlate*>(pxlo);
  if (!LiveObj(x) || x->magic != kMagicXlate) return color;
  return RgbToRaw(&x->dst, x->dstFormat, RawToRgb(&x->src, x->srcFormat, color));
}

Xform* XformFromObj(XFORMOBJ* xo) {
  auto* x = reinterpret_cast<Xform*>(xo);
  if (!x || x->magic != kMagicXform) return nullptr;
  return x;
}

// ---------------------------------------------------------------------------------------------
// Brushes
// ---------------------------------------------------------------------------------------------
Brush* NewBrush() {
  auto* b = new Brush();
  TrackObj(b);
  return b;
}

Brush* BrushFromObj(BRUSHOBJ* bo) {
  auto* b = reinterpret_cast<Brush*>(bo);
  if (!b || !LiveObj(b) || b->magic != kMagicBrush) return nullptr;
  return b;
}

void FreeBrush(Brush* b) {
  if (!b) return;
  UntrackObj(b);
  std::free(b->rbrush);
  if (b->pattern) EngDeleteSurface(b->pattern->so.hsurf);
  DeleteXlate(b->patternXlate);
  b->magic = 0;
  delete b;
}

bool PrepareEngineBrush(BRUSHOBJ* pbo, const SURFOBJ* target) {
  if (!pbo || pbo->iSolidColor != 0xFFFFFFFF) return true;
  Brush* b = BrushFromObj(pbo);
  if (!b || !b->pattern) return false;
  if (!b->engBits.empty()) return true;
  const Palette* dst = SurfacePalette(target);
  const SURFOBJ& ps = b->pattern->so;
  b->engW = ps.sizlBitmap.cx;
  b->engH = ps.sizlBitmap.cy;
  b->engBits.resize((size_t)b->engW * b->engH);
  ULONG fg = RgbToRaw(dst, target->iBitmapFormat, b->fore),
        bg = RgbToRaw(dst, target->iBitmapFormat, b->back);
  for (LONG y = 0; y < b->engH; ++y)
    for (LONG x = 0; x < b->engW; ++x) {
      ULONG raw = GetPixelRaw(&ps, x, y);
      ULONG v;
      if (b->kind == BrushKind::Hatch)
        v = raw ? bg : fg;
      else
        v = RgbToRaw(dst, target->iBitmapFormat, RawToRgb(&b->patternXlate->src, ps.iBitmapFormat, raw));
      b->engBits[(size_t)y * b->engW + x] = v;
    }
  return true;
}

ULONG BrushValue(BRUSHOBJ* pbo, LONG x, LONG y, const POINTL* org) {
  if (!pbo) return 0;
  if (pbo->iSolidColor != 0xFFFFFFFF) return pbo->iSolidColor;
  Brush* b = BrushFromObj(pbo);
  if (!b || b->engBits.empty()) return 0;
  LONG ox = org ? org->x : 0, oy = org ? org->y : 0;
  LONG px = ((x - ox) % b->engW + b->engW) % b->engW;
  LONG py = ((y - oy) % b->engH + b->engH) % b->engH;
  return b->engBits[(size_t)py * b->engW + px];
}

// The hatch patterns of HS_HORIZONTAL .. HS_DIAGCROSS, rows of an 8x8 monochrome bitmap (0 = line).
extern const uint8_t kHatch[HS_DDI_MAX][8] = {
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},  // horizontal
    {0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF},  // vertical
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // forward diagonal
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // backward diagonal
    {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF},  // cross
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // diagonal cross
};

}  // namespace zeng

using namespace zeng;

// ---- CLIPOBJ ----
ZPLAT_API ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection,
                                            ULONG cLimit) {
  Clip* c = ClipFromObj(pco);
  if (!c || iType != CT_RECTANGLES) return 0xFFFFFFFF;
  c->enumRects = c->region.Rects();
  std::vector<RECTL>& v = c->enumRects;
  // The region's rectangles are stored top to bottom, left to right (CD_RIGHTDOWN).
  auto byBand = [&](bool up, bool left) {
    std::stable_sort(v.begin(), v.end(), [&](const RECTL& a, const RECTL& b) {
      if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
      return left ? a.left > b.left : a.left < b.left;
    });
  };
  switch (iDirection) {
    case CD_LEFTDOWN:
      byBand(false, true);
      break;
    case CD_RIGHTUP:
      byBand(true, false);
      break;
    case CD_LEFTUP:
      byBand(true, true);
      break;
    default:
      break;
  }
  c->enumPos = 0;
  return (cLimit == 0 || v.size() <= cLimit) ? (ULONG)v.size() : 0xFFFFFFFF;
}

ZPLAT_API BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  Clip* c = ClipFromObj(pco);
  auto* er = reinterpret_cast<ENUMRECTS*>(pul);
  if (!c || !pul || cj < sizeof(ULONG)) return FALSE;
  ULONG room = (cj - sizeof(ULONG)) / sizeof(RECTL);
  ULONG n = 0;
  while (n < room && c->enumPos < c->enumRects.size()) er->arcl[n++] = c->enumRects[c->enumPos++];
  er->c = n;
  return c->enumPos < c->enumRects.size();
}

ZPLAT_API PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  Clip* c = ClipFromObj(pco);
  if (!c) return nullptr;
  Path* p = NewPath();
  for (const RECTL& r : c->region.Rects()) {
    p->MoveTo({LTOFX(r.left), LTOFX(r.top)});
    p->LineTo({LTOFX(r.right), LTOFX(r.top)});
    p->LineTo({LTOFX(r.right), LTOFX(r.bottom)});
    p->LineTo({LTOFX(r.left), LTOFX(r.bottom)});
    p->Close();
  }
  return &p->po;
}

// ---- PATHOBJ ----
ZPLAT_API void APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (Path* p = PathFromObj(ppo)) p->enumPos = 0;
}

ZPLAT_API BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  Path* p = PathFromObj(ppo);
  if (!ppd) return FALSE;
  if (!p || p->enumPos >= p->records.size()) {
    ppd->flags = 0;
    ppd->count = 0;
    ppd->pptfx = nullptr;
    return FALSE;
  }
  const PathRecord& r = p->records[p->enumPos++];
  ppd->flags = r.flags;
  ppd->count = r.count;
  ppd->pptfx = p->pts.data() + r.first;
  return p->enumPos < p->records.size();
}

ZPLAT_API void APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  Path* p = PathFromObj(ppo);
  if (!prectfx) return;
  *prectfx = RECTFX{0, 0, 0, 0};
  if (!p || p->pts.empty()) return;
  RECTFX r{p->pts[0].x, p->pts[0].y, p->pts[0].x, p->pts[0].y};
  for (const POINTFIX& q : p->pts) {
    r.xLeft = std::min(r.xLeft, q.x);
    r.yTop = std::min(r.yTop, q.y);
    r.xRight = std::max(r.xRight, q.x);
    r.yBottom = std::max(r.yBottom, q.y);
  }
  *prectfx = r;
}

ZPLAT_API void APIENTRY EngDeletePath(PATHOBJ* ppo) {
  Path* p = PathFromObj(ppo);
  if (!p) return;
  UntrackObj(p);
  p->magic = 0;
  delete p;
}

// ---- BRUSHOBJ ----
ZPLAT_API PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  Brush* b = BrushFromObj(pbo);
  if (!b || cj == 0) return nullptr;
  void* mem = std::calloc(1, cj);
  if (!mem) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::free(b->rbrush);  // a second realisation replaces the first
  b->rbrush = mem;
  return mem;
}

ZPLAT_API PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  Brush* b = BrushFromObj(pbo);
  if (!pbo) return nullptr;
  if (pbo->pvRbrush) return pbo->pvRbrush;
  if (!b || b->realizeTried || !b->device || !b->target) return nullptr;
  b->realizeTried = true;
  auto realize = HookOf<PFN_DrvRealizeBrush>(b->device, INDEX_DrvRealizeBrush);
  if (!realize) return nullptr;
  SURFOBJ* pattern = b->pattern ? &b->pattern->so : nullptr;
  XLATEOBJ* xlo = b->patternXlate ? &b->patternXlate->xo : nullptr;
  ULONG iHatch = b->kind == BrushKind::Hatch ? b->hatch : HS_DDI_MAX;
  if (!realize(pbo, b->target, pattern, nullptr, xlo, iHatch) || !b->rbrush) {
    std::free(b->rbrush);
    b->rbrush = nullptr;
    return nullptr;
  }
  pbo->pvRbrush = b->rbrush;
  return pbo->pvRbrush;
}

ZPLAT_API ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  if (!pbo) return 0xFFFFFFFF;
  if (pbo->iSolidColor != 0xFFFFFFFF) return pbo->iSolidColor;
  Brush* b = BrushFromObj(pbo);
  return b && b->kind == BrushKind::Solid ? b->fore : 0xFFFFFFFF;
}

// ---- XLATEOBJ ----
ZPLAT_API ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  return XlateColor(pxlo, iColor);
}

ZPLAT_API ULONG APIENTRY XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  auto* x = reinterpret_cast<Xlate*>(pxlo);
  if (!x || !LiveObj(x) || x->magic != kMagicXlate) return 0;
  const Palette* p = nullptr;
  if (iPal == XO_SRCPALETTE)
    p = &x->src;
  else if (iPal == XO_DESTPALETTE || iPal == XO_DESTDCPALETTE)
    p = &x->dst;
  if (iPal == XO_SRCBITFIELDS || iPal == XO_DESTBITFIELDS) {
    const Palette* q = iPal == XO_SRCBITFIELDS ? &x->src : &x->dst;
    if (!(q->mode & PAL_BITFIELDS)) return 0;
    if (pPal && cPal >= 3) {
      pPal[0] = q->red;
      pPal[1] = q->green;
      pPal[2] = q->blue;
    }
    return 3;
  }
  if (!p || p->mode != PAL_INDEXED) return 0;
  if (!pPal) return (ULONG)p->colors.size();
  ULONG n = std::min<ULONG>(cPal, (ULONG)p->colors.size());
  for (ULONG i = 0; i < n; ++i) pPal[i] = p->colors[i];
  return n;
}

// ---- XFORMOBJ ----
ZPLAT_API ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  Xform* x = XformFromObj(pxo);
  if (!x) return DDI_ERROR;
  if (pxform) {
    pxform->eM11 = (FLOATL)x->m11;
    pxform->eM12 = (FLOATL)x->m12;
    pxform->eM21 = (FLOATL)x->m21;
    pxform->eM22 = (FLOATL)x->m22;
    pxform->eDx = (FLOATL)x->dx;
    pxform->eDy = (FLOATL)x->dy;
  }
  if (x->m12 != 0 || x->m21 != 0) return GX_GENERAL;
  if (x->m11 != 1 || x->m22 != 1) return GX_SCALE;
  if (x->dx != 0 || x->dy != 0) return GX_OFFSET;
  return GX_IDENTITY;
}

ZPLAT_API BOOL APIENTRY XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                             PVOID pvOut) {
  Xform* x = XformFromObj(pxo);
  if (!x || !pvIn || !pvOut) return FALSE;
  auto* in = static_cast<const POINTL*>(pvIn);
  auto* out = static_cast<POINTL*>(pvOut);
  double det = x->m11 * x->m22 - x->m12 * x->m21;
  for (ULONG i = 0; i < cPoints; ++i) {
    double px = in[i].x, py = in[i].y, rx, ry;
    switch (iMode) {
      case XF_LTOL:
      case XF_LTOFX:
        rx = px * x->m11 + py * x->m21 + x->dx;
        ry = px * x->m12 + py * x->m22 + x->dy;
        if (iMode == XF_LTOFX) {
          rx *= 16;
          ry *= 16;
        }
        break;
      case XF_INV_LTOL:
      case XF_INV_FXTOL: {
        if (det == 0) return FALSE;
        if (iMode == XF_INV_FXTOL) {
          px /= 16;
          py /= 16;
        }
        px -= x->dx;
        py -= x->dy;
        rx = (px * x->m22 - py * x->m21) / det;
        ry = (py * x->m11 - px * x->m12) / det;
        break;
      }
      default:
        return FALSE;
    }
    out[i].x = (LONG)std::lround(rx);
    out[i].y = (LONG)std::lround(ry);
  }
  return TRUE;
}
