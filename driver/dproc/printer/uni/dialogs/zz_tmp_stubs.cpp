#include <windows.h>
#include <prsht.h>
#include "framework/controlwrappers.h"
#include "modeldata/optiontables.h"
INT_PTR OpenShareNumberDlg(HWND, LPPROPSHEETPAGEW) { return 2; }
INT_PTR OpenCopyProtectStringDlg(HWND, LPPROPSHEETPAGEW) { return 2; }
INT_PTR OpenUCopyCAdjustDlg(HWND, LPPROPSHEETPAGEW) { return 2; }
INT_PTR OpenPspCAdjustDlg(HWND, LPPROPSHEETPAGEW) { return 2; }
void DrawCopyProtectColorItem(HWND, const DRAWITEMSTRUCT* p) { if (p->itemData) DrawOwnerItem(p, 0, reinterpret_cast<const OptionEntry*>(p->itemData)->szName); }
void DrawCopyProtectPlacementItem(HWND, const DRAWITEMSTRUCT* p) { if (p->itemData) DrawOwnerItem(p, 0, reinterpret_cast<const OptionEntry*>(p->itemData)->szName); }
