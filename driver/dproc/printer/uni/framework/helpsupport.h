// Help of the pages and dialogs: the help file beside ZEDQ_PRC (compiled HTML help, or the older
// WinHelp file on systems before Vista), help requests, and the context-help hit test.
#pragma once

#include <windows.h>

// 1 when the path names ZEDQ_BAS.CHM, 0 when it names an existing ZEDQ_BAS.HLP.
int GetHelpFilePath(LPWSTR pszPath, DWORD cchPath);
// A help request with the WinHelp command numbers (HELP_CONTEXT, HELP_CONTEXTMENU, HELP_WM_HELP).
void ShowHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData);
// A dialog's WM_HELP (help for the control under the request, or the dialog) or WM_CONTEXTMENU
// (help for the clicked window) with the dialog's control-to-topic pairs (ended by 0).
void ShowDialogItemHelp(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pHelpIds);
// TRUE when a right click (lPos as WM_CONTEXTMENU's lParam) on hWnd of the dialog concerns a
// control of the list (control ids ended by 0).
BOOL IsContextHelpTarget(HWND hDlg, HWND hWnd, LPARAM lPos, const LONG* plControlIds);
void ScreenToClientRect(HWND hWnd, RECT* pRect);
// The window a right click (lPos as WM_CONTEXTMENU's lParam) on a page asks help for: the control
// that got the click; for a click on the page itself the printer figure or printer information of
// the preview pane under the point when the model offers it; else the page.
HWND GetContextHelpTarget(HWND hDlg, HWND hWnd, LPARAM lPos);
