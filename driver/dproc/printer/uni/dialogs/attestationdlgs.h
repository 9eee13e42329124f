// The setting dialogs of the Initialize page: Attestation Setting (template 158: public or recorded
// user, the user's name and password), Department Setting (160: department name and password) and
// Email Setting (159: the notification address). Each edits the sheet's working settings, keeps a
// snapshot taken at its start and puts it back on Cancel. Passwords are kept only enciphered.
#pragma once

#include <windows.h>
#include <prsht.h>

#define ATTESTATION_DIALOG_ID 158
#define EMAIL_DIALOG_ID 159
#define DEPARTMENT_DIALOG_ID 160

INT_PTR CALLBACK AttestationSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DepartmentSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EmailSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The openers (modal, the page as context); IDOK, IDCANCEL, or -1 when the dialog cannot start.
INT_PTR OpenAttestationSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
INT_PTR OpenDepartmentSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
INT_PTR OpenEmailSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage);

// The address test of the Email Setting dialog: empty (or not convertible) is accepted; otherwise
// exactly one at sign, neither first nor last; bytes inside double-byte characters do not count.
BOOL IsValidEmailAddress(LPCWSTR pszAddress);
