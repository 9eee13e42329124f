// The Finish page (page id 110, template 110 of ZEDQ_DLG): staple and its position, centre staple,
// hole punch and its kind, fold and its kind, centre erase, trim, divided output with its sheet
// count, the finishing output tray and its order, paper arrangement, upper-load permission, tandem
// mode and perfect binding with its detail dialog, with the Default button. The same procedure
// serves the page on its own sheet and the page's controls hosted by the My Tab page; it touches
// only controls that exist in the window it is given.
#pragma once

#include <windows.h>
#include <prsht.h>

#define FINISH_PAGE_ID 110

// Controls of template 110.
enum FinishControl : int {
  FC_FRAME = 1199,
  FC_PREVIEW = 1235,
  FC_CAPABILITY = 1123,
  FC_EASYSET_LABEL = 1131,
  FC_EASYSET_LIST = 1132,
  FC_EASYSET_SAVE = 1133,
  FC_EASYSET_EDIT = 1134,
  FC_STAPLE = 1026,
  FC_STAPLE_LIST = 1047,
  FC_CENTER_STAPLE = 1780,
  FC_PUNCH = 1029,
  FC_PUNCH_LIST = 1050,
  FC_FOLD = 1037,
  FC_FOLD_LIST = 1053,
  FC_CENTER_ERASE = 1781,
  FC_TRIM = 1044,
  FC_DIVIDE = 1182,
  FC_DIVIDE_LABEL = 1021,
  FC_DIVIDE_COUNT = 1184,
  FC_DIVIDE_SPIN = 1185,
  FC_DIVIDE_RANGE = 1186,
  FC_OUTTRAY_LABEL = 1177,
  FC_OUTTRAY_LIST = 1179,
  FC_ORDER_LABEL = 1142,
  FC_ORDER_LIST = 1144,
  FC_ARRANGE_LABEL = 2117,
  FC_ARRANGE_LIST = 2118,
  FC_PILE = 1183,
  FC_TANDEM = 1055,
  FC_PERFECT_BINDING = 2304,
  FC_PERFECT_SETTING = 2305,
  FC_HINT_ICON = 1015,
  FC_HINT_TEXT = 1016,
  FC_VIEW_TOGGLE = 1130,
  FC_PRINTER_INFO = 1201,
  FC_DEFAULT = 1032,
  // Information icons of the settings rules.
  FC_STAPLE_ICON = 2197,
  FC_PUNCH_ICON = 2198,
  FC_FOLD_ICON = 2199,
  FC_CENTER_STAPLE_ICON = 2200,
  FC_CENTER_ERASE_ICON = 2201,
  FC_TRIM_ICON = 2202,
  FC_DIVIDE_ICON = 2203,
  FC_OUTTRAY_ICON = 2204,
  FC_ORDER_ICON = 2205,
  FC_ARRANGE_ICON = 2206,
  FC_PILE_ICON = 2207,
  FC_TANDEM_ICON = 2208,
  FC_PERFECT_ICON = 2303
};

// The page procedure behind the export Prc_DocFinishingProc_T2.
INT_PTR FinishPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The activation refresh (rules, fix-ups, marks, lists filled, values shown, enables); 0. Also run
// after the Perfect Binding Setting dialog closes with OK.
LONG RefreshFinishPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The enabled state of the page's controls from the sheet's settings (the My Tab child calls it).
void RefreshFinishEnables(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Leaving: every list and the count read back; 0 when all pass, TRUE (the page stays) otherwise.
INT_PTR LeaveFinishPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Default: the page's fields back to the sheet's defaults; TRUE.
INT_PTR ResetFinishDefaults(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The paint body of the Finish and Layout pages: the device library's logo of kind 2.
void DrawLogoOnPaint(HWND hDlg, const PAINTSTRUCT* pPaint);
// The text-fit report of the page; 1 when it was written, 0 when the report is off.
LONG DumpFinishClipTest(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- The per-control family (finishcontrols.cpp) ---------------------------------------------------
// Each first tests that its control exists: fill and show then return 0, read returns 1.
// A list read returns 0 without a selection (the field stays); a check box read returns 1.
LONG FillStapleCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillPunchCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillFoldingCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillOutputTrayCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillOutputModeCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillPaperArrangementCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Every value of the page shown in its control (the lists must be filled).
void ShowFinishValues(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Shows or reads one member of the family by its control id (1026, 1047, 1029, 1050, 1780, 1781,
// 1179, 1144, 1037, 1053, 1044, 1182, 1183, 1055, 2304, 2118).
LRESULT ShowFinishControl(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
LONG CommitFinishControl(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
LONG ShowDivideCount(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The count into nPageLoopNum; 0 when it is refused (out of range while the page is being left,
// after the range warning).
LONG CommitDivideCount(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The change handler of one member (keep, read, rules, marks, undo on refusal, hint line, report,
// enables); TRUE. The count resets of the staple and divided-output check boxes are part of it.
INT_PTR OnFinishControlChange(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
// 0 when the staple, punch, output tray and output order lists all have a selection; otherwise
// the focus goes to the first without one, the page stays active, and 1.
LONG ValidateFinishCombos(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The count back to the default when it lies outside its range; TRUE when it changed.
BOOL ResetDivideCountIfOutOfRange(HWND hDlg, LPPROPSHEETPAGEW pPage);
// WM_DRAWITEM of the folding list.
void DrawFoldingItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
// WM_DRAWITEM of a list whose items are option rows: the warning icon while the row is marked.
void DrawMarkedOptionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
// The picture and mask bitmaps of a folding value.
void FoldingPicture(LONG lValue, WORD* pwImage, WORD* pwMask);

// The validation flag of the page (set only while the page is being left).
extern BOOL FinishValidating;
