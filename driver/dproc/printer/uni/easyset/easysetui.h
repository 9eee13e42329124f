// The Easy Set user interface of the document sheet: the Easy Set area that every document page
// carries (combo 1132 of the stored sets, Save 1133, Edit 1134), the drawing of set items and of
// the icon combo shared by the Save and Edit dialogs, the Save Easy Set, Edit Easy Set and Easy Set
// Option Setting dialogs and the settings-file dialog of import and export.
// Library zedq_easyset_ui; include as "easyset/easysetui.h".
#pragma once

#include <windows.h>
#include <prsht.h>

#include "easyset/easysetlist.h"
#include "settings/oemdev.h"

// Dialog templates of ZEDQ_DLG.
#define EASYSET_SAVE_TEMPLATE 167
#define EASYSET_SAVE_MSG_STORE_FAILED 244  // the set could not be stored
#define EASYSET_SAVE2_TEMPLATE 220  // Save with the restore items (model switch Dlg_EasySet = 2)
#define EASYSET_EDIT_TEMPLATE 168
#define EASYSET_FILE_TEMPLATE 169  // child template of the settings-file dialog
#define EASYSET_OPTION_TEMPLATE 170

#define EASYSET_MAX_SHARED 30    // shared sets, the Default set included
#define EASYSET_MAX_PERSONAL 20  // personal sets
#define EASYSET_MAX_ENTRIES 50   // all sets

// --- The Easy Set area of the pages ---------------------------------------------------------------
// Every document page passes each message here (from its hook chain) before its own handling: the
// sheet's lists and list of sets at WM_INITDIALOG, the combo refresh at PSN_SETACTIVE, applying a
// chosen set, Save and Edit, storing at the first page's PSN_APPLY, freeing at WM_DESTROY. The
// result is not used.
INT_PTR HandleEasySetArea(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Writes the list's current set into the settings record's selection (kind and name); PSM_CHANGED
// to the window's parent when that changed it.
void SyncOemDevEasySetSelection(HWND hWnd, EasySetList* pList, OEMDEV* pOemDev);
// Refills combo 1132 of the window with the sheet's sets (item data the entry, tooltip the comment).
void FillEasySetCombo(HWND hWnd, LPPROPSHEETPAGEW pPage);
// One owner-drawn set item: source 0 the Edit dialog's list box (item data an EasySetEditItem),
// source 1 the Easy Set combo (item data an EasySetEntry or 0 for "Untitled").
void DrawEasySetItem(HWND hWnd, const DRAWITEMSTRUCT* pItem, LONG lSource);
// One item of an icon-number combo (items "%03d"): the icon centred.
void DrawEasySetIconItem(HWND hWnd, const DRAWITEMSTRUCT* pItem);
// 1 when the model offers the icon number (staple icons need the Staple switch, punch icons the
// HolePunch switch).
LONG IsEasySetIconOffered(LONG lIcon);
// Adds "%03d" for every offered icon number below the icon count; returns the icon count.
LONG FillEasySetIconCombo(HWND hDlg, int nControlId);
// The icon number of an item text of the icon combo (its leading decimal digits).
LONG EasySetIconNumberOf(LPCWSTR pszText);
// The combo position of an icon number; a number not offered or not below the count gives count-1.
LONG EasySetIconComboPos(LONG lIcon);

// The combo tooltip of the Easy Set combo: every notification of combo 1132 is handed to it.
void ComboTipOnCommand(EasySetComboTip* pTip, HWND hDlg, WPARAM wParam, LPPROPSHEETPAGEW pPage);

// --- Dialog openers (modal, ZEDQ_DLG templates; the EndDialog value, -1 when none could be made) ---
// Save Easy Set (template 220 when the model's Dlg_EasySet switch is 2, else 167); 1 when saved.
INT_PTR OpenEasySetSaveDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
// Edit Easy Set (template 168); 1 when the sheet's list was rebuilt and stored.
INT_PTR OpenEasySetEditDlg(HWND hParent, LPPROPSHEETPAGEW pPage);

// The Option Setting dialog edits the restore items of one set in place, on OK only.
struct EasySetOptionContext {
  LPPROPSHEETPAGEW pPage;
  BYTE* pRestore;  // the set's eight restore bytes
};
INT_PTR OpenEasySetOptionDlg(HWND hParent, EasySetOptionContext* pContext);

// EndDialog with IDCANCEL; 1 (the Cancel handler of the Save dialog).
INT_PTR EndDialogCancel(HWND hDlg);

INT_PTR CALLBACK SaveEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EditEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EasySetOptionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The restore-item boxes 1920-1926 (1928 always hidden) of the Option and Save dialogs.
void SetRestoreItemChecks(HWND hDlg, LPPROPSHEETPAGEW pPage, const BYTE* pFlags);
void UpdateWatermarkShareCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ReadRestoreItemChecks(HWND hDlg, LPPROPSHEETPAGEW pPage, BYTE* pFlags);
// Hides 1922, 1923 and 1924 as the model's paper-type, overlay and per-page switches say.
void HideRestoreItemsByModel(HWND hDlg);

// --- The settings-file dialog of import and export --------------------------------------------------
#define EASYSET_FILE_EXPORT 0
#define EASYSET_FILE_IMPORT 1
struct EasySetFileRequest {
  LONG mode;  // EASYSET_FILE_IMPORT or EASYSET_FILE_EXPORT
  HWND hOwner;
  WCHAR szPath[MAX_PATH];  // the chosen file on return
  WCHAR szName[EASYSET_NAME_CHARS];
  WCHAR szComment[EASYSET_COMMENT_CHARS];
  HANDLE hPrinter;   // the sheet's printer (model and driver name)
  HWND hEditDialog;  // import: the Edit dialog whose list box 1907 holds the sets, or null
};
// 1 when the user chose a file (on import one that passed the header tests), 0 when cancelled or
// failed.
LONG RunEasySetFileDialog(EasySetFileRequest* pRequest);
UINT_PTR CALLBACK EasySetFileHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Every '|' among the first min(length, maximum) characters becomes 0; returns that count.
LONG SplitFilterString(LPWSTR pszText, LONG lMaximum);
// At WM_SHOWWINDOW of a file dialog's hook: an owner-less file dialog comes to the front. 0.
LONG RaiseFileDialog(HWND hHook, BOOL bShown, LPARAM lUnused);
