// The tooltip of the Easy Set combo box (control 1132 of every document page): one per sheet, kept
// in the sheet's EasySetList, it follows whichever page's combo box is dropped down and shows the
// comment of the highlighted set beside the item. The Easy Set area fills its texts
// (AddComboTipText) and hands it every notification of the combo box (ComboTipOnCommand, declared
// in easysetui.h).
#pragma once

#include <windows.h>
#include <prsht.h>

#include "easyset/easysetlist.h"
#include "easyset/easysetui.h"

#define EASYSET_COMBO_TIP_PERIOD 100  // ms

// Starts following the combo box: last selection -1, a 100 ms timer on the dialog.
void StartComboTip(EasySetComboTip* pTip, HWND hDlg, int nControlId);
// Stops: the tooltip window destroyed, the timer killed.
void StopComboTip(EasySetComboTip* pTip, HWND hDlg, int nControlId);
// The timer's procedure: finds the window's sheet list and updates its tip.
void CALLBACK ComboTipTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
// One tick: shows, moves, hides or destroys the tooltip for the combo's current selection.
void UpdateComboTip(EasySetComboTip* pTip, HWND hDlg, UINT_PTR idEvent);
