// The Overlay page (page id 104 towards the rules, hints and preview; template 190 of ZEDQ_DLG):
// the watermark switch and the sheet's watermark order, the overlay form and where it comes from,
// copy protect, header and footer, date/time, page number and numbering, each with the button of
// its detail dialog. The same procedure serves the page on its own sheet and the controls the My
// Tab page hosts; every fill, commit and refresh touches only controls the window has.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstdarg>

#include "dispstrings.h"
#include "overlay/wmklistitem.h"
#include "pages/overlayenables.h"
#include "settings/oemdev.h"

#define OVERLAY_PAGE_ID 104
#define OVERLAY_TEMPLATE_ID 190
#define OVERLAY_PAGE_HELP_TOPIC 4000

// Controls of template 190.
enum OverlayControl : int {
  OC_EASYSET_LABEL = 1131,
  OC_EASYSET_LIST = 1132,
  OC_EASYSET_SAVE = 1133,
  OC_EASYSET_EDIT = 1134,
  OC_LINE_1 = 1069,
  OC_LINE_2 = 1074,
  OC_WATERMARK = 1208,
  OC_WATERMARK_LIST = 1280,
  OC_WATERMARK_ICON = 2216,
  OC_WATERMARK_LIST_ICON = 2523,
  OC_WATERMARK_EDIT_ICON = 2215,
  OC_WATERMARK_EDIT = 1255,
  OC_COPY_PROTECT = 1164,
  OC_COPY_PROTECT_ICON = 2191,
  OC_COPY_PROTECT_SETTING = 1166,
  OC_HEADER_FOOTER = 1202,
  OC_HEADER_FOOTER_ICON = 2194,
  OC_HEADER_FOOTER_SETTING = 1162,
  OC_LINE_VERTICAL = 1135,
  OC_CREATE_FORM = 1276,
  OC_CREATE_FORM_ICON = 2533,
  OC_OVERLAY = 1205,
  OC_OVERLAY_ICON = 1219,
  OC_SOURCE_LABEL = 3103,
  OC_SOURCE_ICON = 3105,
  OC_SOURCE = 3104,
  OC_FORM_LIST = 1326,
  OC_SUMMARY = 3106,
  OC_INFO_HOST_DEVICE = 3107,
  OC_INFO = 1279,
  OC_NUMBERING = 2338,
  OC_NUMBERING_ICON = 2340,
  OC_DATE_TIME = 2113,
  OC_DATE_TIME_ICON = 2192,
  OC_PAGE_NUMBER = 2114,
  OC_PAGE_NUMBER_ICON = 2193,
  OC_DATE_TIME_SETTING = 2115,
  OC_HINT_ICON = 1015,
  OC_HINT_TEXT = 1016,
  OC_PREVIEW_FRAME = 1199,
  OC_PREVIEW = 1235,
  OC_CAPABILITY = 1123,
  OC_VIEW_TOGGLE = 1130,
  OC_PRINTER_INFO = 1201,
  OC_DEFAULT = 1032
};

// Values of nOverlay_Switch_op (rows of the model's "Overlay_Switch" section).
#define OVERLAY_SOURCE_NONE 0
#define OVERLAY_SOURCE_HOST_CREATE 1
#define OVERLAY_SOURCE_HOST_PRINT 2
#define OVERLAY_SOURCE_DEVICE_PRINT 3
#define OVERLAY_SOURCE_HOST_CREATE_SHARE 4

// Values of the model switch Overlay_DlgType.
#define OVERLAY_KIND_PRINTER 0
#define OVERLAY_KIND_SOFT 1
#define OVERLAY_KIND_SOFT_AND_PRINTER 2

// The tooltip window of the last stand-alone Overlay page (the rule checks of the page and of the
// dialogs it opens show their tips in it).
extern HWND OverlayTipWindow;

