#include "dialogs/itemdrawing.h"

#include <cstddef>
#include <cstring>

#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "modeldata/optionrows.h"

namespace {

enum class Content { IconAndName, Swatch };

void DrawOptionItem(const DRAWITEMSTRUCT* pItem, Content content) {
  if (!pItem) return;
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    if (const auto* row = reinterpret_cast<const OptionEntry*>(pItem->itemData)) {
      const LONG second = row->bRuleDisabled;
      const WORD icon = row->wIconId;
      const LONG id = row->nValue;
      // The row is packed: its name is copied out rather than pointed into.
      WCHAR name[OPTION_NAME_SIZE + 1] = {};
      std::memcpy(name, reinterpret_cast<const BYTE*>(row) + offsetof(OptionEntry, szName),
                  OPTION_NAME_SIZE * sizeof(WCHAR));
      if (content == Content::Swatch && !second)
        DrawOwnerItemBitmap(pItem, OWNER_ITEM_NO_ICON_COLUMN, GetColorSwatchId(id), SWATCH_MASK_ID, 0, name,
                            16, 16);
      else
        DrawOwnerItem(pItem, second ? icon : 0, name);
    }
  }
  if (pItem->itemAction & ODA_FOCUS)
    DrawItemFocus(pItem, 0);
  else if ((pItem->itemState & ODS_FOCUS) && pItem->hwndItem && GetFocus() == pItem->hwndItem)
    DrawItemFocus(pItem, 0);
}

}  // namespace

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
  DrawOptionItem(pItem, Content::IconAndName);
}

void DrawOwnerItemFrame(HWND hWnd, const DRAWITEMSTRUCT* pItem) {
  DrawIconComboItem(hWnd, pItem);
}

void DrawColorSwatchItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionItem(pItem, Content::Swatch);
}
