// The Initialize page (page id 161, template 161 of ZEDQ_DLG, export Prc_DocInitializeProc): user
// attestation, department administration with its access number, and e-mail notification, each
// with the button of its setting dialog.
#pragma once

#include <windows.h>
#include <prsht.h>

#define INITIALIZE_PAGE_ID 161

// The page procedure behind the export Prc_DocInitializeProc.
INT_PTR InitializePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The shared PSN_APPLY handler: the sheet commits the settings itself; 0 (PSNRET_NOERROR).
INT_PTR ApplyPageNow(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The shared WM_PAINT handler: the device library's logo of kind 6 over the client area; TRUE.
INT_PTR PaintPageLogoKind6(HWND hDlg);
