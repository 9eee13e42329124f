// The drawing of a printer DC on the driver host (printdraw.h).
#include "printdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zplat::engine {

namespace {

MIX MixOf(INT rop2) {
  ULONG r = (rop2 >= R2_BLACK && rop2 <= R2_WHITE) ? (ULONG)rop2 : (ULONG)R2_COPYPEN;
  return (MIX)(r | (r << 8));
}

FIX ToFix(double v) {
  return (FIX)std::lround(v * 16);
}

std::vector<std::vector<POINTFIX>> FixFigures(const ZPLAT_PRINTER_FIGURE* figures, UINT count,
                                              std::vector<bool>* closed) {
  std::vector<std::vector<POINTFIX>> out;
  for (UINT i = 0; i < count; ++i) {
    std::vector<POINTFIX> f;
    for (UINT k = 0; k < figures[i].count; ++k)
      f.push_back({ToFix(figures[i].points[k].x), ToFix(figures[i].points[k].y)});
    out.push_back(std::move(f));
    if (closed) closed->push_back(figures[i].closed != FALSE);
  }
  return out;
}

std::vector<RECTL> ClipRects(const ZPLAT_PRINTER_CLIP* clip) {
  std::vector<RECTL> out;
  if (!clip || !clip->rects) return out;
  for (UINT i = 0; i < clip->count; ++i)
    out.push_back({clip->rects[i].left, clip->rects[i].top, clip->rects[i].right, clip->rects[i].bottom});
  if (out.empty()) out.push_back({0, 0, 0, 0});  // a clip that leaves nothing
  return out;
}

zeng::Path* BuildPath(const std::vector<std::vector<POINTFIX>>& figs, const std::vector<bool>& closed,
                      LONG bx, LONG by) {
  zeng::Path* p = zeng::NewPath();
  for (size_t i = 0; i < figs.size(); ++i) {
    const std::vector<POINTFIX>& f = figs[i];
    if (f.empty()) continue;
    p->MoveTo({f[0].x - LTOFX(bx), f[0].y - LTOFX(by)});
    for (size_t k = 1; k < f.size(); ++k) p->LineTo({f[k].x - LTOFX(bx), f[k].y - LTOFX(by)});
    if (closed[i]) p->Close();
  }
  p->Finish();
  return p;
}

RECTL PathBounds(zeng::Path* p, LONG grow) {
  RECTFX r;
  PATHOBJ_vGetBounds(&p->po, &r);
  return {FXTOLFLOOR(r.xLeft) - grow, FXTOLFLOOR(r.yTop) - grow, FXTOLCEILING(r.xRight) + 1 + grow,
          FXTOLCEILING(r.yBottom) + 1 + grow};
}

}  // namespace

PrinterDrawing::PrinterDrawing(DriverHost& host) : host_(host) {
  table_.context = this;
  table_.fill = &FillThunk;
  table_.stroke = &StrokeThunk;
  table_.text = &TextThunk;
}

PrinterDrawing::~PrinterDrawing() {
  Release();
}

void PrinterDrawing::Release() {
  if (!font_) return;
  host_.FontDestroyed(zeng::FontObject(font_));
  zeng::DeleteFont(font_);
  font_ = nullptr;
  fontKey_.clear();
}

bool PrinterDrawing::Run(Command c) {
  if (!host_.surface()) return false;
  if (host_.banding()) {
    kept_.push_back(std::move(c));  // drawn in each band
    return true;
  }
  return c(0, 0);
}

void PrinterDrawing::DrawKept(POINTL bandOrigin) {
  for (const Command& c : kept_) c(bandOrigin.x, bandOrigin.y);
}

// The clip object GDI gives a drawing with these bounds: trivial when the drawing lies wholly on
// the surface and the DC has no clip region, else the region cut to the surface.
zeng::Clip* PrinterDrawing::MakeClip(RECTL b, const std::vector<RECTL>& clip, LONG bx, LONG by) {
  RECTL surf = zeng::SurfaceRect(host_.surface());
  const RECTL drawn = b;
  b = {std::max(b.left, surf.left), std::max(b.top, surf.top), std::min(b.right, surf.right),
       std::min(b.bottom, surf.bottom)};
  if (b.left >= b.right || b.top >= b.bottom) b = {0, 0, 0, 0};
  const bool onSurface = std::memcmp(&b, &drawn, sizeof(RECTL)) == 0;
  if (clip.empty()) {
    if (onSurface) return zeng::NewClip(nullptr, b);
    zeng::Region surface(surf);
    return zeng::NewClip(&surface, b);
  }
  std::vector<RECTL> moved;
  for (RECTL r : clip) moved.push_back({r.left - bx, r.top - by, r.right - bx, r.bottom - by});
  zeng::Region r = zeng::Region::FromRects(moved).Intersect(surf);
  zeng::Region inside = zeng::Region(b).Intersect(r);
  if (inside.Empty()) b = {0, 0, 0, 0};
  if (onSurface && inside.RectCount() == 1 && std::memcmp(&b, &inside.Rects()[0], sizeof(RECTL)) == 0)
    return zeng::NewClip(nullptr, b);
  return zeng::NewClip(&r, b);
}

