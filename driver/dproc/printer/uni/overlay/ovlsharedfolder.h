// The Overlay Shared Folder dialog of the printer's Settings page: the network folder that holds a
// printer's shared overlay forms (a device option), typed or chosen with the folder browser, and
// accepted only when it is a network path that exists and can be written.
#pragma once

#include <windows.h>
#include <prsht.h>

#define OVL_SHARED_FOLDER_TEMPLATE_ID 221
#define OVL_SHARED_FOLDER_BROWSE_ID 222  // the display-string table of the folder browser
#define IDC_OVL_SHARED_FOLDER_LABEL 3290
#define IDC_OVL_SHARED_FOLDER_EDIT 3291
#define IDC_OVL_SHARED_FOLDER_BROWSE 3292
#define IDC_OVL_SHARED_FOLDER_SEPARATOR 1069
#define OVL_SHARED_FOLDER_LIMIT 259
#define OVL_SHARED_FOLDER_MSG_CAPTION 1
#define OVL_SHARED_FOLDER_MSG_NOT_NETWORK 297
#define OVL_SHARED_FOLDER_MSG_NOT_FOUND 271
#define OVL_SHARED_FOLDER_MSG_NOT_WRITABLE 298
#define OVL_SHARED_FOLDER_HELP_TOPIC 8092
// The widest status text of the folder browser, in pixels of its window.
#define OVL_SHARED_FOLDER_STATUS_WIDTH 420

// The dialog procedure; the dialog ends with 1 (OK) or 2 (Cancel).
INT_PTR CALLBACK OvlSharedFolderDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Opens the dialog modally over the page (its sheet page as the context): 1 OK, 2 Cancel, -1 when
// it cannot be created.
INT_PTR OpenOverlaySharedFolderDlg(HWND hOwner, LPPROPSHEETPAGEW pPage);

// The folder browser's callback: its title and the selected folder as its status text.
int CALLBACK BrowseFolderCallback(HWND hBrowse, UINT uMsg, LPARAM lParam, LPARAM lpData);
// The status text of a folder path on a device context: the path itself when it is narrower than
// the limit, else the path cut from its end until it is narrower and then "..." appended.
void ShortenFolderStatusText(HDC hdc, LPCWSTR pszPath, LONG lMaxWidth, LPWSTR pszOut, DWORD cchOut);
