// The owner drawing of option list items that the detail dialogs and pages share: an option row's
// icon and name, or a colour swatch and the name, with the focus rectangle of the item.
#pragma once

#include <windows.h>

// Item data: a pointer to the item's option row (OptionEntry), or null. The window is not used.
void DrawIconComboItem(HWND hWnd, const DRAWITEMSTRUCT* pItem);
// The same operation under a second name.
void DrawOwnerItemFrame(HWND hWnd, const DRAWITEMSTRUCT* pItem);
// As DrawIconComboItem, except that a row whose second field is 0 gets the swatch of its colour
// (by the row's option id) before its name.
void DrawColorSwatchItem(HWND hWnd, const DRAWITEMSTRUCT* pItem);

#define SWATCH_MASK_ID 1063
// The swatch bitmap of ZEDQ_IMG for an option id (black for any id without a colour of its own).
WORD GetColorSwatchId(LONG lOptionId);
