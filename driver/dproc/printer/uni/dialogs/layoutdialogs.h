// The detail dialogs behind the Layout page's buttons (binding margin, image shift, print
// position, N-up style, booklet, tab image shift) and the perfect binding dialog of the finishing
// settings: their dialog procedures, their openers and the unit helpers they share with tests.
#pragma once

#include <windows.h>
#include <prsht.h>

#define BINDING_MARGIN_DLG_ID 117
#define IMAGE_SHIFT_DLG_ID 135
#define PRINT_POSITION_DLG_ID 163
#define STYLE_SETTING_DLG_ID 116
#define BOOKLET_SETTING_DLG_ID 134
#define PERFECT_BINDING_DLG_ID 2308
#define TAB_IMAGE_SHIFT_DLG_ID 2322

INT_PTR CALLBACK BindingMarginDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageShiftSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PrintPositionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StyleSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK BookletSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PerfectBindingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TabImageShiftDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The openers: the dialog over the page's window with the page as its context; 1 after OK, 2 after
// Cancel, any other value when the dialog was not shown.
INT_PTR OpenBindingMarginDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenImageShiftDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenPrintPositionDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenStyleSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenBookletSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenPerfectBindingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenTabImageShiftDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);

// --- Image shift units -------------------------------------------------------------------------

// The four shifts: front horizontal, front vertical, back horizontal, back vertical.
enum ImageShiftField { SHIFT_FRONT_H = 0, SHIFT_FRONT_V, SHIFT_BACK_H, SHIFT_BACK_V, SHIFT_FIELDS };
// The range of a shift: 1/10 mm for unit 0 (and any unit but 1), 1/100 inch for unit 1.
void GetImageShiftRange(int nField, int nUnit, LONG* pLower, LONG* pUpper);
// 1/10 mm to 1/100 inch rounded away from zero, limited to [lower, upper]; FALSE (out unchanged)
// when lower >= upper.
BOOL MmToInchSymmetric(LONG lMm, LONG* pInch, LONG lLower, LONG lUpper);
// 1/100 inch to 1/10 mm rounded away from zero; FALSE (out unchanged) when the conversion flips
// the sign.
BOOL InchToMmSymmetric(LONG lInch, LONG* pMm);
// "mm[%d.%d...%d.%d]" of a range in 1/10 mm, cut to cchOut - 1 characters.
void FormatMmRangeLabel(LONG lMin, LONG lMax, LPWSTR pszOut, DWORD cchOut);
