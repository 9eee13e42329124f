// The Color Adjust dialog (template 146): a frame with the scope radios, the object list, a tab
// control, the profile buttons, OK, Cancel and Help, and five child pages that edit the
// colour-adjustment block of the sheet's working settings: 147 type, brightness, contrast and
// chroma; 148 colour balance; 149 gray compensation, screen and smoothing; 162 the settings that
// figures follow; 189 the ICM profiles.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

#define COLOR_ADJUST_DLG_ID 146
#define COLADJ_MATCHING_PAGE_ID 147
#define COLADJ_BALANCE_PAGE_ID 148
#define COLADJ_OTHER_PAGE_ID 149
#define COLADJ_EACH_PAGE_ID 162
#define COLADJ_ICM_PAGE_ID 189

// Messages from the dialog to its pages (wParam and lParam carry nothing).
#define WM_COLADJ_APPLY (WM_APP + 1002)    // 1 when the page's values are valid and stored, else 0
#define WM_COLADJ_REFRESH (WM_APP + 1003)  // the page fills its controls from the settings; 1

// Controls of the frame.
#define IDC_COLADJ_OBJECTS 1739
#define IDC_COLADJ_ALL 1740
#define IDC_COLADJ_EACH 1741
#define IDC_COLADJ_TABS 1877
#define IDC_COLADJ_FRAME 1878
#define IDC_COLADJ_PLACEHOLDER 1890
#define IDC_COLADJ_MANAGE 1528
#define IDC_COLADJ_DOWNLOAD 1393
#define IDC_COLADJ_DEFAULT 1032

// One row of the page table: the page's template id and procedure.
struct ColorAdjustPageRow {
  ULONGLONG qwDialogId;
  DLGPROC pfnProc;
  ULONGLONG qwReserved;
};
extern const ColorAdjustPageRow ColorAdjustPageTable[];

INT_PTR CALLBACK ColorAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColMatchingPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColBalancePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColOtherPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColEachPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK IccProfPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The dialog, modal over a document sheet page: 1 OK, 2 Cancel (the settings as they were), -1
// when it cannot be created.
INT_PTR OpenColorAdjustTabDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);

// Frame operations (the dialog's window and the page context).
void SelectMatchScopeRadio(HWND hDlg, LPPROPSHEETPAGEW pPage);
void SelectMatchObjectItem(HWND hDlg, LPPROPSHEETPAGEW pPage);
void SyncColorAdjustFrame(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL IsColorAdjustTabMode(LPPROPSHEETPAGEW pPage);
void SwitchColorAdjustPage(HWND hWnd, LPPROPSHEETPAGEW pPage);

// The apply steps of the pages: information icons shown on hWnd when nState is 5, hidden
// otherwise, and what is enabled on the page.
void ApplyColMatchingPage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState);
void ApplyColBalancePage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState);
void ApplyColOtherPage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState);
void ApplyColEachPage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState);
void ApplyIccProfPage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState);

namespace coladj {

// The model's colour-adjust kind is TYPE2.
BOOL IsKindType2();
// The group the pages edit: the all-objects group, or that of the object being edited; null when
// there is none (see the scope and object rules).
COLADJGROUP* TargetGroup(OEMDEV* pOemDev);
// The group of an object value of the dialog's list (0 text, 1 photo, 2 figure on TYPE2) in per-object
// scope, or the all-objects group in that scope; null otherwise.
COLADJGROUP* GroupForDefault(OEMDEV* pOemDev, LONG lObject, BOOL bPerObject);
// The value of the object selected in the dialog's list 1739; FALSE when nothing is selected.
BOOL SelectedObject(LPPROPSHEETPAGEW pPage, LONG* pValue);
// The sheet page a page or the dialog keeps.
LPPROPSHEETPAGEW PageOf(HWND hWnd);
// The Color Adjust dialog of the sheet (from the slots), or null.
HWND ColorAdjustWindow(LPPROPSHEETPAGEW pPage);
// The tooltip window the pages' rule checks use (the Quality page's).
HWND QualityTip();
// The rule check of the pages: mode 0, the page, the Quality tooltip, the control, option -1.
LONG CheckRules(HWND hPage, WORD wControlId);
// What every page does after a stored value changed: PSM_CHANGED to the parent, the Easy Set mark.
void NoteChange(HWND hPage, LPPROPSHEETPAGEW pPage);
// Help of a page (WM_HELP and WM_CONTEXTMENU) with its help-id table.
void PageHelp(UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pHelpIds);
// The shared WM_INITDIALOG of the pages: page into DWLP_USER, window into its slot, icon
// rectangles and tooltips; the rule check unless bSkipRules.
void InitPage(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, HWND* pSlot, const LONG* plIcons, int nIcons,
              BOOL bSkipRules);
// Display strings (common, then the page's own table) and, unless lHintPageId is 0, the hint line.
void RefreshTexts(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, BOOL bHint);
// Empties a combo and adds every row of the named option table (display name, the row as data).
void FillOptionCombo(HWND hPage, int nId, LPCSTR pszTable);
// Selects the item whose row value equals lValue; no selection when none does. TRUE when found.
BOOL SelectOptionValue(HWND hPage, int nId, LONG lValue);
// The row value of the selected item; FALSE without a selection.
BOOL SelectedOptionValue(HWND hPage, int nId, LONG* pValue);
// A combo change of pages 149 and 162: store, rules, undo on refusal, hint, notify, page switch.
void ComboChange(HWND hPage, LPPROPSHEETPAGEW pPage, int nId, signed char* pField, LONG lPageId);
// Shows or hides an information icon control.
void ShowIcon(HWND hWnd, int nId, BOOL bShow);
// Disables the listed controls when the sheet may not change document settings.
void DisableWhenLocked(HWND hPage, LPPROPSHEETPAGEW pPage, const int* pIds, int nIds);

// A slider, edit and spin set of one adjustment (-9..+9).
struct AdjustSet {
  int nSlider, nLower, nUpper, nEdit, nSpin;
  int nMessage;  // the message text shown when its value is invalid
};
// The edit, spin, slider and limit set-up of a set.
void SetUpAdjustSet(HWND hPage, const AdjustSet& set);
// The edit's value; FALSE when the text is not a number within -9..+9.
BOOL ReadAdjustValue(HWND hPage, const AdjustSet& set, LONG* pValue);
// Spin and edit set from a value.
void ShowAdjustValue(HWND hPage, const AdjustSet& set, LONG lValue);
// The value check with messages over sets in order: FALSE after the first failure's message.
BOOL CheckAdjustValues(HWND hPage, const AdjustSet* pSets, int nSets);
// EN_CHANGE of an edit: filter, check, store and move the slider; TRUE when a value was stored.
BOOL OnAdjustEdit(HWND hPage, const AdjustSet& set, signed char* pField);
// The slider moved: spin to its position, then the edit handling once more.
void OnAdjustSlider(HWND hPage, const AdjustSet& set, signed char* pField);

}  // namespace coladj
