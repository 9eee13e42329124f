// Drawing on a printer DC of the print host: the shapes, paths and text the GDI functions would
// rasterise are handed to the host's drawing handler instead, with the DC's pen, brush, font,
// background mode, mix and clip resolved, so that they reach the printer driver through the
// graphics engine.
#include <zplat/gdi_printer.h>

#include <cmath>

#include "gdi_internal.h"

namespace zgdi {

bool IsDcPen(HGDIOBJ h);

namespace {

// Gives null unless the DC is of printer type and its printer carries a drawing table; the Printer
// functions below turn that null into a false return.
const ZPLAT_PRINTER_DRAWING* Drawing(DC* dc) {
  return dc && dc->type == DC::kPrinter && dc->printer ? dc->printer->drawing : nullptr;
}

// The entries in figures point into the buffers held by points, so the object must outlive the
// handler call, and a copy would still point into the original's buffers.
struct Figures {
  std::vector<std::vector<ZPLAT_PRINTER_POINT>> points;
  std::vector<ZPLAT_PRINTER_FIGURE> figures;
  Figures(const std::vector<std::vector<PointD>>& in, const std::vector<bool>& closed) {
    for (const auto& f : in) {
      std::vector<ZPLAT_PRINTER_POINT> pts;
      for (const PointD& p : f) pts.push_back({p.x, p.y});
      points.push_back(std::move(pts));
    }
    // Empty figures are skipped here but keep their slot in points, so that index i still matches
    // closed[i]; closed needs an entry for each non-empty figure.
    for (size_t i = 0; i < points.size(); ++i)
      if (!points[i].empty())
        figures.push_back({points[i].data(), (UINT)points[i].size(), closed[i] ? TRUE : FALSE});
  }
};

// The result borrows the DC's own clip storage, so the clip must not change before the handler
// returns.
ZPLAT_PRINTER_CLIP ClipOf(DC* dc) {
  if (!dc->st.hasClip) return {nullptr, 0};
  return {dc->st.clip.data(), (UINT)dc->st.clip.size()};
}

// Scales by the square root of the transform's area factor, giving one width even when the axes
// scale differently: factors 2 and 8 give 4, so width 3 becomes 12. The absolute value keeps
// mirrored mappings from yielding a negative root.
double PenWidth(DC* dc, LONG logical) {
  XformD m = LogicalToDevice(dc);
  return logical * std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
}

}  // namespace

bool DrawsToPrinter(DC* dc) {
  return Drawing(dc) != nullptr;
}

// True means the shape has been dealt with, even if nothing was drawn; false means only that this
// DC has no drawing table. The handler's own result is not looked at.
bool PrinterFill(DC* dc, const std::vector<std::vector<PointD>>& polys) {
  const ZPLAT_PRINTER_DRAWING* d = Drawing(dc);
  if (!d) return false;
  Brush* brush = FindAs<Brush>(dc->st.brush, kBrush);
  if (!brush || brush->style == BS_NULL || !d->fill) return true;
  ZPLAT_PRINTER_BRUSH b{};
  b.color = ResolveColor(dc, brush->dcBrush ? dc->st.dcBrushColor : brush->color);
  b.background = ResolveColor(dc, dc->st.bkColor);
  b.opaque = dc->st.bkMode == OPAQUE;
  if (brush->style == BS_HATCHED) {
    b.style = BS_HATCHED;
    b.hatch = brush->hatch;
  } else if (brush->style == BS_SOLID) {
    b.style = BS_SOLID;
  } else {
    // Pattern brushes have no form the print host hands over: nothing is drawn.
    SetLastError(ERROR_NOT_SUPPORTED);
    return true;
  }
  Figures f(polys, std::vector<bool>(polys.size(), true));
  ZPLAT_PRINTER_CLIP clip = ClipOf(dc);
  if (!f.figures.empty())
    d->fill(d->context, f.figures.data(), (UINT)f.figures.size(), &b, dc->st.polyFillMode, dc->st.rop2,
            &clip);
  return true;
}

// Passes the colour on unresolved and ignores the DC's brush, fill mode and mix; only the clip
// still comes from the DC.
bool PrinterFillColor(DC* dc, const std::vector<std::vector<PointD>>& polys, COLORREF color) {
  const ZPLAT_PRINTER_DRAWING* d = Drawing(dc);
  if (!d) return false;
  if (!d->fill) return true;
  ZPLAT_PRINTER_BRUSH b{};
  b.style = BS_SOLID;
  b.color = color;
  Figures f(polys, std::vector<bool>(polys.size(), true));
  ZPLAT_PRINTER_CLIP clip = ClipOf(dc);
  if (!f.figures.empty())
    d->fill(d->context, f.figures.data(), (UINT)f.figures.size(), &b, ALTERNATE, R2_COPYPEN, &clip);
  return true;
}

bool PrinterStroke(DC* dc, const std::vector<std::vector<PointD>>& lines, const std::vector<bool>& closed) {
  const ZPLAT_PRINTER_DRAWING* d = Drawing(dc);
  if (!d) return false;
  Pen* pen = static_cast<Pen*>(Find(dc->st.pen));
  if (!pen || pen->style == PS_NULL || !d->stroke) return true;
  ZPLAT_PRINTER_PEN p{};
  p.color = ResolveColor(dc, IsDcPen(dc->st.pen) ? dc->st.dcPenColor : pen->color);
  p.geometric = pen->ext && pen->geometric;
  // Extended pens that are not geometric are one unit wide whatever the transform; others are
  // scaled, so a logical width of 0 stays 0.
  p.width = (pen->ext && !pen->geometric) ? 1 : PenWidth(dc, pen->width);
  p.style = pen->style == PS_INSIDEFRAME ? PS_SOLID : pen->style;
  p.endCap = pen->ext ? pen->endCap : PS_ENDCAP_ROUND;
  p.join = pen->ext ? pen->join : PS_JOIN_ROUND;
  Figures f(lines, closed);
  ZPLAT_PRINTER_CLIP clip = ClipOf(dc);
  if (!f.figures.empty())
    d->stroke(d->context, f.figures.data(), (UINT)f.figures.size(), &p, dc->st.rop2, &clip);
  return true;
}

// Unlike the fill and stroke functions, this one returns the handler's result, so false can also
// mean that the handler failed.
bool PrinterText(DC* dc, RealFont& rf, PointD pen, const WCHAR* str, UINT count, bool glyphIndex,
                 bool opaque) {
  const ZPLAT_PRINTER_DRAWING* d = Drawing(dc);
  if (!d) return false;
  if (!d->text || count == 0) return true;
  // This local string must live until the handler returns, since t.face points into it.
  std::u16string face = rf.usedFace.empty() ? std::u16string(rf.lf.lfFaceName) : rf.usedFace;
  ZPLAT_PRINTER_TEXT t{};
  t.text = str;
  t.count = count;
  t.glyphIndex = glyphIndex;
  t.face = face.c_str();
  t.emPixels = (LONG)std::lround(rf.ppem);
  t.angle = rf.lf.lfEscapement;
  // Weight is reduced to a flag: 600 counts as bold, 500 does not.
  t.bold = rf.lf.lfWeight >= FW_SEMIBOLD;
  t.italic = rf.lf.lfItalic != 0;
  t.x = (LONG)std::lround(pen.x);
  t.y = (LONG)std::lround(pen.y);
  t.color = ResolveColor(dc, dc->st.textColor);
  t.opaque = opaque;
  t.background = ResolveColor(dc, dc->st.bkColor);
  ZPLAT_PRINTER_CLIP clip = ClipOf(dc);
  return d->text(d->context, &t, &clip) != FALSE;
}

}  // namespace zgdi
