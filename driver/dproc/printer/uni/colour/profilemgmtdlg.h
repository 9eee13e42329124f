// The Color Profile Management dialog: a frame (templates 218 and 219) with a tab per kind of the
// printer-resident profile lists and one page inside it (126: the device's profiles beside the
// driver's list; 2524: the driver's list alone) that edits the sheet's working copies of the lists
// and stores them at OK.
#pragma once

#include <windows.h>
#include <prsht.h>

#define PROFILE_MGMT_DLG_ID 218
#define PROFILE_MGMT_DLG2_ID 219
#define PROFILE_PAGE_ID 126
#define PROFILE_PAGE2_ID 2524
#define PROFILE_DRIVER_LIST_MAX 10

// From the frame to its page.
#define WM_PROFILE_SELCHANGING (WM_APP + 1000)  // 0: the rows were saved, the tab may change; 1: refused
#define WM_PROFILE_SELCHANGE (WM_APP + 1001)    // the tab changed: the lists are refilled
#define WM_PROFILE_APPLY (WM_APP + 1002)        // OK: the lists are stored; 1
#define WM_PROFILE_ACTIVATE (WM_APP + 1003)     // the frame became active; 1

INT_PTR CALLBACK ProfileManagementDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ProfilePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ProfilePage2Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 1 after OK (the lists stored), 2 after Cancel.
INT_PTR OpenColorProfileMgmtDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
