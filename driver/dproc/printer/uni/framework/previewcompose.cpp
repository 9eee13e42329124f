// The page preview of the document pages: the layers drawn in order on an off-screen bitmap and
// copied to the pane in one transfer, so the pane never shows a half-drawn picture; and the held
// previous values the preview shows while the settings rules ask the user about a change.
#include <cstring>

#include "framework/preview.h"
#include "framework/previewhold.h"
#include "sheetcontext/sheetaccess.h"

// The returned pointer overlays the reserved bytes of the sheet's work area, so nothing is
// allocated here, the caller frees nothing, and the pointer is good only as long as that work
// area. Callers test for null before use.
PreviewHoldArea* GetPreviewHoldArea(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  return pArea ? reinterpret_cast<PreviewHoldArea*>(pArea->abyReserved4000) : nullptr;
}

// A slot whose flag is clear leaves its field alone. Overwritten fields are not kept here, so a
// caller that needs the working values back has to copy the record first, as DrawPagePreview does.
void ApplyPreviewHoldTable(const PreviewHoldTable* t, OEMDEV* p) {
  if (t->bOrientation) p->nOrientation = t->nOrientation;
  if (t->bPaperSize) p->nPaperSize = t->nPaperSize;
  if (t->bOutPaperSize) p->nOutPaperSize = t->nOutPaperSize;
  if (t->bNupOn) p->bNup = t->bNup;
  if (t->bNupKind) p->nNup = t->nNup;
  if (t->bLayoutOn) p->bLayout = t->bLayout;
  if (t->bLayoutMode) p->nLayoutMode = t->nLayoutMode;
  if (t->bDuplex) p->nDuplex = t->nDuplex;
  if (t->bBinding) p->nBinding = t->nBinding;
  if (t->bStapleOn) p->bStaple = t->bStaple;
  if (t->bStapleMode) p->nStapleMode = t->nStapleMode;
  if (t->bPunchOn) p->bPunch = t->bPunch;
  if (t->bPunchNum) p->nPunchNum = t->nPunchNum;
  if (t->bInUserDefPaperMM) p->sizInUserDefPaperMM = t->sizInUserDefPaperMM;
  if (t->bInUserDefPaperIN) p->sizInUserDefPaperIN = t->sizInUserDefPaperIN;
  if (t->bOutUserDefPaperMM) p->sizOutUserDefPaperMM = t->sizOutUserDefPaperMM;
  if (t->bOutUserDefPaperIN) p->sizOutUserDefPaperIN = t->sizOutUserDefPaperIN;
  if (t->bPageLayout) p->nPageLayout = t->nPageLayout;
}

void DrawPreviewBackground(HDC hdc, const RECT* pRect, const OEMDEV* pOemDev) {
  PreviewBitmap tile;
  if (LoadPreviewBitmap(204, &tile)) {
    HDC mem = CreateCompatibleDC(hdc);
    if (mem && tile.cx > 0 && tile.cy > 0) {
      HGDIOBJ old = SelectObject(mem, tile.hBitmap);
      // Row by row from the top-left corner; the last column and row clipped to the rectangle.
      for (LONG y = pRect->top; y < pRect->bottom; y += tile.cy)
        for (LONG x = pRect->left; x < pRect->right; x += tile.cx) {
          // With a rectangle 100 wide and a tile of 32, columns start at offsets 0, 32, 64 and 96,
          // and the last one is cut to 4 pixels.
          const LONG w = pRect->right - x < tile.cx ? pRect->right - x : tile.cx;
          const LONG h = pRect->bottom - y < tile.cy ? pRect->bottom - y : tile.cy;
          BitBlt(hdc, x, y, w, h, mem, 0, 0, SRCCOPY);
        }
      // GDI cannot delete a bitmap that is still selected into a DC, so the old one goes back
      // before the tile is freed.
      SelectObject(mem, old);
    }
    if (mem) DeleteDC(mem);
    FreePreviewBitmap(&tile);
  }
  if (pOemDev->nColorMode != 2) return;
  static const WORD kBadges[7] = {9956, 9964, 9960, 9962, 9966, 9958, 11150};
  // The table has seven entries, so a larger index ends the drawing here with the background
  // already done.
  if (pOemDev->nSelectTwoColors > 6) return;
  const WORD id = kBadges[pOemDev->nSelectTwoColors];
  const LONG H = pRect->bottom - pRect->top;
  // The x position is fixed in the DC, while y follows the height: top 2 and H 223 give 2 + 27 +
  // 100 = 129.
  DrawMaskedPreviewBitmap(hdc, id, static_cast<WORD>(id + 1), 15, pRect->top + 27 + (H - 23) / 2);
}

