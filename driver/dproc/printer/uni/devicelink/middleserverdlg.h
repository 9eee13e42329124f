// The middle-server authentication dialog: the middle server's own input items, built at run time
// from the stored ControlInfo, pre-filled with the earlier answers, checked, and stored as the
// record of answers ("InterimUITmp") that the device login and the job header send on. It runs at
// print time as the popup Popup_MiddleServerAuthenticDlg and from a document page of an open sheet
// (on the sheet's copies).
#pragma once

#include <windows.h>
#include <prsht.h>

#include "devicelink/dlnkcom.h"
#include "devicelink/middleserveritems.h"
#include "settings/oemdev.h"

struct SheetWorkArea;

// The dialog's data (its DWLP_USER), zeroed while it runs.
struct MiddleServerDialogParams {
  HANDLE hPrinter;
  OEMDEV* pOemDev;          // edited in place
  OEMDEV* pOemDevSnapshot;  // for "CANCEL"
  BYTE* pControlInfo;
  DWORD dwReserved;
  DWORD dwRevision;  // the stored "RenewalFlag"
  BYTE* pInterim;    // the working answers
  BYTE* pBackup;     // the answers as the dialog opened
  DEVOPTION* pDevOption;
  SheetWorkArea* pWork;
  DWORD bNoControlInfo;
  MiddleServerItemNode* pItems;
  DWORD bPopup;  // 1 when no sheet work area is used
  WCHAR szVendor[64];
};

// 1 confirmed with "OK", 2 cancelled or failed. The page path passes its page and no work block;
// the popup passes no page and its own zeroed work block.
INT RunMiddleServerAuthDialog(LPPROPSHEETPAGEW pPage, HWND hOwner, OEMDEV* pOemDev, DEVOPTION* pDevOption,
                              HANDLE hPrinter, DLNKCom* pCom, SheetWorkArea* pBlock);

INT_PTR CALLBACK MiddleServerDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The checks and the conversion of the dialog's controls into the working record.
BOOL ValidateEntry(HWND hDlg, const MiddleServerItemNode* pNode, DWORD dwId);
BOOL ValidateTextEntries(HWND hDlg, BOOL bShow);
BOOL ValidateListEntries(HWND hDlg, BOOL bShow);
BOOL ConvertEntries(HWND hDlg, BOOL bStore);
void ShowEntryError(HWND hDlg, LPCWSTR pszCaption);
