// The Custom Paper Setting dialog of the printer's Settings page: add, delete, name and size the
// printer's custom papers; OK saves the record and the spooler forms.
#pragma once

#include <windows.h>
#include <prsht.h>

#define CUSTOM_PAPER_DIALOG_ID 115

// The row whose entry the name, size and unit controls show; -1 when none.
extern LONG CustomPaperCurIndex;

INT_PTR CALLBACK CustomPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 1 after OK (the papers are saved), 2 after Cancel, another value when it could not be shown.
INT_PTR OpenCustomPaperDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
