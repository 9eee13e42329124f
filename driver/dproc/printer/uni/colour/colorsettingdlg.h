// The Color Setting dialog (its settings are the device library's; the driver adds help, the
// profile download tool and the profile management) and the ICM Setting dialog of the Quality page.
#pragma once

#include <windows.h>
#include <prsht.h>

#define ICM_SETTING_DLG_ID 129
// Sent by the Color Setting dialog to itself after the profile management stored new lists, so that
// the device library's part refreshes its profile choices.
#define WM_COLORSETTING_PROFILES_CHANGED (WM_USER + 100)

// The template (and the device hook's dialog id) of the Color Setting dialog for the model's
// colour-setting kind, for a sheet page or for no page.
LONG GetColorSettingTemplate(LONG lKind, BOOL bSheetPage);

INT_PTR CALLBACK ColorSettingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK IcmSettingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 1 after OK, 2 after Cancel (the Color Setting dialog's end value is the device library's).
INT_PTR OpenColorSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenIcmSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
// 1 whatever the argument.
BOOL AlwaysTrue(LPARAM lUnused);
