// The owner drawing of the copy-protect pattern's colour and pile-up combos, shared by the
// copy-protect dialogs and their pages.
#pragma once

#include <windows.h>

// A colour combo whose item data are option rows with the colour ids 1 black, 6 magenta and
// 7 cyan: the row's icon when the rules mark it, the swatch of the colour and the row's text.
void DrawCopyProtectColorItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
// A pile-up combo whose rows have the ids 0 front and 1 back: the cell of the pile-up picture
// (back: cell 1, any other id: cell 0) and the row's text.
void DrawCopyProtectPlacementItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