void DrawPagePreview(HDC hdcTarget, const RECT* pPane, LPPROPSHEETPAGEW pPage, BOOL bFrozen) {
  OEMDEV* record = GetPreviewOemDev(pPage, bFrozen);
  if (!record) return;
  // The held values are written into the record for the drawing and taken out again afterwards.
  OEMDEV saved;
  // The held values go into the record itself rather than a copy, so code that reaches the same
  // record through the page sees them too.
  std::memcpy(&saved, record, sizeof saved);
  PreviewHoldArea* hold = GetPreviewHoldArea(pPage);
  if (hold) ApplyPreviewHoldTable(&hold->Table, record);

  HDC mem = CreateCompatibleDC(hdcTarget);
  if (mem) {
    LONG w = pPane->right - pPane->left, h = pPane->bottom - pPane->top;
    if (w < 0) w = -w;
    if (h < 0) h = -h;
    HBITMAP bitmap = CreateCompatibleBitmap(hdcTarget, w, h);
    HGDIOBJ oldBitmap = bitmap ? SelectObject(mem, bitmap) : nullptr;
    // Two pixels on each side are left for the sunken frame, which is drawn last over the pane's
    // full rectangle.
    const RECT inner = {pPane->left + 2, pPane->top + 2, pPane->right - 2, pPane->bottom - 2};
    DrawPreviewBackground(mem, &inner, record);
    SetStretchBltMode(mem, COLORONCOLOR);

    RECT paper, picture, frame;
    BOOL landscape = FALSE;
    // This call has to come first among the layers: it fills paper, landscape and picture, which
    // the later ones take. In the same way DrawPageFrame fills frame for the arrangement and the
    // watermark.
    DrawPaperPicture(mem, &inner, record, &paper, &landscape, &picture);
    DrawSamplePage(mem, &paper, pPage, landscape, bFrozen);
    DrawOverlayMark(mem, &paper, record, landscape);
    DrawPageFrame(mem, &paper, record, landscape, &frame);
    DrawPageArrangement(mem, &frame, record, landscape);
    DrawWatermarkPlaceholder(mem, &frame, IsUICoreSheet(pPage), record, landscape);
    DrawBookletPageEdge(mem, nullptr, record, &picture, landscape);
    DrawBindingEdgeMark(mem, &paper, record, landscape);
    DrawPunchMark(mem, &paper, record, landscape);
    DrawStapleMark(mem, &paper, record, landscape);
    DrawDuplexTurnMark(mem, &paper, record, landscape);
    DrawBookletOrderIcon(mem, &picture, record, landscape);

    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // A negative height asks for the character height without internal leading; 9 points at 96 dpi
    // give -12.
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(hdcTarget, LOGPIXELSY), 72);
    lf.lfWeight = FW_BOLD;
    DrawPaperSizeLabel(mem, &inner, pPage, &lf, bFrozen);

    DrawSunkenFrame(mem, pPane);
    // Source and target both start at 0,0 while the layers use pane coordinates, so the pane
    // rectangle is expected to start at the origin.
    BitBlt(hdcTarget, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    if (bitmap) {
      SelectObject(mem, oldBitmap);
      DeleteObject(bitmap);
    }
    DeleteDC(mem);
  }
  // This stands outside the DC test so that the working values return even when no DC could be
  // created. A return added between the apply step and this line would leave the held values in
  // the settings.
  if (hold) std::memcpy(record, &saved, sizeof saved);
}
