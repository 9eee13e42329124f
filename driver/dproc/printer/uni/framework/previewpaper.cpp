// The lower layers of the page preview: the picture of the printed sheet (paper of either
// orientation, a poster divided into sheets, a perfect-bound book), the sample page on it, the
// frame of the imposed pages with the N-up dividers, and the overlay mark.
#include "framework/preview.h"
#include "modeldata/capability.h"
#include "settings/papergeometry.h"
#include "startup.h"

namespace {

// Booklet is tested before poster and combination in the choices below, so a booklet setting
// outranks both.
BOOL IsBooklet(const OEMDEV* p) {
  return p->nDuplex == 3 || p->nDuplex == 4;
}
// GetPreviewNupKind gives 0 for nNup 7 to 9, so a poster gets no dividers and never counts as
// sideways.
BOOL IsPoster(const OEMDEV* p) {
  return p->bNup && p->nNup >= 7 && p->nNup <= 9;
}
// The N-up kinds that place the pages sideways.
BOOL IsSideways(const OEMDEV* p) {
  LONG k = GetPreviewNupKind(p);
  return k == 1 || k == 3;
}
// FALSE as well while no capability data is loaded; the booklet half is then chosen by the binding
// and not by the booklet order.
BOOL ModelBookletPrint() {
  return g_pCmnDevCap && g_pCmnDevCap->BookletPrint;
}

// rcInset holds four distances from the picture's edges to the paper's edges; it is not a
// rectangle in device coordinates.
struct PaperChoice {
  WORD wImage;  // 0: nothing chosen
  WORD wMask;
  RECT rcInset;
  BOOL bLandscape;
};

// Chooses in the order booklet, poster, then combination or plain sheet, and last lets a
// perfect-bound book replace the paper. The result is cleared first, so an early return with an
// unknown orientation leaves wImage 0 and DrawPaperPicture draws nothing.
void ChoosePaper(const OEMDEV* p, PaperChoice* c) {
  // The ordinary sheet pictures carry 4 extra pixels at the right and at the bottom that are not
  // paper.
  const RECT shadow = {0, 0, 4, 4};
  const BOOL s = IsSideways(p);
  c->wImage = c->wMask = 0;
  c->rcInset = {0, 0, 0, 0};
  c->bLandscape = FALSE;
  auto portrait = [&] { *c = {213, 214, shadow, FALSE}; };
  auto landscape = [&] { *c = {215, 216, shadow, TRUE}; };
  if (IsBooklet(p)) {
    // Orientation 1 gives a landscape sheet here, because the two halves of the booklet lie side
    // by side on it; sideways N-up turns it back to portrait.
    if (p->nOrientation == 1)
      s ? portrait() : landscape();
    else if (p->nOrientation == 2)
      s ? landscape() : portrait();
    return;
  }
  if (IsPoster(p)) {
    // Picture/mask by margin lines and orientation, columns 2 x 2, 3 x 3, 4 x 4.
    static const WORD kPoster[4][3][2] = {{{536, 535}, {538, 537}, {540, 539}},
                                          {{530, 529}, {532, 531}, {534, 533}},
                                          {{9983, 9982}, {9985, 9984}, {9987, 9986}},
                                          {{9977, 9976}, {9979, 9978}, {9981, 9980}}};
    // With nPosterMarginLine 0, orientation 2 and nNup 8, the row is 2 + 1 = 3 and the column 1,
    // which gives picture 9979 with mask 9978.
    const int row = (p->nPosterMarginLine ? 0 : 2) + (p->nOrientation == 1 ? 0 : 1);
    const int col = p->nNup - 7;
    *c = {kPoster[row][col][0], kPoster[row][col][1], shadow, p->nOrientation != 1};
    return;
  }
  // A combination turns the sheet as a booklet does, but here every orientation other than 1 is
  // taken as the second case, while the plain sheet below accepts only 1 and 2.
  if (IsCombinationOn(p)) {
    if (p->nOrientation == 1)
      s ? portrait() : landscape();
    else
      s ? landscape() : portrait();
  } else if (p->nOrientation == 1) {
    s ? landscape() : portrait();
  } else if (p->nOrientation == 2) {
    s ? portrait() : landscape();
  } else {
    return;
  }
  // Booklets and posters have returned already, so only plain and combination sheets can become a
  // book.
  if (!p->bMusenToji) return;
  // The book replaces the paper; its inset is the spine outside the paper.
  const LONG b = p->nBinding;
  // The binding values that have a book picture depend on the orientation of the sheet. For the
  // others only the ids are cleared; bLandscape stays, so the caller still learns the orientation.
  if (c->bLandscape) {
    if ((b >= 0 && b <= 7) || b == 11 || (b >= 14 && b <= 17))
      *c = {9968, 9969, {0, 0, 30, 0}, TRUE};
    else
      c->wImage = c->wMask = 0;
  } else if (b == 1 || b == 3 || b == 5 || b == 7 || b == 16) {
    *c = {9974, 9975, {0, 0, 10, 30}, FALSE};
  } else if (b == 0 || b == 2 || b == 4 || b == 6 || b == 10 || b == 14 || b == 15 || b == 17) {
    *c = {9972, 9973, {0, 0, 0, 30}, FALSE};
  } else {
    c->wImage = c->wMask = 0;
  }
}

}  // namespace

