// The Other page (page id 187, template 187 of ZEDQ_DLG): the per-user Excel job control, the
// PowerPoint job control, e-mail notification with its address, the rectangle output mode, two-colour
// gradation, the blank-page check with its ratio, the Version... button and Default. The same
// procedure serves the page on its own sheet and the page's controls hosted by the My Tab page.
#pragma once

#include <windows.h>
#include <prsht.h>

#define OTHER_PAGE_ID 187
#define OTHER_EMAIL_ANSI_LIMIT 128  // bytes of the address in the ANSI code page

enum OtherControl : int {
  OC_PREVIEW = 1235,
  OC_CAPABILITY = 1123,
  OC_EASYSET_SAVE = 1133,
  OC_EASYSET_EDIT = 1134,
  OC_EXCEL_ICON = 2264,
  OC_EXCEL = 2263,
  OC_PPT_ICON = 2262,
  OC_PPT = 2261,
  OC_PREVIEW_ICON = 3298,
  OC_PRINT_PREVIEW = 3297,
  OC_EMAIL_ICON = 2501,
  OC_EMAIL_NOTIFY = 1218,
  OC_EMAIL_ADDRESS = 1880,
  OC_RECT_OUT_ICON = 2528,
  OC_RECT_OUT = 2527,
  OC_GRADATION_ICON = 2591,
  OC_GRADATION = 2592,
  OC_BLANK_ICON = 2596,
  OC_BLANK_CHECK = 2597,
  OC_BLANK_RATIO = 2598,
  OC_VERSION = 1865,
  OC_HINT_ICON = 1015,
  OC_DEFAULT = 1032
};

// The tooltip window of the last stand-alone Other page of the process.
extern HWND OtherTipWindow;

// The page procedure behind the export Prc_DocOtherProc.
INT_PTR OtherPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The enabled state of the page's controls (also called by My Tab for the controls it hosts).
void RefreshOtherPageControls(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The notification address test of the page: empty is valid; a double-byte character, an at sign
// at either end, a second at sign or none at all make it invalid.
BOOL IsPlainEmailAddress(LPCWSTR pszAddress);
// Cuts the address edit to 128 ANSI bytes (127 when the last byte would be a lead byte), keeping
// the selection; TRUE when it cut. The text, cut or not, goes into pszOut (129 characters).
BOOL LimitEmailAddressText(HWND hDlg, int nEditId, LPWSTR pszOut);

// The control family: Show returns 0 when the control is missing; Commit returns 1 then.
LONG ShowExcelJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitExcelJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowPptJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitPptJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowEmailNotifyCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitEmailNotifyCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowEmailAddressText(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowRectOutModeCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitRectOutModeCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowTwoColorGradationCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitTwoColorGradationCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ShowChkBlankRatioCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitChkBlankRatioCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FillBlankRatioCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG SelectBlankRatioCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitBlankRatioCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