// --- The page (procedure, start, activation, drawing, end) ---
INT_PTR OverlayPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void InitOverlayPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG OverlayPageSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage);
void DestroyOverlayPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The selected host forms (and the second-page form) checked against the form store: a form that
// is gone moves the selection to the first form, or switches the overlay off when no own form is
// left. TRUE when a setting changed (the change is then reported to the sheet).
BOOL CheckSelectedHostForms(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- Small services other dialogs call ---
// The label's text from the first row whose key begins with the prefix (cchPrefix characters):
// the row's text is the format, an empty one "%d" (bPlain) or "+%d".
void SetValueLabelText(HWND hDlg, LONG lIgnored, LPCSTR pszPrefix, LONG cchPrefix, const DispStringRow* pRows,
                       LONG lValue, int nLabelId, BOOL bPlain);
// Puts the trackbar at 0 and centres the label horizontally under its thumb.
void CenterLabelOnThumb(HWND hDlg, LONG lIgnored, int nTrackbarId, int nLabelId);
// The Cancel of the dialogs that keep a snapshot: the working settings from the snapshot, and the
// dialog ends with 2. 1.
LONG RestoreOemDevAndCancel(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- Commands, availability and commit ---
INT_PTR OverlayPageCommand(HWND hDlg, WPARAM wParam, LPARAM lParam);
void UpdateOverlayPageControls(HWND hWnd, LPPROPSHEETPAGEW pPage);
INT_PTR ResetOverlayPageToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage);
// 1 when the page may be left: not on a SoftAndPrinter model printing a host form with no form.
LONG CheckHostFormSelected(LPPROPSHEETPAGEW pPage);
// Whether the password copy kind may stay on: 1 when the stored password is as long as the
// password field's rule asks (at least one character without a rule); otherwise the copy-protect
// and stamp edit dialog asks for it, and 1 only when it was closed with OK.
LONG CheckCopyProtectPassword(HWND hDlg, LPPROPSHEETPAGEW pPage);
// PSN_KILLACTIVE: 1 (after the warning, the page kept) when CheckHostFormSelected refuses.
LONG LeaveOverlayPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The checks from the settings (each only when its control exists).
void ShowOverlayChecks(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The watermark preview of the pane follows the settings (the capability pane is repainted).
void RefreshOverlayPreview(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- Lists and summary ---
void FillWatermarkOrderList(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL GetListedWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lRow, WatermarkRecord* pOut);
BOOL CommitWatermarkListSelection(HWND hDlg, LPPROPSHEETPAGEW pPage);
void SyncWatermarkListSelection(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillOverlayFormList(HWND hDlg, LPPROPSHEETPAGEW pPage);
void SelectOverlayFormListRow(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitOverlayFormListSelection(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillOverlaySourceCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void SelectOverlaySourceCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitOverlaySourceCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
void UpdateOverlaySummary(HWND hDlg, LPPROPSHEETPAGEW pPage);
void DrawWatermarkOrderItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem);
void DrawOverlayFormItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem);
void DrawOverlaySourceItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);

// --- Shared by the page's files ---
LONG OverlayKind();              // Overlay_DlgType of the model
BOOL HasOverlaySharedFeature();  // Overlay_Shared 1
BOOL IsHostFormOverlayModel();   // Overlay_DlgType 1 or 2
// The host form at a position (shared forms counted first), as the form store counts them.
struct FormListEntry;
struct FormList;
FormListEntry* FormAtPosition(FormList* pList, LONG lPosition);
// The shared overlay folder is enabled on the model and switched on for the printer.
BOOL IsSharedFolderOn(LPPROPSHEETPAGEW pPage);

// Formats into a buffer of cchOut characters (the text cut to fit; wsprintfW writes at most 1024).
inline void FormatText(LPWSTR pszOut, size_t cchOut, LPCWSTR pszFormat, ...) {
  WCHAR szTemp[1025] = {};
  va_list args;
  va_start(args, pszFormat);
  wvsprintfW(szTemp, pszFormat, args);
  va_end(args);
  lstrcpynW(pszOut, szTemp, static_cast<int>(cchOut));
}
