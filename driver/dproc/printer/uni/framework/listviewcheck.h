// The uniqueness test of the management dialogs for colour profiles and overlay forms: the entry
// being edited in the driver's list must not share its file name and location with another row of
// that list or with a row of the list of what the printer holds.
#pragma once

#include <windows.h>

// Text of a list-view cell, at most cch - 1 characters (empty when the cell is missing).
void GetListViewCellText(HWND hList, int iItem, int iSubItem, LPWSTR pszOut, int cch);

// TRUE unless the file name typed in the edit (at most cchName characters), together with the
// location text (column 2) of the driver list's selected row, equals column 0 and column 2 of
// another row of the driver list or of any row of the printer's list (letter case ignored). TRUE
// when the dialog lacks the driver list or nothing is selected in it.
BOOL IsUniqueListViewEntry(HWND hDlg, LONG lDriverListId, LONG lPrinterListId, LONG lNameEditId, int cchName);
