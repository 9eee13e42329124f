/*
 * Paints option rows for owner-drawn lists. DrawOptionRow decides from the item's action and state
 * what to repaint, and the drawers pass it a captureless lambda that paints only picture and name.
 * The name given to the lambda is a stack copy, valid for that one call.
 */
#include "dialogs/itemdrawing.h"

#include <cstddef>
#include <cstring>

#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "modeldata/optionrows.h"

void CopyOptionRowName(const OptionEntry* pRow, WCHAR (&name)[OPTION_NAME_SIZE + 1]) {
  std::memcpy(name, reinterpret_cast<const BYTE*>(pRow) + offsetof(OptionEntry, szName),
              OPTION_NAME_SIZE * sizeof(WCHAR));
  // The buffer is one character longer than the field, so a name that fills the field keeps its
  // last character.
  name[OPTION_NAME_SIZE] = 0;
}

void DrawOptionRow(const DRAWITEMSTRUCT* pItem, OptionRowContent content) {
  if (!pItem) return;
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  // A pure focus change skips this block, so background and content are not painted again.
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    if (const auto* row = reinterpret_cast<const OptionEntry*>(pItem->itemData)) {
      WCHAR name[OPTION_NAME_SIZE + 1];
      CopyOptionRowName(row, name);
      content(pItem, row, name);
    }
  }
  // One focus call per request at most: ODA_SELECT with ODA_FOCUS runs only the first branch,
  // while ODA_SELECT alone redraws the rectangle over the new background if the control has the
  // focus.
  if (pItem->itemAction & ODA_FOCUS)
    DrawItemFocus(pItem, 0);
  else if ((pItem->itemState & ODS_FOCUS) && pItem->hwndItem && GetFocus() == pItem->hwndItem)
    DrawItemFocus(pItem, 0);
}

WORD GetColorSwatchId(LONG lOptionId) {
  switch (lOptionId) {
    case 2:
      return 1072;  // red
    case 3:
      return 1070;  // green
    case 4:
      return 1067;  // blue
    case 5:
      return 1073;  // yellow
    case 6:
      return 1071;  // magenta
    case 7:
      return 1069;  // cyan
    default:
      return 1068;  // black
  }
}

void DrawIconComboItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    DrawOwnerItem(item, row->bRuleDisabled ? row->wIconId : 0, name);
  });
}

void DrawOwnerItemFrame(HWND hWnd, const DRAWITEMSTRUCT* pItem) {
  DrawIconComboItem(hWnd, pItem);
}

void DrawColorSwatchItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // With the flag 0 and nValue 2 the row gets bitmap 1072 under mask 1063; with the flag set,
    // its own wIconId.
    if (row->bRuleDisabled)
      DrawOwnerItem(item, row->wIconId, name);
    else
      DrawOwnerItemBitmap(item, OWNER_ITEM_NO_ICON_COLUMN, GetColorSwatchId(row->nValue), SWATCH_MASK_ID, 0, name,
                          16, 16);
  });
}
