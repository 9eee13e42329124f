// The Quality page (page id 105, template 105 of ZEDQ_DLG): colour mode, two colours, black-only
// printing, colour matching, resolution, halftone pattern, image compression and the output
// switches of the model, with the Default button. The same procedure serves the page on its own
// sheet and the page's controls hosted by the My Tab page; it touches only controls that exist in
// the window it is given.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

#define QUALITY_PAGE_ID 105

// Controls of template 105.
enum QualityControl : int {
  QC_PREVIEW = 1236,
  QC_CAPABILITY = 1123,
  QC_EASYSET_LABEL = 1131,
  QC_EASYSET_LIST = 1132,
  QC_EASYSET_SAVE = 1133,
  QC_EASYSET_EDIT = 1134,
  QC_COLOR_FRAME = 1292,
  QC_COLOR_RADIO = 1060,
  QC_GRAY_RADIO = 1061,
  QC_TWO_COLOR_ICON = 2220,
  QC_COLOR_MODE_LABEL = 1832,
  QC_COLOR_MODE_LIST = 1833,
  QC_COLOR_MODE_ICON = 2280,
  QC_TWO_COLORS_LABEL = 1834,
  QC_TWO_COLORS_LIST = 1835,
  QC_PRINT_BLACK = 2355,
  QC_PRINT_BLACK_ICON = 2354,
  QC_PRINT_BLACK_KIND = 2356,
  QC_COLOR_ADJUST = 1295,
  QC_COLOR_MATCH_ICON = 1117,
  QC_COLOR_MATCH_LABEL = 1019,
  QC_COLOR_MATCH_LIST = 1028,
  QC_COLOR_SETTING = 1007,
  QC_COLOR_SETTING_ICON = 1119,
  QC_RESOLUTION_LABEL = 1165,
  QC_RESOLUTION_ICON = 1297,
  QC_RESOLUTION = 1013,
  QC_AUTO_TRAPPING = 3156,
  QC_AUTO_TRAPPING_ICON = 3159,
  QC_BLACK_OVERPRINT = 3157,
  QC_BLACK_OVERPRINT_ICON = 3160,
  QC_BLACK_OVERPRINT_KIND = 3158,
  QC_PATTERN_LABEL = 1304,
  QC_PATTERN = 1307,
  QC_COMPRESSION_ICON = 2544,
  QC_COMPRESSION_LABEL = 1299,
  QC_COMPRESSION = 1300,
  QC_LUSTER = 1298,
  QC_LUSTER_ICON = 2213,
  QC_SEPARATION = 1310,
  QC_SEPARATION_ICON = 1168,
  QC_TONER_SAVE = 1009,
  QC_TONER_SAVE_ICON = 1167,
  QC_POINT4 = 2256,
  QC_POINT4_ICON = 2257,
  QC_DIMIN_BARCODE = 2258,
  QC_DIMIN_BARCODE_ICON = 2259,
  QC_EDGE = 2347,
  QC_EDGE_ICON = 2346,
  QC_EDGE_LEVEL = 2348,
  QC_FONT_SETTING = 1301,
  QC_HINT_ICON = 1015,
  QC_HINT_TEXT = 1016,
  QC_VIEW_TOGGLE = 1130,
  QC_PRINTER_INFO = 1201,
  QC_DEFAULT = 1032,
  QC_QUALITY_OPTION = 1129
};

// The colour modes of nColorMode.
#define QUALITY_COLOR 0
#define QUALITY_GRAYSCALE 1
#define QUALITY_TWO_COLORS 2
#define QUALITY_FORCED_COLOR 3

// The page state of the process: the tooltip window of the last stand-alone Quality page and
// whether the sheet's printer runs the monochrome driver.
extern HWND QualityTipWindow;
extern BOOL IsQualityMonoDriver;

// The page procedure behind the export Prc_DocQualityProc.
INT_PTR QualityPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

void InitQualityPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
void LayoutQualityColorGroup(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bHasSettingButton);
LONG QualityPageSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG QualityPageKillActive(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The enabled and shown state of the page's controls from the sheet's settings.
void RefreshQualityControls(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The refresh the My Tab page calls for hosted Quality controls (both names); 1.
LONG RefreshQualityPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG RefreshQualityEnables(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The stored values shown again in every control of the page that exists.
void ShowQualityValues(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The change handlers (the commit protocol); 1.
INT_PTR QualityPageCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam);
// Default: the model's quality defaults; 1.
INT_PTR RestoreQualityDefaults(HWND hDlg, LPPROPSHEETPAGEW pPage);
// WM_PAINT: the outside library's logo picture of kind 6; 1.
LONG PaintLogoKind6(HWND hDlg);
void DrawColorMatchItem(const DRAWITEMSTRUCT* pItem);

// --- The list fillers of the page (each resets its control; nothing when the control is absent) ---
void FillColorMatchList(HWND hDlg);
void FillColorModeList(HWND hDlg);
void FillTwoColorsCombo(HWND hDlg);
void FillEdgeTypeCombo(HWND hDlg);
void FillBlackOverPrintCombo(HWND hDlg);

// --- The control family of resolution, toner save, compression, pattern and black-only printing ---
// Fill, Select and Show return 0 and do nothing when the control is absent; Commit then returns 1
// and changes nothing. A list commit with nothing selected stores nothing and returns 0.
LONG FillResolutionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG SelectResolutionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitResolutionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowTonerSaveCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitTonerSaveCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillImageCompressionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG SelectImageCompressionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitImageCompressionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG SelectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowPrintBlackCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitPrintBlackCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillPrintBlackCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG SelectPrintBlackCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitPrintBlackCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- Shared by the page's files ---
// The rows of an option list (null, or rows up to the first empty keyword) and their size.
struct QualityRows {
  const BYTE* pRows;
  DWORD cbRow;
};
QualityRows QualityOptionRows(int nControlId);
// Resets the combo box or list box and adds one item per row (text: the display name; data: the
// row's address). Nothing when the control is absent.
void FillQualityList(HWND hDlg, int nControlId, QualityRows rows, BOOL bListBox);
// Selects the first item whose row value equals the value, or nothing (-1); the message's result.
LRESULT SelectQualityList(HWND hDlg, int nControlId, LONG lValue, BOOL bListBox);
// The value of the selected item's row into the byte; FALSE (nothing stored) without a selection.
BOOL CommitQualityList(HWND hDlg, int nControlId, BYTE* pField, BOOL bListBox);
// Colour mode as radio buttons (0 and 1 only; other values leave both as they are).
void ShowColorModeRadios(HWND hDlg, BYTE nColorMode);
