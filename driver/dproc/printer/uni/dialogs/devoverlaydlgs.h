// The dialogs of the printer-stored overlays and header/footer programs: the device overlay
// dialog (template 3108), the device overlay file list with the stored overlay order (3141) and
// the two header/footer detail dialogs (185 with the device's program list, 223 with the switches
// only). Each edits the sheet's working settings in place and puts the snapshot back on Cancel.
#pragma once

#include <windows.h>
#include <prsht.h>

#define DEV_OVERLAY_INFO_DLG_ID 3108
#define DEV_OVL_DEV_FILE_DLG_ID 3141
#define HEADER_FOOTER_DETAIL_DLG_ID 185
#define HEADER_FOOTER_DETAIL_EX_DLG_ID 223
#define DEVOVL_ORDER_COUNT 100

INT_PTR CALLBACK DevOverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DevOvlDevFileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HeaderFooterDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HeaderFooterDetailExDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The openers: 1 after OK, 2 after Cancel, any other value when the dialog was not shown.
INT_PTR OpenDevOverlayInfoDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
// Before the call the caller puts the current number into the work area's DevOvlPickedNumber; on
// 1 it holds the chosen number.
INT_PTR OpenDevOvlDevFileDlg(HWND hParentDlg, LPPROPSHEETPAGEW pPage);
// Template 223 when the model's "HeaderFooter_DlgType" is 2, else 185.
INT_PTR OpenHeaderFooterDetailDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);

// The per-user overlay order ("Order" under ...\DevOvlDevFile\ of the printer): 1 with the 100
// numbers when the stored value is exactly 400 bytes holding each of 1..100 once, else 0.
BOOL ReadDevOvlOrder(LPPROPSHEETPAGEW pPage, LONG* pOrder);
// Writes the 100 numbers: 1 when written.
BOOL WriteDevOvlOrder(LPPROPSHEETPAGEW pPage, const LONG* pOrder);
// The number of a row from its number text: its digits, other characters ignored.
LONG ParseDevOvlRowNumber(LPCWSTR pszText);

// The list view of dialog 185 (the chosen program's texts and switches); bCreateColumns the first
// time.
void FillHeaderFooterDetailList(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bCreateColumns);
