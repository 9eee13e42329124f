// The common frame of the detail dialogs: the device library's dialog hook first, the snapshot of
// the working settings that Cancel restores, the settings-rule check after every change, Default,
// numeric fields with up-down controls and the out-of-range message.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#define DETAIL_DEFAULT_BUTTON 1032

// ZEDQ_DEV's hook: TRUE when it handled the message, with its result (sign-extended) in *pResult;
// FALSE when it did not or when the library or its entry point is missing.
BOOL CallDeviceDialogHook(LONG lHookId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult);

// The common steps of WM_INITDIALOG: the page into DWLP_USER, the rules for the whole dialog, the
// hint line, and the snapshot of the working settings.
void DetailDialogInit(HWND hDlg, LPPROPSHEETPAGEW pPage, HWND hTipWnd, LONG lDialogId);

// A control changed a setting: the field (cbField bytes) takes the new value and the rules run for
// the control; when they decline or forbid it the old value is put back. The rules' result.
LONG DetailDialogChange(HWND hDlg, HWND hTipWnd, WORD wControlId, void* pField, const void* pNewValue,
                        size_t cbField, LONG lDialogId);

// When the sheet's settings may not be edited: the controls of the list (ended by an id of 0 or
// less) disabled; ids the dialog lacks are skipped.
void DetailDisableReadOnly(HWND hDlg, LPPROPSHEETPAGEW pPage, const int* pIds);

// Help (id 9): the text-fit report over the controls of the list (ended by an id of 0) when it
// runs (left Shift, Ctrl and Alt held and the printer's "ClipTest" value nonzero), else the help
// topic of the dialog. 0.
struct DetailClipControl {
  int nId;
  LONG lKind;  // CLIPTEST_* of framework/cliptest.h
};
INT_PTR DetailDialogHelp(HWND hDlg, LONG lTopic, LPCWSTR pszReportName, const DetailClipControl* pControls);

// WM_DRAWITEM of the detail dialogs with a hint line: the tips bulb of control 1015 (TRUE); any
// other control is left undrawn (FALSE).
BOOL DrawTipsBulbButton(HWND hDlg, const DRAWITEMSTRUCT* pItem);

// Cancel: the whole working settings record back from the snapshot, the dialog ended with 2; 0.
INT_PTR CancelDialogRestore(HWND hDlg, LPPROPSHEETPAGEW pPage);

// Default: the fields (offset and size within the settings record, ended by a size of 0) from the
// sheet's default settings, then the rules and the hint line as at the start.
struct DetailField {
  size_t offset;
  size_t size;
};
void DetailDialogDefault(HWND hDlg, HWND hTipWnd, const DetailField* pFields, LONG lDialogId);

// UDN_DELTAPOS of an up-down control: the new value, kept within the control's range, written
// into its buddy edit in the field's format; the spin echo set. 1.
INT_PTR DetailSpinDeltaPos(HWND hDlg, const NMUPDOWN* pNotify, void (*pfnFormat)(LONG, LPWSTR, DWORD));
// EN_CHANGE of a numeric edit: the parsed value, and the up-down position unless the change was
// the up-down control's own echo.
LONG DetailEditChanged(HWND hDlg, int nEditId, int nSpinId, LONG (*pfnParse)(LPCWSTR));

// The out-of-range message: MessageStr entry 2 (a backslash makes a line break) followed by the
// format entry, filled with the values, under the caption of entry 1; the focus goes to the edit.
void ShowRangeMessage(HWND hDlg, LONG lFormatEntry, int nEditId, ...);
// The same for a range in 1/100 inch whose entry reads its limits as "%d.%02d": filled with
// lower / 100, |lower mod 100|, upper / 100, |upper mod 100|; a limit between -1 and 0 keeps its sign.
void ShowHundredthsRangeMessage(HWND hDlg, LONG lFormatEntry, int nEditId, LONG lLower, LONG lUpper);
