// The watermark preview: the miniature page of the Watermark Setting dialog (control 1693) with
// the job's paper fitted into the control and the selected watermark drawn as it will print (text,
// font, colour, angle, position, frame, repetition, transparency, grey for monochrome jobs, corner
// marks when an overlay prints too). One WMPreview per property sheet (in the sheet's work area).
#pragma once

#include <windows.h>
#include <prsht.h>

#include <vector>

#include "overlay/wmklistitem.h"
#include "settings/oemdev.h"

#define WMPREVIEW_TEXT_UNITS 64

struct WMPreview {
  RECT rcPaper;     // the printed paper in 0.1 mm (orientation applied)
  RECT rcPaper100;  // the same in 1/100 inch
  RECT rcPaperPt;   // the same in points: the logical units of the drawing
  WCHAR szText[WMPREVIEW_TEXT_UNITS];
  LOGFONTW lfFont;
  COLORREF crText;  // only the low 24 bits are drawn
  LONG nFrame;      // 1 none, 2 circle, 3 rectangle
  RECT rcFitted;    // the paper in client pixels of the control, set at each drawing
};

// Zero-filled (LocalAlloc; the owner frees it with LocalFree); null when memory is short.
WMPreview* CreateWMPreview();
// Every setter does nothing for a null preview. The paper size is (width, length) in 0.1 mm of the
// paper as defined: width in the low, length in the high 32 bits; portrait keeps them, landscape
// swaps them.
void SetWMPreviewPaper(WMPreview* pPreview, BOOL bPortrait, ULONGLONG ullPaperSize);
void SetWMPreviewWatermark(WMPreview* pPreview, const WatermarkRecord* pRecord);
void SetWMPreviewText(WMPreview* pPreview, LPCWSTR pszText);
// 1 regular, 2 italic, 3 bold, 4 bold italic; any other value leaves the font as it is.
void SetWMPreviewFontStyle(WMPreview* pPreview, LONG lStyle);
void SetWMPreviewColor(WMPreview* pPreview, COLORREF crColor);
void SetWMPreviewFrame(WMPreview* pPreview, LONG lFrame);
// Draws the preview into the dialog's control (off screen, then one copy); nothing for a null
// preview, a missing control or no device context.
void DrawWMPreview(WMPreview* pPreview, HWND hDlg, int nControlId, const OEMDEV* pOemDev,
                   LPPROPSHEETPAGEW pPage);

// --- The arithmetic of the drawing, for its callers and tests -------------------------------------
// The LOGFONTW of a display font family of exactly that face; the stock GUI font's when none.
void FindDisplayFont(LPCWSTR pszFace, LOGFONTW* pLogFont);
// trunc((size +/- p) x 0.65) with p = 0 when bIgnorePen, else pen / 2; + when bOuter.
LONG OutlineHalfExtent(LONG lSize, LONG lPen, BOOL bIgnorePen, BOOL bOuter);
// The paper's rectangle in a control of that client rectangle: the longer side fills 80 %.
RECT FitWMPreviewRect(const RECT& rcPaper, const RECT& rcClient);
void FitWMPreviewPaper(WMPreview* pPreview, HWND hControl);
// The colour the text is drawn in: low 24 bits, lightened when transparent, grey when monochrome.
COLORREF WMPreviewTextColor(COLORREF crText, BOOL bTransparent, BOOL bMonochrome);
// Whether the overlay corner marks are drawn for the job.
BOOL WMPreviewShowsOverlayMarks(const OEMDEV* pOemDev);
// The centre of a single stamp on a page of W x H points at position (x %, y %).
POINT WMStampCentre(LONG lPageWidth, LONG lPageHeight, LONG lPosX, LONG lPosY);
// The centres of the repeated stamps over a page, row by row, and the cell size.
struct WMRepeatGrid {
  LONG cw, ch;
  std::vector<POINT> centres;
};
WMRepeatGrid WMRepeatCentres(LONG lTextHeight, LONG lTextWidth, LONG lAngle, LONG lFrame, LONG lSize,
                             LONG lPosX, LONG lPosY, LONG lPageWidth, LONG lPageHeight);
