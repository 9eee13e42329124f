// The copy-protect edit dialog 2124 with its print-items page 2126 and composition-method page
// (2145, or 192 on models of the second dialog kind), and the single dialog 3270 of the models whose
// driver draws the pattern, which runs both page procedures on its own window.
#pragma once

#include <windows.h>
#include <prsht.h>

#define COPY_PROTECT_EDIT_DLG_ID 2124
#define COPY_PROTECT_TAB_ID 2125
#define COPY_PROTECT_ITEM_PAGE_ID 2126
#define COPY_PROTECT_METHOD_PAGE_ID 2145
#define COPY_PROTECT_METHOD2_PAGE_ID 192
#define COPY_PROTECT_DRV_DLG_ID 3270

// From the frame to its current page. SELCHANGING: the page writes what it shows into the settings
// and answers nonzero (DWLP_MSGRESULT) when it must stay current. SELCHANGE: the page runs the rules
// and shows the settings again.
#ifndef WM_COPYPROTECT_SELCHANGING
#define WM_COPYPROTECT_SELCHANGING (WM_APP + 1000)  // 33768
#endif
#ifndef WM_COPYPROTECT_SELCHANGE
#define WM_COPYPROTECT_SELCHANGE (WM_APP + 1001)  // 33769
#endif

INT_PTR CALLBACK CopyProtectEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyProtectItemPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyProtectMethodPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyProtectDrvEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Dialog 3270 on models whose driver draws the pattern ("CopyProtect" 256), else 2124; 1 OK, 2 Cancel,
// -1 when the dialog cannot be created.
INT_PTR OpenCopyProtectDrvEditDlg(HWND hOwner, LPPROPSHEETPAGEW pPage);

// Owner-drawn items of the copy-protect lists.
void DrawAngleItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);       // text angle (strip 11100/11101)
void DrawEffectItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);      // effect (strip 11106/11107)
void DrawStampColorItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);  // stamp colour swatches
void DrawDrvPatternItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);  // pattern pictures of ZEDQ_DEV
// A masked picture of ZEDQ_IMG centred horizontally at the top of the item; nothing when either
// bitmap cannot be loaded.
void DrawItemMaskedBitmap(HWND hDlg, const DRAWITEMSTRUCT* pItem, WORD wImageId, WORD wMaskId);
// On models whose driver draws the pattern: the colour row being drawn marked while the colour mode
// is 1 or 2 (magenta and cyan marked, black not), unmarked otherwise.
void MarkDriverColorRows(HWND hDlg, const DRAWITEMSTRUCT* pItem);

// The text of the copy-protect date format (at most 31 characters); FALSE, and pszOut untouched, when
// the date or time format has no row.
BOOL BuildCopyProtectDateText(WORD wDateFormat, LONG bTimeFormat, WORD wTimeFormat, LPWSTR pszOut,
                              DWORD cchOut);
