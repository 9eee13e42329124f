// The Cover Page page (page id 112, template 112 of ZEDQ_DLG): front cover, back cover, separator
// pages and transparency interleave sheets, each with its kind and input tray, with the Default
// button. The same procedure serves the page on its own sheet and its control groups hosted by the
// My Tab page; it touches only controls that exist in the window it is given.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

#define COVER_PAGE_ID 112

// Controls of template 112.
enum CoverControl : int {
  CC_FRAME = 1199,
  CC_PREVIEW = 1235,
  CC_CAPABILITY = 1123,
  CC_EASYSET_LABEL = 1131,
  CC_EASYSET_LIST = 1132,
  CC_EASYSET_SAVE = 1133,
  CC_EASYSET_EDIT = 1134,
  CC_FRONT = 1148,
  CC_FRONT_ICON = 1217,
  CC_FRONT_KIND = 1305,
  CC_FRONT_TRAY_LABEL = 1308,
  CC_FRONT_TRAY_ICON = 1151,
  CC_FRONT_TRAY = 1311,
  CC_BACK = 1150,
  CC_BACK_ICON = 1152,
  CC_BACK_KIND = 1314,
  CC_BACK_TRAY_LABEL = 1315,
  CC_BACK_TRAY_ICON = 1153,
  CC_BACK_TRAY = 1316,
  CC_SEPARATOR = 1149,
  CC_SEPARATOR_ICON = 1158,
  CC_SEPARATOR_KIND = 1317,
  CC_SEPARATOR_TRAY_LABEL = 1156,
  CC_SEPARATOR_TRAY_ICON = 1160,
  CC_SEPARATOR_TRAY = 1327,
  CC_OHP = 1214,
  CC_OHP_ICON = 1154,
  CC_OHP_KIND = 1320,
  CC_OHP_TRAY_LABEL = 1321,
  CC_OHP_TRAY_ICON = 1155,
  CC_OHP_TRAY = 1322,
  CC_HINT_ICON = 1015,
  CC_HINT_TEXT = 1016,
  CC_VIEW_TOGGLE = 1130,
  CC_PRINTER_INFO = 1201,
  CC_DEFAULT = 1032
};

// The page procedure behind the export Prc_DocCoverPageProc.
INT_PTR CoverPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

void InitCoverPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
// PSN_SETACTIVE: rules, hint line, lists filled and shown, enables; 0.
LONG RefreshCoverPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
void UpdateCoverPageEnables(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Default: the twelve fields back to the sheet's defaults; 1 (0 without the records).
LONG ApplyCoverPageDefaults(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The text-fit report of the page; 1 when written, 0 when the report is off.
LONG DumpCoverPageClipTest(HWND hDlg, HANDLE hPrinter);

// --- Control binding (covercontrols.cpp) ---------------------------------------------------------
// Every operation does nothing when its control is missing. Select returns the CB_SETCURSEL result
// (0 when missing); a combo commit returns 0 without a selection (the field stays), else 1.
void FillFrontCoverKindCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillFrontCoverTrayCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillBackCoverKindCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillBackCoverTrayCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillSeparatorPageCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillSeparatorTrayCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillOhpInterleaveCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillOhpTrayCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Shows (set or select) the control's field, by control id (the four check boxes and the eight
// combos).
LRESULT ShowCoverControl(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
// The row of the page's control in its table of members (framework/fieldchange.h), null for none.
const struct FieldMember* FindCoverMember(int nId);
// The fill-and-show sequence of every activation.
void LoadCoverPageControls(HWND hDlg, LPPROPSHEETPAGEW pPage);
// WM_DRAWITEM of the eight combos (by the item's control id); FALSE for other controls.
BOOL DrawCoverComboItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
void DrawCoverPageLogo(HWND hDlg, const PAINTSTRUCT* pPaint);
void DrawCoverPageInfoIcon(HWND hDlg, DRAWITEMSTRUCT* pItem);
// The cell of the kind pictures by the row id.
LONG CoverKindCell(LONG lRowId);
LONG SeparatorKindCell(LONG lRowId);

// Option lookups: 1 unless the rules disable the option ("Booklet", "Booklet_Noreduction").
LONG IsBookletNotDisabled();
LONG IsBookletNoReductionNotDisabled();

// The tooltip window of the last stand-alone Cover Page page.
extern HWND CoverPageTipWindow;
