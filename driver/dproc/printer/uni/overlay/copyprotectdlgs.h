#pragma once
#include <windows.h>
#include <prsht.h>
INT_PTR OpenShareNumberDlg(HWND, LPPROPSHEETPAGEW);
INT_PTR OpenCopyProtectStringDlg(HWND, LPPROPSHEETPAGEW);
INT_PTR OpenUCopyCAdjustDlg(HWND, LPPROPSHEETPAGEW);
INT_PTR OpenPspCAdjustDlg(HWND, LPPROPSHEETPAGEW);
