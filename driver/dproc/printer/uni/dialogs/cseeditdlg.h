// The copy-protect and stamp edit dialog (template 215) with its two tab pages, the print items
// (213) and the pattern details (214), and the colour, density and contrast dialog (216) that the
// details page opens. Every control writes the sheet's working settings at once; Cancel of 215
// puts back the snapshot taken when it opened, Cancel of 216 its own copy.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "overlay/copyprotectdlg.h"

#define CSE_EDIT_DLG_ID 215
#define CSE_TYPE_PAGE_ID 213
#define CSE_DETAIL_PAGE_ID 214
#define CSE_COLOR_DLG_ID 216

// WM_COPYPROTECT_SELCHANGE (overlay/copyprotectdlg.h) goes to a page when it becomes current
// (lParam 0) or after the kind changed (lParam 1: the lists stay as they are); the page shows the
// settings again. 1.
// To the current page before it is left and before OK: a nonzero message result keeps it.
#define WM_COPYPROTECT2_SELCHANGING 33770

INT_PTR OpenCopyProtectEditDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK CopyProtect2EditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Creates the two pages inside the dialog's page frame and inserts their tabs; the first is shown.
void CreateCopyProtectTabPages(HWND hDlg, LPPROPSHEETPAGEW pPage);

INT_PTR CALLBACK CopyProtectTypePageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 1 when at least one print item is on (or the warning texts are missing); else the warning, the
// item cleared last is switched on again and 0.
BOOL CheckCopyProtectTypeItems(HWND hPage, LPPROPSHEETPAGEW pPage);

INT_PTR CALLBACK CopyProtectDetailPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

INT_PTR OpenCopyProtectCAdjustDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK CseColorSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The density range of dialog 216 (process-wide; -1 to 1 until a model rule gives another).
LONG GetCseDensityMin();
LONG GetCseDensityMax();
