// The Acquisition Setting dialog of the printer sheet: whether the device's settings are acquired
// automatically, from which device (the printer's port or an address or name), and the device
// information password the driver logs in with where the device's web service takes one.
#pragma once

#include <windows.h>
#include <prsht.h>

#define ACQUISITION_DIALOG_ID 154

INT_PTR CALLBACK AcquisitionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 1 after OK (the page acts on the changed values), 2 after Cancel (all of them back as they
// were), another value when the dialog could not be shown.
INT_PTR OpenAcquisitionSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
// The tooltip window of the page that opens the dialog, handed to the rule checks of the
// destination choice and of Default; set before OpenAcquisitionSettingDlg.
void SetAcquisitionOwnerTip(HWND hTipWnd);
