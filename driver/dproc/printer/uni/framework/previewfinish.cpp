// The finishing marks of the page preview: the binding edge (or a booklet's fold line), the punch
// holes, the staples and the duplex mark beside the paper. Each is a strip of ZEDQ_IMG that already
// holds its marks along a whole edge; the code chooses the strip and the edge it lies on.
#include "framework/preview.h"
#include "modeldata/capability.h"
#include "settings/papergeometry.h"

namespace {

// The values 3 and 4 of nDuplex both count as a booklet, and all four mark functions branch on
// this test.
BOOL IsBooklet(const OEMDEV* p) {
  return p->nDuplex == 3 || p->nDuplex == 4;
}
// Without a capability table the answer is FALSE, and the callers then choose by binding edge
// instead of by nBookletOrder.
BOOL ModelBookletPrint() {
  return g_pCmnDevCap && g_pCmnDevCap->BookletPrint;
}
// Tells which values of nBinding the binding mark expects: 0 to 7, 10 and 11 when true; when false
// the edge comes from Edge() and the place from PlaceByBinding.
BOOL ModelBindingEdge() {
  return g_pCmnDevCap && g_pCmnDevCap->BindingEdge;
}
// The resolved edge, which may differ from the raw nBinding. It selects the strip, while
// PlaceByBinding works from the raw value.
LONG Edge(const OEMDEV* p) {
  return GetBindingEdge(g_pCmnDevCap, p->nOrientation, p);
}

// kNone makes DrawStrip return without drawing. kDcOrigin has no case in PlaceOn and ends in its
// default, the point 0,0 of the DC, wherever the paper lies.
enum Place { kNone, kLeft, kRight, kBottom, kTop, kDcOrigin, kCentre };

// The paper rectangle shrunk by one pixel on every side.
RECT Shrunk(const RECT* p) {
  return {p->left + 1, p->top + 1, p->right - 1, p->bottom - 1};
}

// The top-left corner of a strip w x h placed on the rectangle.
POINT PlaceOn(const RECT& r, Place place, LONG w, LONG h) {
  // Side strips start at the top corner and bottom strips at the left one, with no centring,
  // because a strip spans its whole edge. For kCentre, a rectangle from 10 to 110 and a strip 20
  // wide give 10 + 50 - 10 = 50.
  switch (place) {
    case kLeft:
      return {r.left, r.top};
    case kRight:
      return {r.right - w, r.top};
    case kBottom:
      return {r.left, r.bottom - h};
    case kCentre:
      return {r.left + (r.right - r.left) / 2 - w / 2, r.top + (r.bottom - r.top) / 2 - h / 2};
    default:
      return {0, 0};
  }
}

// Draws the masked strip image/image + 1 at its place, moved by (dx, dy).
void DrawStrip(HDC hdc, const RECT& r, WORD wImage, Place place, LONG dx = 0, LONG dy = 0) {
  // Image 0 means that there is nothing to show. The staple code relies on this for combinations
  // of edge and mode that have no strip.
  if (!wImage || place == kNone) return;
  PreviewBitmap image, mask;
  if (!LoadPreviewPair(wImage, static_cast<WORD>(wImage + 1), &image, &mask)) return;
  POINT at = PlaceOn(r, place, image.cx, image.cy);
  DrawPreviewPair(hdc, &image, &mask, at.x + dx, at.y + dy);
}

// Where the strips of the models without a binding-edge switch go: by nBinding.
Place PlaceByBinding(const OEMDEV* p) {
  // Only 14 to 17 name a side here; any other value, 10 and 11 included, goes to the DC origin.
  if (p->nBinding == 16) return kRight;
  if (p->nBinding == 14 || p->nBinding == 15 || p->nBinding == 17) return kLeft;
  return kDcOrigin;
}

}  // namespace

