// The settings summary beside the preview pane: a grid of 5 x 3 cells in control 1123, each a
// small icon for the state the settings give one feature group of the model, with a tooltip that
// joins entries of the model's preview-tip table.
#pragma once

#include <windows.h>
#include <prsht.h>

#define CAPABILITY_COLUMNS 5
#define CAPABILITY_ROWS 3
#define CAPABILITY_CELLS (CAPABILITY_COLUMNS * CAPABILITY_ROWS)
#define CAPABILITY_CONTROL_ID 1123
#define CAPABILITY_MAX_ICONS 3
#define CAPABILITY_MAX_TIPS 3

// What one cell shows: the icons drawn over one another (image through mask), then the tooltip's
// entries, both in order. A cell that is not drawn stays empty and has no tooltip.
struct CapabilityCell {
  BOOL bDrawn;
  LONG lIconCount;
  WORD awImage[CAPABILITY_MAX_ICONS];
  WORD awMask[CAPABILITY_MAX_ICONS];
  LONG lTipCount;
  LONG alTips[CAPABILITY_MAX_TIPS];
};

// The cells (row by row) for the page's working settings; all empty for a page without them.
void ComputeCapabilityCells(LPPROPSHEETPAGEW pPage, CapabilityCell aCells[CAPABILITY_CELLS]);

// Draws the grid into the item rectangle of dc and gives every drawn cell its tooltip.
void DrawCapabilityGrid(HDC hdc, const RECT* pRect, HWND hPage, HWND hTipWnd);

// Draws an icon centred in the cell, scaled down to fit when the cell is smaller; the cell becomes
// the drawn rectangle.
void DrawMaskedBitmapFit(HDC hdc, RECT* pCell, HBITMAP hImage, HBITMAP hMask);
