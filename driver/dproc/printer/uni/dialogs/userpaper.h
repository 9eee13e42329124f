// The User Defined Paper dialog of the Basics page: width, length and unit of the document's or the
// output paper's user-defined size, edited in the sheet's working settings.
#pragma once

#include <windows.h>
#include <prsht.h>

#define USER_PAPER_DIALOG_ID 151

INT_PTR CALLBACK UserDefinedPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The dialog for the page (the output paper's size when the page's dialog-mode bits ask for it):
// 1 after OK, 2 after Cancel, another value when it could not be shown.
INT_PTR OpenUserDefinedPaperDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
