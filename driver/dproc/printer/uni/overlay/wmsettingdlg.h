// The Watermark Setting dialog (template 111): the watermark list of the sheet with New Add,
// Delete, the arrows and Sharing, the field controls of the selected watermark, its preview, and
// OK / Cancel / Default / Help. The selected watermark is edited in place in the job settings
// (WmkInfo, wWmkListPos); each list entry carries its own copy; OK writes the list back into the
// sheet's three watermark lists, Cancel restores the settings from the snapshot.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "overlay/wmklistitem.h"
#include "settings/oemdev.h"

#define WATERMARK_DIALOG_ID 111
#define WM_APPLY_WATERMARK_SELECTION 0x600  // posted when the list drew a newly selected entry

#define IDC_WMK_UP 1679
#define IDC_WMK_DOWN 1680
#define IDC_WMK_NAME 1677
#define IDC_WMK_TEXT 1678
#define IDC_WMK_NEW 1602
#define IDC_WMK_DELETE 1684
#define IDC_WMK_PREVIEW 1693
#define IDC_WMK_VSLIDER 1696
#define IDC_WMK_HSLIDER 1697
#define IDC_WMK_POSX 1443
#define IDC_WMK_POSX_SPIN 1444
#define IDC_WMK_POSY 1447
#define IDC_WMK_POSY_SPIN 1448
#define IDC_WMK_CENTER 1342
#define IDC_WMK_ANGLE 1344
#define IDC_WMK_ANGLE_SPIN 1346
#define IDC_WMK_FONT 1350
#define IDC_WMK_STYLE 1352
#define IDC_WMK_COLOR 1351
#define IDC_WMK_SIZE 1689
#define IDC_WMK_SIZE_SPIN 1349
#define IDC_WMK_FRAME 1692
#define IDC_WMK_SHARING 1581
#define IDC_WMK_TRANSPARENT 1056
#define IDC_WMK_FIRSTPAGE 1054
#define IDC_WMK_REPEAT 1234
#define IDC_WMK_DEFAULT 1032

// 1 OK, 2 Cancel, -1 when the dialog cannot be created. The caller marks the sheet's sub-dialog.
INT_PTR OpenEditWatermarkDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK EditWatermarkDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// EnumFontFamiliesW callback filling the FaceNameList in lParam with TrueType faces of the
// display (not device fonts, not faces beginning with '@', '&' or '$'). Always continues.
int CALLBACK CollectFaceNameProc(const LOGFONTW* pLogFont, const TEXTMETRICW* pMetrics, DWORD dwType,
                                 LPARAM lParam);

// 1 when every field control holds a valid value and all went into WmkInfo; else 0 after a
// message, with the focus on the control.
LONG ReadWatermarkFields(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Every field control from WmkInfo.
void RefreshWatermarkControls(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- The watermark list (list box 1681) ----------------------------------------------------------
void FillWatermarkList(HWND hDlg, LPPROPSHEETPAGEW pPage);
struct WatermarkOrderEntry;
WatermarkRecord* FindListedWatermark(LPPROPSHEETPAGEW pPage, const WatermarkOrderEntry* pEntry);
void SyncWatermarkSelection(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG ValidateWatermarkName(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG CommitWatermarkSelection(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ApplyWatermarkSelection(HWND hDlg, LPPROPSHEETPAGEW pPage);
void UpdateWatermarkButtons(HWND hDlg, LPPROPSHEETPAGEW pPage);
// OK: the entries into the sheet's shared, personal and order lists (nothing for an empty list).
void StoreWatermarkLists(HWND hDlg, LPPROPSHEETPAGEW pPage);
void DrawWatermarkListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
// Whether the user may change shared watermarks on this sheet.
BOOL CanEditSharedWatermarks(LPPROPSHEETPAGEW pPage);
// The list's commands and notifications, dispatched by the dialog procedure.
void OnWatermarkListDrawn(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem);
void OnWatermarkNameChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnNewWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnDeleteWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnMoveWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bUp);
void OnWatermarkSharing(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Frees the block of every entry (WM_DESTROY).
void FreeWatermarkListItems(HWND hDlg);
// The selected watermark's share state of the sheet: 1 shared, 2 personal.
LONG GetWmkShareState(LPPROPSHEETPAGEW pPage);
void SetWmkShareState(LPPROPSHEETPAGEW pPage, LONG lState);
// The dialog's tooltip window for the rules (null when none).
HWND GetWatermarkTipWnd(HWND hDlg);
// Enables a control; a focused control that is disabled first hands the focus on in tab order.
void EnableDlgItemKeepFocus(HWND hDlg, int nId, BOOL bEnable);
