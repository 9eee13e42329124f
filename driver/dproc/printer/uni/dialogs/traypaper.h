// The tray media dialogs of the Basics page: Paper Setting (media type, weight, colour and
// pre-punched holes of each paper tray, beside what the device reports for its trays) and the
// auto-tray paper settings (the media the printer looks for when the tray is chosen automatically).
#pragma once

#include <windows.h>
#include <prsht.h>

#define PAPER_SETTING_DIALOG_ID 130
#define AUTO_TRAY_PAPER_DIALOG_ID 164

INT_PTR CALLBACK PaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AutoTrayPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// 1 after OK, 2 after Cancel, another value when the dialog could not be shown.
INT_PTR OpenPaperSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenAutoTrayPaperDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
