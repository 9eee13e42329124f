// Page placement on the sheet: the N-up layout table, sheet orientation, zoom and fit scaling, the
// binding margin and image shift of a page, N-up cells and poster tiles, written as PCL XL page
// operators (SetPageOrigin, SetPageScale, SetPageRotation and a clip).
#pragma once

#include "frame/rndpdev.h"

struct OEMDEV;

// One row of the layout table: pages per sheet, the sheet orientation for a portrait and for a
// landscape document (1 portrait, 2 landscape), columns and rows on a landscape and on a portrait
// sheet.
struct NupLayoutRow {
  LONG pagesPerSheet;
  LONG sheetForPortrait;
  LONG sheetForLandscape;
  LONG columnsLandscape, rowsLandscape;
  LONG columnsPortrait, rowsPortrait;
};

const NupLayoutRow* GetNupLayoutRow(RenderPdev* pdev);
LONG GetSheetOrientation(RenderPdev* pdev);
LONG GetPrintedOrientation(RenderPdev* pdev);
LONG GetSheetPosterDivision(RenderPdev* pdev);
void GetFitScale(RenderPdev* pdev, LONG* xScale, LONG* yScale);
LONG DotsToTenthMm(LONG dots, LONG resolution);
// Size (width, length) and margins (left, top, right, bottom) of a paper in 0.1 mm; FALSE for a
// paper the model does not know. `output` takes the output paper's own size for forms and custom
// sizes.
BOOL GetPaperSizeAndMargins(RenderPdev* pdev, LONG paperId, BOOL output, LONG size[2], LONG margins[4]);
LONG FitPercent(const LONG sizeIn[2], const LONG sizeOut[2]);
LONG CalcFitZoom(RenderPdev* pdev);
BOOL SetupPageOrigin(RenderPdev* pdev, LONG pageIndex);
BOOL SetFitOrigin(RenderPdev* pdev);
void GetFitPlacement(RenderPdev* pdev, LONG* x, LONG* y, LONG* width, LONG* height);
BOOL GetPageShifts(RenderPdev* pdev, LONG pageIndex, LONG* bindX, LONG* bindY, LONG* shiftX, LONG* shiftY);
void SetupPagePlacement(RenderPdev* pdev, LONG pageIndex);
void ResetPageClip(RenderPdev* pdev);

// Binding mode 1: the page shrinks to leave room for the binding margin.
BOOL GetBindingMargins(RenderPdev* pdev, LONG* x, LONG* y);
LONG GetBindingFitScale(RenderPdev* pdev);
void GetBindingModeOrigin(RenderPdev* pdev, LONG* x, LONG* y);

// Poster tiles.
void ExecPosterTile(RenderPdev* pdev, LONG pageIndex, const char* streamName, LONG n, LONG pageWidth,
                    LONG pageHeight, LONG column, LONG row);
void DrawPosterCutLine(RenderPdev* pdev, LONG x, LONG y, LONG width, LONG height);

// Whether page b must start a new sheet after page a: output paper, tray, media type, duplex or
// binding edge differ (a new media type 256 never counts).
BOOL PaperSettingsDiffer(const OEMDEV* a, const OEMDEV* b);
// Whether the N-up count, page layout or booklet order differ.
BOOL LayoutSettingsDiffer(const OEMDEV* a, const OEMDEV* b);

// N-up and booklet cells: the pages of one sheet placed in their cells.
BOOL CalcNupCells(RenderPdev* pdev, LONG counter);
BOOL PlaceImposedPage(RenderPdev* pdev, LONG counter);
BOOL DrawNupCellBorder(RenderPdev* pdev, LONG counter);
