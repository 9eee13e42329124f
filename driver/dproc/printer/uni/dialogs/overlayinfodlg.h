// The Overlay Information dialog of the Overlay page (templates 119 and 212 for host form files,
// 195 for forms stored on the printer) and the Overlay Form file Management dialog it opens for
// the printer's forms (templates 127 and 194).
#pragma once

#include <windows.h>
#include <prsht.h>

#define OVERLAY_INFO_DLG_ID 119
#define OVERLAY_INFO_2P_DLG_ID 212
#define OVERLAY_INFO_DEVICE_DLG_ID 195
#define OVL_FORM_MNG_DLG_ID 127
#define OVL_FORM_MNG_TYPE2_DLG_ID 194

// The Overlay Information dialog over the sheet page: the caller hands the forms shown first in the
// sheet's work area (pSelectedOverlayForm, and pSecondPageOverlayForm for the two-page template).
// 1 after OK, and after Cancel once Import or Delete changed the stored list; 2 after Cancel; -1
// when the dialog cannot be created.
INT_PTR OpenOverlayInfoDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK OverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The Overlay Form file Management dialog over the sheet's device form list: 1 after OK (the
// sheet's list rebuilt from the dialog's rows), 2 after Cancel, -1 when it cannot be created.
INT_PTR OpenFormFileManagementDlg(HWND hOwner, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK OvlFormMngDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Ends the dialog with 2; 1.
BOOL CancelDialog(HWND hDlg);

// The cells of an owner-drawn list-view row of the form management and colour-profile lists: the
// device icon at the row's left edge, and the texts of columns 0, 1 and 2.
void DrawListIconCell(HWND hDlg, const DRAWITEMSTRUCT* pItem);
void DrawListNameCell(HWND hDlg, const DRAWITEMSTRUCT* pItem);
void DrawListSubItemCell(HWND hDlg, const DRAWITEMSTRUCT* pItem);
void DrawListThirdCell(HWND hDlg, const DRAWITEMSTRUCT* pItem);