// A booklet gets a fold line in the middle and returns early; other jobs get a strip along one
// edge. bMusenToji suppresses both.
void DrawBindingEdgeMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape) {
  if (pOemDev->bMusenToji) return;
  const RECT r = Shrunk(pPaper);
  if (IsBooklet(pOemDev)) {
    // The fold line is one bitmap drawn with SRCAND.
    const WORD id = bLandscape ? (pOemDev->bBinding ? 11023 : 11063) : (pOemDev->bBinding ? 11022 : 11062);
    LONG dx, dy;
    BOOL second;
    // The flag picks the direction in which the line is moved off the centre. In portrait with
    // nBookletOrder 4 the shift is -2, 4; with another order it is -2, -4. Models without booklet
    // printing move it the second way only in landscape with nBinding 16.
    if (ModelBookletPrint())
      second = bLandscape ? pOemDev->nBookletOrder == 2 : pOemDev->nBookletOrder == 4;
    else
      second = bLandscape && pOemDev->nBinding == 16;
    if (bLandscape)
      dx = second ? 4 : -4, dy = -2;
    else
      dx = -2, dy = second ? 4 : -4;
    PreviewBitmap bm;
    if (!LoadPreviewBitmap(id, &bm)) return;
    POINT at = PlaceOn(r, kCentre, bm.cx, bm.cy);
    // SRCAND leaves the picture unchanged under white pixels and darkens it under the others, so
    // this bitmap needs no mask.
    BlitPreviewBitmap(hdc, &bm, at.x + dx, at.y + dy, SRCAND);
    FreePreviewBitmap(&bm);
    return;
  }
  WORD family = 0;
  Place place = kNone;
  if (ModelBindingEdge()) {
    // Values 0 to 7 come in pairs that share a strip family and differ in the edge it lies on. For
    // 10 and 11 the orientation chooses the family and the place stays left.
    switch (pOemDev->nBinding) {
      case 0:
        family = 437, place = kLeft;
        break;
      case 1:
        family = 437, place = kRight;
        break;
      case 2:
        family = 433, place = kLeft;
        break;
      case 3:
        family = 433, place = kBottom;
        break;
      case 4:
        family = 445, place = kLeft;
        break;
      case 5:
        family = 445, place = kRight;
        break;
      case 6:
        family = 441, place = kLeft;
        break;
      case 7:
        family = 441, place = kBottom;
        break;
      case 10:
        family = bLandscape ? 433 : 437, place = kLeft;
        break;
      case 11:
        family = bLandscape ? 445 : 441, place = kLeft;
        break;
      default:
        return;
    }
  } else {
    const LONG edge = Edge(pOemDev);
    if (edge == 14 || edge == 15 || edge == 16)
      family = bLandscape ? 445 : 437;
    else if (edge == 17)
      family = bLandscape ? 433 : 441;
    else
      return;
    // The family came from the resolved edge, but the place comes from the raw nBinding: with 14
    // the strip lies left whichever edge was resolved.
    place = PlaceByBinding(pOemDev);
  }
  // Each family holds two image and mask pairs. Family 437 uses 437 with mask 438, or 439 with
  // mask 440 when bBinding is set.
  DrawStrip(hdc, r, static_cast<WORD>(family + (pOemDev->bBinding ? 2 : 0)), place);
}

void DrawPunchMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape) {
  // Models with the binding-edge switch get no punch mark at all, so the edges below need not
  // cover their values 0 to 7.
  if (IsBooklet(pOemDev) || pOemDev->bMusenToji || !pOemDev->bPunch || ModelBindingEdge()) return;
  // Punch kinds of the three hole counts: valid on a side edge, valid on the top edge.
  auto groupSide = [](LONG kind) -> int {
    switch (kind) {
      case 1:
      case 4:
      case 5:
        return 0;
      case 2:
      case 7:
      case 8:
        return 1;
      case 3:
      case 10:
      case 11:
        return 2;
      default:
        return -1;
    }
  };
  auto groupTop = [](LONG kind) -> int {
    switch (kind) {
      case 1:
      case 6:
        return 0;
      case 2:
      case 9:
        return 1;
      case 3:
      case 12:
        return 2;
      default:
        return -1;
    }
  };
  const LONG kind = pOemDev->nPunchNum;
  WORD base;
  int group;
  // Edges 10 and 11 change between the side and top groups with the orientation, whereas 14 to 16
  // use the side group and 17 the top group in both.
  switch (Edge(pOemDev)) {
    case 10:
      base = bLandscape ? 10008 : 10010;
      group = bLandscape ? groupTop(kind) : groupSide(kind);
      break;
    case 11:
      base = bLandscape ? 10020 : 10022;
      group = bLandscape ? groupTop(kind) : groupSide(kind);
      break;
    case 14:
    case 15:
    case 16:
      base = bLandscape ? 10022 : 10010;
      group = groupSide(kind);
      break;
    case 17:
      base = bLandscape ? 10008 : 10020;
      group = groupTop(kind);
      break;
    default:
      return;
  }
  // A punch kind that does not fit the edge leaves no mark, for example kind 6, a top-edge kind,
  // on edge 14.
  if (group < 0) return;
  // The hole counts are four ids apart: base 10010 with group 2 gives 10018 and its mask 10019.
  DrawStrip(hdc, Shrunk(pPaper), static_cast<WORD>(base + 4 * group), PlaceByBinding(pOemDev));
}

void DrawStapleMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape) {
  // Either flag is enough to go on; bCenterStapleFold alone is handled by the centre strip below.
  if (pOemDev->bMusenToji || (!pOemDev->bStaple && !pOemDev->bCenterStapleFold)) return;
  if (IsBooklet(pOemDev)) {
    // Saddle staples, centred on the paper (not shrunk) and moved toward the fold.
    WORD id = 0;
    LONG dx = 0, dy = 0;
    if (ModelBookletPrint()) {
      if (bLandscape) {
        if (pOemDev->nBookletOrder == 2)
          id = 10006, dx = 5;
        else
          id = 10004, dx = -4;
      } else if (pOemDev->nBookletOrder == 4) {
        id = 11064, dy = 5;
      } else {
        id = 10002, dy = -4;
      }
    } else if (bLandscape) {
      // An edge outside 14 to 17 leaves id at 0, so DrawStrip shows nothing.
      const LONG edge = Edge(pOemDev);
      if (edge == 16)
        id = 10006, dx = 5;
      else if (edge == 14 || edge == 15 || edge == 17)
        id = 10004, dx = -4;
    } else {
      id = 10002, dy = -4;
    }
    DrawStrip(hdc, *pPaper, id, kCentre, dx, dy);
    return;
  }
  const RECT r = Shrunk(pPaper);
  // The strip is centred on one axis only, across the width in landscape and down the height in
  // portrait, and starts at the paper's edge on the other. No Place value does that, so it is
  // drawn here without DrawStrip.
  if ((!pOemDev->bStaple && pOemDev->bCenterStapleFold) || pOemDev->nStapleMode == 8) {
    PreviewBitmap image, mask;
    const WORD id = bLandscape ? 10004 : 10002;
    if (!LoadPreviewPair(id, static_cast<WORD>(id + 1), &image, &mask)) return;
    const LONG x = bLandscape ? r.left + (r.right - r.left) / 2 - image.cx / 2 : r.left;
    const LONG y = bLandscape ? r.top : r.top + (r.bottom - r.top) / 2 - image.cy / 2;
    DrawPreviewPair(hdc, &image, &mask, x, y);
    return;
  }
  const LONG s = pOemDev->nStapleMode;
  WORD id = 0;
  Place place = kLeft;
  // Each edge accepts only some staple modes; the rest keep id 0 and draw nothing. Edge 17 with
  // mode 4 in portrait gives strip 9994 on the right, while in landscape it is 9992 on the left.
  switch (Edge(pOemDev)) {
    case 0:
    case 4:
    case 14:
    case 15:
      if (s == 1 || s == 3) id = bLandscape ? 9988 : 9990;
      if (s == 2 || s == 5) id = bLandscape ? 10004 : 9998;
      break;
    case 1:
    case 5:
    case 16:
      place = kRight;
      if (s == 1 || s == 4) id = bLandscape ? 9992 : 9994;
      if (s == 2 || s == 6) id = bLandscape ? 10006 : 10000;
      break;
    case 2:
      place = kRight;
      // Edge 2 has strips only in landscape, and edge 6 below only in portrait.
      if (bLandscape) id = s == 3 ? 9988 : s == 4 ? 9992 : s == 7 ? 9996 : 0;
      break;
    case 6:
      place = s == 4 ? kRight : kLeft;
      if (!bLandscape) id = s == 3 ? 9988 : s == 4 ? 9992 : s == 7 ? 10002 : 0;
      break;
    case 17:
      place = (s == 4 && !bLandscape) ? kRight : kLeft;
      if (s == 1 || s == 3) id = bLandscape ? 9988 : 9990;
      if (s == 2 || s == 7) id = bLandscape ? 9996 : 10002;
      if (s == 4) id = bLandscape ? 9992 : 9994;
      break;
    default:
      return;
  }
  DrawStrip(hdc, r, id, place);
}

void DrawDuplexTurnMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape) {
  if (pOemDev->nDuplex != 2 && !IsBooklet(pOemDev)) return;
  LONG e = pOemDev->nBinding;
  // The value 14 does not name an edge for this mark, so it is replaced by the automatic one,
  // worked out from the resolved output paper size and the paper orientation.
  if (e == 14) {
    const SHORT out = ResolveOutPaperSize(g_pCmnDevCap, pOemDev->nPaperSize, pOemDev->nOutPaperSize);
    e = GetAutoBindingEdge(g_pCmnDevCap, out,
                           GetPaperOrientation(g_pCmnDevCap, pOemDev->nOrientation, pOemDev), pOemDev);
  }
  // c is the row of kMarks. Edge 16 in portrait gives row 1: strip 423 in colour or 11006 in mono,
  // at the left edge moved by -2, -2.
  LONG c;
  switch (e) {
    case 10:
      c = bLandscape ? 2 : 0;
      break;
    case 11:
      c = bLandscape ? 4 : 6;
      break;
    case 15:
      c = bLandscape ? 4 : 0;
      break;
    case 16:
      c = bLandscape ? 5 : 1;
      break;
    case 17:
      c = bLandscape ? 2 : 6;
      break;
    default:
      // An edge not listed above falls back to the raw nBinding as the row, so 0 to 7 select a row
      // directly and larger values are stopped by the range test before the table is read.
      c = pOemDev->nBinding;
      break;
  }
  // On models with booklet printing the page order overrides the row found from the binding; an
  // order outside 1 to 4 keeps that row.
  if (IsBooklet(pOemDev) && ModelBookletPrint()) {
    switch (pOemDev->nBookletOrder) {
      case 1:
        c = bLandscape ? 4 : 0;
        break;
      case 2:
        c = bLandscape ? 5 : 1;
        break;
      case 3:
        c = bLandscape ? 2 : 6;
        break;
      case 4:
        c = bLandscape ? 3 : 7;
        break;
      default:
        break;
    }
  }
  struct Mark {
    WORD wColour, wMono;
    Place place;
    LONG dx, dy;
  };
  // The shifts push each strip outward over its edge: 6 pixels right or down for kRight and
  // kBottom, 2 pixels left for kLeft. Rows must stay in the order of c.
  static const Mark kMarks[8] = {{425, 11008, kRight, 6, -2},  {423, 11006, kLeft, -2, -2},
                                 {421, 11004, kBottom, -2, 6}, {419, 11048, kLeft, -2, -4},
                                 {417, 11002, kRight, 6, -2},  {415, 11000, kLeft, -2, -2},
                                 {429, 11010, kBottom, -2, 6}, {427, 11050, kLeft, -2, -4}};
  if (c < 0 || c > 7) return;
  const BYTE mode = pOemDev->nColorMode;
  // Mode 1 and those above 4 take the mono strip.
  const BOOL colour = mode == 0 || mode == 2 || mode == 3 || mode == 4;
  const Mark& m = kMarks[c];
  // The mark is placed on the full paper rectangle, not the shrunk one the edge strips use, since
  // it belongs beside the paper.
  DrawStrip(hdc, *pPaper, colour ? m.wColour : m.wMono, m.place, m.dx, m.dy);
}
