// Editing the My Tab arrangement: the Edit My Tab dialog (template 820) and its parts.
#pragma once

#include <windows.h>

#include "pages/mytabhost.h"

INT_PTR CALLBACK EditMyTabDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void FillMyTabEditLists(HWND hDlg, MyTabHostRecord* pRecord, BOOL bFirstTime);
void ReadMyTabEditLists(HWND hDlg);
void FillMyTabCatalogList(HWND hDlg);
void MoveMyTabListItem(HWND hDlg, int nSource, int nDest, LONG lStep);
// Copies the source without its "&" characters; the characters read including the terminator, 0
// for a null or empty source or a null destination.
LONG StripAmpersands(LPCWSTR pszSource, LPWSTR pszDest);
// The label of a group or page id from the pages' display strings (ampersands removed, Zoom and
// Numbering completed); FALSE when it has none.
BOOL GetMyTabGroupLabel(LONG lId, LPWSTR pszLabel, DWORD cch);
