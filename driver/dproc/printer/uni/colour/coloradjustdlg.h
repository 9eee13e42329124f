// The Color Adjustment dialogs of the Quality page: brightness and contrast (template 197) or
// brightness, contrast and density (template 225) of monochrome printing, each as a slider, a
// signed edit with an up-down control and the limits of its range.
#pragma once

#include <windows.h>
#include <prsht.h>

#define COLOR_ADJUST_DETAIL_DLG_ID 197
#define COLOR_ADJUST_DLG_ID 225

INT_PTR CALLBACK ColorAdjustmentDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorAdjustmentDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 1 after OK, 2 after Cancel.
INT_PTR OpenColorAdjustDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
INT_PTR OpenColorAdjustDetailDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
