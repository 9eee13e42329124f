// The My Tab Setting dialog (template 861) that the printer's Settings page opens from button 860.
#pragma once

#include <windows.h>
#include <prsht.h>

#define MYTAB_SETTING_DLG_ID 861

INT_PTR CALLBACK MyTabSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 863 and 864 only while 862 is checked; 865 only while 862 is checked and 863 and 864 are not.
void UpdateMyTabSettingEnables(HWND hDlg);
// Runs the dialog on the printer sheet's working device options; PSM_CHANGED to the sheet on OK.
INT_PTR OpenMyTabSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
