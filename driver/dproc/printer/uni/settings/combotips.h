// Tooltips of combo-box items: the selection kept when a dropped list is left without a choice,
// the reason a rule gave for the highlighted item shown while the list is open, and the full text of
// a long item on a few combo boxes whose lists are narrower than their texts.
#pragma once

#include <windows.h>
#include <prsht.h>

// --- Selection tracking and hover tips (every page) --------------------------------------------
// WM_COMMAND of a page: keeps the selection of a list being dropped and restores it when the list is
// left without a choice; a command from another control closes a list still open.
void TrackComboNotification(HWND hDlg, WPARAM wParam, HWND hCtl);
// Every message of a page, first: watches a dropped list with a 100 ms timer that shows the rules'
// tip text of the highlighted item beside the list. Consumes nothing.
void ComboTipDlgHook(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void StartComboHoverTimer(HWND hDlg, LONG lControlId);
void StopComboHoverTimer(HWND hDlg);
void CALLBACK ComboHoverTimerProc(HWND hDlg, UINT uMsg, UINT_PTR uId, DWORD dwTime);
void FollowComboSelection(HWND hDlg, LONG lControlId);
// The tooltip window of the hover tips, null while none is shown (tests, the page's teardown).
HWND GetComboHoverTipWindow();

// --- Long-item tips (single combo boxes of a few dialogs) ----------------------------------------
struct ComboItemTip {
  LONG lControlId;  // -1 marks the end item
  WNDPROC pfnOld;
};
// Packed: the sheet's list lies in the packed work area of its sheet context.
#pragma pack(push, 1)
struct ComboItemTipList {
  LONG lCount;
  ComboItemTip* pItems;
  HWND hTipWnd;
};
#pragma pack(pop)
#define COMBO_TIP_FORM_DIRECT 1  // the list is the dialog's DWLP_USER
#define COMBO_TIP_FORM_SHEET 0   // the list is in the work area of the sheet of the dialog's page

// The sheet's list, null without a work area.
ComboItemTipList* GetSheetComboItemTipList(LPPROPSHEETPAGEW pPage);
LONG InitComboItemTips(LPPROPSHEETPAGEW pPage, HWND hDlg, LONG lCapacity);
LONG AllocComboItemTipList(ComboItemTipList* pList, HWND hDlg, LONG lCapacity);
LONG AddComboItemTip(LPPROPSHEETPAGEW pPage, HWND hDlg, LONG lControlId);
LONG SubclassComboItemTip(ComboItemTipList* pList, HWND hDlg, LONG lControlId, LONG lForm);
void FreeSheetComboItemTips(LPPROPSHEETPAGEW pPage, HWND hDlg);
void FreeComboItemTipList(ComboItemTipList* pList, HWND hDlg);
void ResetSheetComboItemTips(LPPROPSHEETPAGEW pPage);
void ResetComboItemTipList(ComboItemTipList* pList);
void DestroySheetComboItemTipWnd(LPPROPSHEETPAGEW pPage);
void DestroyComboItemTipWnd(ComboItemTipList* pList);
// Shows the selected item's full text beside the open list when it does not fit the list.
void ShowComboItemTip(HWND hCombo, HWND hList, HWND hTipWnd);
