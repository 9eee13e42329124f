// What the copy-protect edit dialog, its pages and the driver-type dialog share: the page context in
// the window's user data, the working settings, the rule check after a change, and the combo boxes
// filled with model rows.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

namespace cpdlg {

LPPROPSHEETPAGEW Page(HWND hDlg);
OEMDEV* Oem(HWND hDlg);
// TRUE on the window of the driver-type dialog 3270, which hosts both pages' controls.
BOOL IsDriverDialog(HWND hDlg);
// The page into the window's user data; the window's id for the settings rules (kept when the window
// is the driver-type dialog, which names itself); the common button texts and the dialog's texts.
void Begin(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lDialogId);
// The rules for the whole window, no tooltip window and no changed control.
void RunRules(HWND hDlg);
// The rules for the whole window with the Overlay page's tooltip window (after Default).
void RunRulesWithOverlayTip(HWND hDlg);
// Every row of the model table (the first that the section names) inserted at its index, the row as
// item data; nothing when the window lacks the combo.
void FillRows(HWND hDlg, int nId, LPCSTR pszTable);
// The first item whose row value equals the value, else no selection.
void SelectRow(HWND hDlg, int nId, LONG lValue);
// The selected row's value; FALSE without a selection.
BOOL SelectedRow(HWND hDlg, int nId, LONG* pValue);
BOOL Checked(HWND hDlg, int nId);
void Check(HWND hDlg, int nId, BOOL bOn);
// The copy-protect type of the model ("CopyProtect") and its dialog kind ("CopyProtect_DlgType").
LONG CopyProtectType();
LONG CopyProtectDlgType();
// FALSE when the printer has no device link (the Reflect buttons are hidden then).
BOOL HasDeviceLink(LPPROPSHEETPAGEW pPage);

}  // namespace cpdlg