// Draws the sheet and reports the geometry on which the later layers build: pPaper is the paper
// alone, pPicture the whole bitmap with shadow or spine. It has to run before the sample page, the
// frame and the marks. Without a picture the size stays 0 and pPicture is empty at the origin.
void DrawPaperPicture(HDC hdc, const RECT* pInner, const OEMDEV* pOemDev, RECT* pPaper, BOOL* pLandscape,
                      RECT* pPicture) {
  PaperChoice choice;
  ChoosePaper(pOemDev, &choice);
  LONG x = 0, y = 0, w = 0, h = 0;
  PreviewBitmap image, mask;
  if (choice.wImage && LoadPreviewPair(choice.wImage, choice.wMask, &image, &mask)) {
    const RECT& in = choice.rcInset;
    LONG W = pInner->right - pInner->left, H = pInner->bottom - pInner->top;
    if (W < 0) W = -W;
    if (H < 0) H = -H;
    w = image.cx;
    h = image.cy;
    // Centred below the 27-pixel band at the top; the inset hangs outside the centred paper.
    x = pInner->left + (W - (w + in.left - in.right)) / 2;
    // The paper's centre lies (h + top - bottom) / 2 below the picture's upper edge. With an inner
    // height of 227, a picture of 104 and a bottom inset of 4, the offset is 27 + (200 - 100) / 2
    // = 77, so the 100 pixels of paper are centred and the shadow hangs below.
    y = pInner->top + 27 + (H - 27 - (h + in.top - in.bottom)) / 2;
    // Frees both bitmaps, so nothing is left to release here.
    DrawPreviewPair(hdc, &image, &mask, x, y);
  }
  const RECT& in = choice.rcInset;
  *pPaper = {x + in.left, y + in.top, x + w - in.right, y + h - in.bottom};
  *pPicture = {x, y, x + w, y + h};
  *pLandscape = choice.bLandscape;
}

