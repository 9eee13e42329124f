// The page preview of the document pages and the quality preview: the picture of the printed
// sheet composed from small bitmaps of ZEDQ_IMG, chosen by the sheet's settings and placed by fixed
// pixel rules, drawn off screen and copied to the pane in one transfer. Include as
// "framework/preview.h"; library zedq_prc_core.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

// --- Composition ---------------------------------------------------------------------------------

// Paints the page preview into hdcTarget, whose origin is the pane rectangle's top-left corner.
// bFrozen: 1 while a detail dialog of the sheet is open (the sheet's frozen preview copy is drawn).
void DrawPagePreview(HDC hdcTarget, const RECT* pPane, LPPROPSHEETPAGEW pPage, BOOL bFrozen);
// The tiled background and, for two-colour printing, the badge of the colour pair.
void DrawPreviewBackground(HDC hdc, const RECT* pRect, const OEMDEV* pOemDev);

// --- Paper picture, sample page, page frame, overlay mark ----------------------------------------

// Chooses and draws the sheet picture on the inner rectangle; yields the paper rectangle, the
// landscape-picture flag and the picture rectangle that every later layer works on.
void DrawPaperPicture(HDC hdc, const RECT* pInner, const OEMDEV* pOemDev, RECT* pPaper, BOOL* pLandscape,
                      RECT* pPicture);
void DrawSamplePage(HDC hdc, const RECT* pPaper, LPPROPSHEETPAGEW pPage, BOOL bLandscape, BOOL bFrozen);
void DrawPageFrame(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape, RECT* pFrame);
void DrawOverlayMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape);

// --- Page arrangement ----------------------------------------------------------------------------

void DrawPageArrangement(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
void NumberCellsOneUp(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
void NumberCellsTwoUp(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
void NumberCellsFourUp(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
void NumberCellsSixUp(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
void NumberCellsNineUp(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
void NumberCellsSixteenUp(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
// One page-number badge per cell, centred at the cell's bottom; numbers without a badge are skipped.
void DrawCellPageNumbers(HDC hdc, LONG nCells, const RECT* pCells, const LONG* pNumbers);

// --- Page-number badges of combination and booklet pictures ------------------------------------

// 1 when the badges were drawn, 0 when the settings have no picture here.
LONG DrawCombinationPageNumbers(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
LONG DrawBookletPageNumbers(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape);
LONG GetCombinationBadgeRow(const OEMDEV* pOemDev);
// Badge ids of a row: image ids, each followed by its mask.
struct BadgePair {
  WORD wImage;
  WORD wMask;
};
// pTopFlags and pCorners may be null. Always 1.
LONG DrawPageBadges(HDC hdc, LONG nCells, const RECT* pCells, const BadgePair* pBadges, const BYTE* pTopFlags,
                    const BYTE* pCorners);

// --- Finishing marks -----------------------------------------------------------------------------

void DrawBindingEdgeMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape);
void DrawPunchMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape);
void DrawStapleMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape);
void DrawDuplexTurnMark(HDC hdc, const RECT* pPaper, const OEMDEV* pOemDev, BOOL bLandscape);

// --- Watermark placeholder and paper-size label --------------------------------------------------

// The number of cells per half, 0 when nothing was drawn.
LONG DrawWatermarkPlaceholder(HDC hdc, const RECT* pFrame, BOOL bUICoreSheet, const OEMDEV* pOemDev,
                              BOOL bLandscape);
void DrawPaperSizeLabel(HDC hdc, const RECT* pInner, LPPROPSHEETPAGEW pPage, const LOGFONTW* pFont,
                        BOOL bFrozen);
// The decimal text of nValue / nDivisor without trailing zeros ("215.9", "297", "8.5").
void FormatDecimal(LONG nValue, LONG nDivisor, WCHAR* pszOut, LONG cchOut);
// Shortens the text in place to what fits in nAvailable pixels with "..." appended; the buffer
// holds the text and three more characters.
void FitTextWithEllipsis(HDC hdc, WCHAR* pszText, LONG nLength, LONG nTextWidth, LONG nAvailable);

// --- Quality preview -----------------------------------------------------------------------------

void DrawQualityPreview(HDC hdcTarget, const RECT* pPane, LPPROPSHEETPAGEW pPage, BOOL bFrozen);
// The palette made for the picture (the caller selects it for the final copy and deletes it), null
// when a resource is missing.
HPALETTE DrawQualityPicture(HDC hdc, const OEMDEV* pOemDev, LONG cx, LONG cy);
void DrawTwoColourBadge(HDC hdc, const RECT* pPane, const OEMDEV* pOemDev);

// --- Shared pieces -------------------------------------------------------------------------------

BOOL IsCombinationOn(const OEMDEV* pOemDev);
BOOL IsCombinationSide(const OEMDEV* pOemDev, BOOL bLandscape);
void DrawBookletPageEdge(HDC hdc, const void* pIgnored, const OEMDEV* pOemDev, const RECT* pPicture,
                         BOOL bLandscape);
void DrawBookletOrderIcon(HDC hdc, const RECT* pPicture, const OEMDEV* pOemDev, BOOL bLandscape);
BOOL GetPaperSizeMetrics(LPPROPSHEETPAGEW pPage, const OEMDEV* pOemDev, LONG nCode, BOOL bOutput,
                         LONG pSize[2], LONG pMargins[4], LONG pFine[2]);
void GetPaperSizeDispName(LONG nCode, LPPROPSHEETPAGEW pPage, WCHAR* pszText, LONG cchText, BYTE nKind,
                          BYTE* pUnit);
void DrawSunkenFrame(HDC hdc, const RECT* pRect);

// The N-up kind the previews draw: nNup (1..5) when N-up is on, else 0 (posters and values outside
// the list count as none).
LONG GetPreviewNupKind(const OEMDEV* pOemDev);
// The settings record the previews of a sheet draw: the frozen copy or the working record.
OEMDEV* GetPreviewOemDev(LPPROPSHEETPAGEW pPage, BOOL bFrozen);

// A bitmap of ZEDQ_IMG with its size; drawn at natural size.
struct PreviewBitmap {
  HBITMAP hBitmap;
  LONG cx;
  LONG cy;
};
BOOL LoadPreviewBitmap(WORD wId, PreviewBitmap* pBitmap);
void FreePreviewBitmap(PreviewBitmap* pBitmap);
void BlitPreviewBitmap(HDC hdc, const PreviewBitmap* pBitmap, LONG x, LONG y, DWORD dwRop);
// Loads an image and its mask; FALSE (nothing kept) when either fails.
BOOL LoadPreviewPair(WORD wImage, WORD wMask, PreviewBitmap* pImage, PreviewBitmap* pMask);
// Mask with SRCAND, then image with SRCINVERT, at (x, y); frees both.
void DrawPreviewPair(HDC hdc, PreviewBitmap* pImage, PreviewBitmap* pMask, LONG x, LONG y);
// Loads and draws a masked picture at (x, y) in one step; FALSE when it could not be loaded.
BOOL DrawMaskedPreviewBitmap(HDC hdc, WORD wImage, WORD wMask, LONG x, LONG y);
