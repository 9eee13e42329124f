// The owner drawing of option list items that the detail dialogs and pages share: an option row's
// icon and name, or a colour swatch and the name, with the focus rectangle of the item.
#pragma once

#include <windows.h>

#include "modeldata/optionrows.h"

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

// The frame every owner-drawn option list item shares: the focus rectangle alone for the empty
// item; for an item drawn whole or (de)selected, the background and then the content of the item's
// option row (item data; nothing when it has none) with the row's display name; the focus
// rectangle when the item takes or holds the focus.
using OptionRowContent = void (*)(const DRAWITEMSTRUCT* pItem, const OptionEntry* pRow, const WCHAR* pszName);
void DrawOptionRow(const DRAWITEMSTRUCT* pItem, OptionRowContent content);
// An option row's display name, copied out of the packed row and always terminated.
void CopyOptionRowName(const OptionEntry* pRow, WCHAR (&name)[OPTION_NAME_SIZE + 1]);