// Picks one bitmap by four keys: colour mode selects the table set, N-up kind the table, layout
// and orientation the row, and the scale the column. It is centred on the paper that
// DrawPaperPicture reported.
void DrawSamplePage(HDC hdc, const RECT* pPaper, LPPROPSHEETPAGEW pPage, BOOL bLandscape, BOOL bFrozen) {
  const OEMDEV* p = GetPreviewOemDev(pPage, bFrozen);
  if (!p) return;
  // Rows 0 and 1 (columns 1..3) of each table and the first id of rows 2..7.
  struct SampleTable {
    WORD awRow0[3];
    WORD awRow1[3];
    WORD wStart;
  };
  static const SampleTable kTables[2][6] = {{{{219, 247, 231}, {217, 246, 230}, 551},
                                             {{221, 249, 237}, {220, 248, 236}, 569},
                                             {{223, 251, 239}, {222, 250, 238}, 587},
                                             {{225, 253, 241}, {224, 252, 240}, 605},
                                             {{227, 255, 243}, {226, 254, 242}, 623},
                                             {{229, 258, 245}, {228, 256, 244}, 641}},
                                            {{{259, 283, 271}, {260, 284, 272}, 659},
                                             {{261, 285, 273}, {262, 286, 274}, 677},
                                             {{263, 287, 275}, {264, 288, 276}, 695},
                                             {{265, 289, 277}, {266, 290, 278}, 713},
                                             {{267, 291, 279}, {268, 292, 280}, 731},
                                             {{269, 293, 281}, {270, 294, 282}, 749}}};
  const BYTE mode = p->nColorMode;
  // Mode 1, which DrawWatermarkPlaceholder turns to grey, falls into the second set together with
  // the values not listed.
  const int set = (mode == 0 || mode == 2 || mode == 3 || mode == 4) ? 0 : 1;
  // The kind is always 0 to 5, which matches the six tables of a set.
  const SampleTable& table = kTables[set][GetPreviewNupKind(p)];

  // Stays -1 when no layout row applies; the plain rows 0 and 1 then take over below.
  int row = -1;
  if (IsBooklet(p)) {
    row = bLandscape ? 2 : 3;
  } else if (p->bLayout) {
    switch (p->nLayoutMode) {
      case 0:
      case 1:
        row = bLandscape ? 2 : 3;
        break;
      case 2:
        // Modes 2 and 3 have a row only on a landscape sheet, modes 4 and 5 only on a portrait
        // one, the same split that IsCombinationSide makes. In the other orientation the plain
        // sample is shown.
        row = bLandscape ? 4 : -1;
        break;
      case 3:
        row = bLandscape ? 5 : -1;
        break;
      case 4:
        row = bLandscape ? -1 : 6;
        break;
      case 5:
        row = bLandscape ? -1 : 7;
        break;
      default:
        break;
    }
  }
  if (row < 0) row = bLandscape ? 0 : 1;

  // Column 1 stands for the automatic size, 2 for a larger scale and 3 for a smaller one.
  int col = 1;
  if (!p->bScaleAuto) {
    const SHORT autoZoom = CalcAutoZoom(g_pCmnDevCap, p);
    col = p->nScale > autoZoom ? 2 : p->nScale < autoZoom ? 3 : 1;
  }
  // The later rows have consecutive ids, three to a row. For set 0, kind 1, row 3 and column 2 the
  // id is 569 + 3 * 1 + 1 = 573.
  WORD id;
  if (row == 0)
    id = table.awRow0[col - 1];
  else if (row == 1)
    id = table.awRow1[col - 1];
  else
    id = static_cast<WORD>(table.wStart + 3 * (row - 2) + (col - 1));
  PreviewBitmap bm;
  if (!id || !LoadPreviewBitmap(id, &bm)) return;
  const LONG x = pPaper->left + (pPaper->right - pPaper->left) / 2 - bm.cx / 2;
  const LONG y = pPaper->top + (pPaper->bottom - pPaper->top) / 2 - bm.cy / 2;
  // SRCAND keeps the dark lines of the poster sheet already drawn below; SRCCOPY would wipe them
  // out.
  BlitPreviewBitmap(hdc, &bm, x, y, IsPoster(p) ? SRCAND : SRCCOPY);
  FreePreviewBitmap(&bm);
}