zeng::Brush* PrinterDrawing::SolidBrush(COLORREF c) {
  SURFOBJ* so = host_.surface();
  zeng::Brush* b = zeng::NewBrush();
  b->device = zeng::DeviceFromHandle(host_.hdev());
  b->target = so;
  b->kind = zeng::BrushKind::Solid;
  b->fore = c;
  b->bo.iSolidColor = zeng::RgbToRaw(zeng::SurfacePalette(so), so->iBitmapFormat, c);
  return b;
}

bool PrinterDrawing::Fill(const std::vector<std::vector<POINTFIX>>& figs, const ZPLAT_PRINTER_BRUSH& brush,
                          INT fillMode, INT rop2, const std::vector<RECTL>& clip, LONG bx, LONG by) {
  SURFOBJ* so = host_.surface();
  if (!so) return false;
  zeng::Brush* b = SolidBrush(brush.color);
  if (brush.style == BS_HATCHED && brush.hatch >= 0 && brush.hatch < HS_DDI_MAX) {
    b->bo.iSolidColor = 0xFFFFFFFF;
    b->kind = zeng::BrushKind::Hatch;
    b->hatch = (ULONG)brush.hatch;
    b->back = brush.background;
    b->pattern = zeng::NewBitmap(8, 8, BMF_1BPP, true);
    for (int y = 0; y < 8; ++y)
      static_cast<uint8_t*>(b->pattern->so.pvScan0)[y * 4] = zeng::kHatch[b->hatch][y];
    zeng::Palette mono;
    mono.mode = PAL_INDEXED;
    mono.colors = {b->fore, b->back};
    b->patternXlate = zeng::NewXlate(&mono, BMF_1BPP, zeng::SurfacePalette(so), so->iBitmapFormat);
  }
  // A transparent hatch leaves its gaps: the background half of the mix keeps the page.
  MIX mix = MixOf(rop2);
  if (brush.style == BS_HATCHED && !brush.opaque) mix = (mix & 0xFF) | (R2_NOP << 8);
  zeng::Path* p = BuildPath(figs, std::vector<bool>(figs.size(), true), bx, by);
  zeng::Clip* c = MakeClip(PathBounds(p, 0), clip, bx, by);
  POINTL org{-bx, -by};
  BOOL ok = host_.FillPath(&p->po, &c->co, &b->bo, &org, mix,
                           fillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE);
  zeng::DeleteClip(c);
  EngDeletePath(&p->po);
  zeng::FreeBrush(b);
  return ok != FALSE;
}

bool PrinterDrawing::Stroke(const std::vector<std::vector<POINTFIX>>& figs, const std::vector<bool>& closed,
                            const ZPLAT_PRINTER_PEN& pen, INT rop2, const std::vector<RECTL>& clip, LONG bx,
                            LONG by) {
  SURFOBJ* so = host_.surface();
  if (!so) return false;
  LINEATTRS la{};
  std::vector<FLOAT_LONG> style;
  std::vector<int> dashes;
  switch (pen.style) {
    case PS_DASH:
      dashes = {3, 2};
      break;
    case PS_DOT:
      dashes = {1, 2};
      break;
    case PS_DASHDOT:
      dashes = {3, 2, 1, 2};
      break;
    case PS_DASHDOTDOT:
      dashes = {3, 2, 1, 2, 1, 2};
      break;
    default:
      break;
  }
  const bool wide = pen.width > 1.5 || (pen.geometric && pen.width > 1);
  if (wide) {
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = (FLOATL)pen.width;
    la.iJoin = pen.join == PS_JOIN_BEVEL ? JOIN_BEVEL : pen.join == PS_JOIN_MITER ? JOIN_MITER : JOIN_ROUND;
    la.iEndCap = pen.endCap == PS_ENDCAP_SQUARE ? ENDCAP_SQUARE
                 : pen.endCap == PS_ENDCAP_FLAT ? ENDCAP_BUTT
                                                : ENDCAP_ROUND;
    la.eMiterLimit = 10.0f;
    for (int d : dashes) style.push_back(FLOAT_LONG{(FLOATL)(d * pen.width)});
  } else {
    la.elWidth.l = 1;
    for (int d : dashes) {
      FLOAT_LONG fl;
      fl.l = d * 8;
      style.push_back(fl);
    }
  }
  if (!style.empty()) {
    la.fl |= LA_STYLED;
    la.cstyle = (ULONG)style.size();
    la.pstyle = style.data();
  }
  zeng::Brush* b = SolidBrush(pen.color);
  zeng::Path* p = BuildPath(figs, closed, bx, by);
  zeng::Clip* c = MakeClip(PathBounds(p, (LONG)std::ceil(wide ? pen.width : 1)), clip, bx, by);
  zeng::Xform xo;
  POINTL org{-bx, -by};
  BOOL ok = host_.StrokePath(&p->po, &c->co, &xo.xo, &b->bo, &org, &la, MixOf(rop2));
  zeng::DeleteClip(c);
  EngDeletePath(&p->po);
  zeng::FreeBrush(b);
  return ok != FALSE;
}