// Works out the frame rectangle in which DrawWatermarkPlaceholder later lays out its cells, so
// pFrame is set on every path, even when neither border nor divider is drawn.
void DrawPageFrame(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape, RECT* pFrame) {
  const LONG cx = pPaper->left + (pPaper->right - pPaper->left) / 2;
  const LONG cy = pPaper->top + (pPaper->bottom - pPaper->top) / 2;
  // Selects pictures made for a sheet of two halves, both for the frame and for the dividers.
  const BOOL halves = IsCombinationSide(pOemDev, bLandscape) || IsBooklet(pOemDev);
  const LONG k = GetPreviewNupKind(pOemDev);

  // The frame picture; its rectangle is the frame rectangle whether it is drawn or not. When it
  // cannot be loaded, the rectangle keeps the picture's size so the later layers stay on the paper.
  struct FramePicture {
    WORD wId;
    LONG cx, cy;
  };
  const FramePicture frame = halves ? (bLandscape ? FramePicture{348, 97, 67} : FramePicture{350, 67, 97})
                                    : (bLandscape ? FramePicture{295, 95, 67} : FramePicture{296, 67, 95});
  PreviewBitmap frameBm;
  const BOOL haveFrame = LoadPreviewBitmap(frame.wId, &frameBm);
  const LONG fw = haveFrame ? frameBm.cx : frame.cx, fh = haveFrame ? frameBm.cy : frame.cy;
  const LONG fx = cx - fw / 2, fy = cy - fh / 2;
  *pFrame = {fx, fy, fx + fw, fy + fh};
  // Two independent reasons to show the border: N-up with its page border switched on, or a
  // booklet border on a model that has booklet printing.
  const BOOL drawFrame = (k != 0 && pOemDev->bNupBorder_ui && pOemDev->bPageBorder == 1) ||
                         (IsBooklet(pOemDev) && ModelBookletPrint() && pOemDev->bBookletBorder);
  if (haveFrame && drawFrame) BlitPreviewBitmap(hdc, &frameBm, fx, fy, SRCAND);
  // Needed also when the bitmap was loaded only for its size; after a failed load the handle is
  // null and the call does nothing.
  FreePreviewBitmap(&frameBm);

  if (!pOemDev->bNupBorder_ui || k == 0) return;
  static const WORD kDividers[2][5][2] = {{{297, 298}, {299, 300}, {301, 302}, {303, 304}, {305, 306}},
                                          {{334, 337}, {339, 340}, {341, 342}, {343, 344}, {345, 346}}};
  // k is 1 to 5 here because 0 has returned above. Kind 2 on a portrait sheet with halves gives
  // kDividers[1][1][1], which is 340.
  const WORD id = kDividers[halves ? 1 : 0][k - 1][bLandscape ? 0 : 1];
  PreviewBitmap divider;
  if (!LoadPreviewBitmap(id, &divider)) return;
  LONG dx = cx - divider.cx / 2, dy = cy - divider.cy / 2;
  // On an undivided sheet the kind 1 divider starts at the centre line instead of being centred on
  // it; the other axis stays centred.
  if (k == 1 && !halves) {
    if (bLandscape)
      dx = cx;
    else
      dy = cy;
  }
  BlitPreviewBitmap(hdc, &divider, dx, dy, SRCAND);
  FreePreviewBitmap(&divider);
}

void DrawOverlayMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape) {
  if (!g_pCmnDevCap) return;
  const LONG type = g_pCmnDevCap->Overlay_DlgType;
  // The dialog type decides which setting counts: bOverlay for 0 and 1, the switch values 2 and 3
  // for type 2. Other types show no mark.
  const BOOL prints = ((type == 0 || type == 1) && pOemDev->bOverlay) ||
                      (type == 2 && (pOemDev->nOverlay_Switch_op == 2 || pOemDev->nOverlay_Switch_op == 3));
  if (!prints) return;
  const LONG W = pPaper->right - pPaper->left, H = pPaper->bottom - pPaper->top;
  const LONG cx = pPaper->left + W / 2, cy = pPaper->top + H / 2;
  if (!IsBooklet(pOemDev)) {
    PreviewBitmap bm;
    if (!LoadPreviewBitmap(bLandscape ? 331 : 332, &bm)) return;
    BlitPreviewBitmap(hdc, &bm, cx - bm.cx / 2, cy - bm.cy / 2, SRCAND);
    FreePreviewBitmap(&bm);
    return;
  }
  LONG ox = 0, oy = 0;
  // Uses the same conditions as DrawBookletPageEdge, so that the mark and the page edge follow the
  // same choice of half; change them together.
  const BOOL second = ModelBookletPrint()
                          ? (bLandscape ? pOemDev->nBookletOrder == 2 : pOemDev->nBookletOrder == 4)
                          : (bLandscape && pOemDev->nBinding == 16);
  // Moves the mark a quarter of the sheet away from the centre, less 4 pixels. For W = 120 that is
  // 26 to the right, or 4 - 30 = -26 to the left when second is set. Division truncates towards
  // zero, so both offsets have the same size for odd widths too.
  if (bLandscape)
    ox = second ? 4 + (-W) / 4 : W / 4 - 4;
  else
    oy = second ? 4 + (-H) / 4 : H / 4 - 4;
  PreviewBitmap image, mask;
  if (!LoadPreviewPair(bLandscape ? 11020 : 11018, bLandscape ? 11021 : 11019, &image, &mask)) return;
  DrawPreviewPair(hdc, &image, &mask, cx - image.cx / 2 + ox, cy - image.cy / 2 + oy);
}