bool PrinterDrawing::Text(const std::u16string& text, bool glyphIndex, const std::u16string& face, LONG em,
                          LONG angle, bool bold, bool italic, LONG x, LONG y, COLORREF color, bool opaque,
                          COLORREF background, const std::vector<RECTL>& clip, LONG bx, LONG by) {
  SURFOBJ* so = host_.surface();
  if (!so) return false;
  std::u16string key =
      face + u'|' + std::u16string(1, (char16_t)(em & 0xFFFF)) + std::u16string(1, (char16_t)(em >> 16)) +
      std::u16string(1, (char16_t)(angle & 0xFFFF)) + (bold ? u"B" : u"-") + (italic ? u"I" : u"-");
  if (!font_ || key != fontKey_) {
    Release();
    LONG dpi = (LONG)std::max<ULONG>(host_.gdiInfo().ulLogPixelsY, 72);
    std::string err;
    font_ = zeng::NewFont(face, em, angle, bold, italic, dpi, &err);
    if (!font_) return false;
    fontKey_ = key;
    host_.FontCreated(zeng::FontObject(font_));
  }
  zeng::TextRun* run = zeng::NewTextRun(font_, text, x - bx, y - by, glyphIndex);
  if (!run) return false;
  STROBJ* str = zeng::TextRunObject(run);
  zeng::Clip* c = MakeClip(str->rclBkGround, clip, bx, by);
  zeng::Brush* fore = SolidBrush(color);
  zeng::Brush* back = SolidBrush(background);
  RECTL box = str->rclBkGround;
  POINTL org{-bx, -by};
  BOOL ok = host_.TextOut(str, zeng::FontObject(font_), &c->co, nullptr, opaque ? &box : nullptr, &fore->bo,
                          &back->bo, &org, R2_COPYPEN | (R2_COPYPEN << 8));
  zeng::FreeBrush(fore);
  zeng::FreeBrush(back);
  zeng::DeleteClip(c);
  zeng::DeleteTextRun(run);
  return ok != FALSE;
}

BOOL PrinterDrawing::FillThunk(void* context, const ZPLAT_PRINTER_FIGURE* figures, UINT count,
                               const ZPLAT_PRINTER_BRUSH* brush, INT fillMode, INT rop2,
                               const ZPLAT_PRINTER_CLIP* clip) {
  auto* self = static_cast<PrinterDrawing*>(context);
  if (!figures || !count || !brush) return FALSE;
  auto figs = FixFigures(figures, count, nullptr);
  ZPLAT_PRINTER_BRUSH b = *brush;
  std::vector<RECTL> rects = ClipRects(clip);
  return self->Run([self, figs, b, fillMode, rop2, rects](LONG bx, LONG by) {
    return self->Fill(figs, b, fillMode, rop2, rects, bx, by);
  });
}

BOOL PrinterDrawing::StrokeThunk(void* context, const ZPLAT_PRINTER_FIGURE* figures, UINT count,
                                 const ZPLAT_PRINTER_PEN* pen, INT rop2, const ZPLAT_PRINTER_CLIP* clip) {
  auto* self = static_cast<PrinterDrawing*>(context);
  if (!figures || !count || !pen) return FALSE;
  std::vector<bool> closed;
  auto figs = FixFigures(figures, count, &closed);
  ZPLAT_PRINTER_PEN p = *pen;
  std::vector<RECTL> rects = ClipRects(clip);
  return self->Run([self, figs, closed, p, rop2, rects](LONG bx, LONG by) {
    return self->Stroke(figs, closed, p, rop2, rects, bx, by);
  });
}

BOOL PrinterDrawing::TextThunk(void* context, const ZPLAT_PRINTER_TEXT* t, const ZPLAT_PRINTER_CLIP* clip) {
  auto* self = static_cast<PrinterDrawing*>(context);
  if (!t || !t->text || !t->face) return FALSE;
  std::u16string text(t->text, t->count), face(t->face);
  ZPLAT_PRINTER_TEXT copy = *t;
  std::vector<RECTL> rects = ClipRects(clip);
  return self->Run([self, text, face, copy, rects](LONG bx, LONG by) {
    return self->Text(text, copy.glyphIndex != FALSE, face, copy.emPixels, copy.angle, copy.bold != FALSE,
                      copy.italic != FALSE, copy.x, copy.y, copy.color, copy.opaque != FALSE, copy.background,
                      rects, bx, by);
  });
}

}  // namespace zplat::engine
