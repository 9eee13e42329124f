// The drawing of Easy Set items (the sets of the Easy Set combo and of the Edit dialog's list, and
// the icon-number combo of the Save and Edit dialogs) and the icon numbers the model offers.
#include <cstring>

#include "easyset/easyseteditem.h"
#include "easyset/easysetui.h"
#include "framework/controlhelpers.h"
#include "modeldata/capability.h"
#include "startup.h"

namespace {

// Draws the owner-drawn items of the Easy Set lists and of the icon-number combo, and decides
// which icon numbers the model offers. The drawing routines work out positions from the item
// rectangle and pass tile numbers to one tile painter, which takes its pictures from a cache of
// bitmaps kept in a global. The icon combo holds numbers as text: the fill routine writes them,
// and the draw routine parses them back to find the tile. Filling the combo and converting an icon
// to a combo position use the same offer test, so both must keep skipping the same numbers.
constexpr int kKindIconsId = 482;  // shared (tile 0) and personal (tile 1) sets
constexpr int kKindMasksId = 483;
constexpr int kSetIconsId = EASYSET_ICON_BITMAP_ID;
constexpr int kSetMasksId = EASYSET_ICON_BITMAP_ID + 1;
constexpr LONG kTile = 16;

// The four pictures of ZEDQ_IMG the items draw, loaded once for the image module that is loaded
// (a list draws its items often, and the icon strip is 16 x 1280 pixels).
struct TileBitmaps {
  HINSTANCE hModule = nullptr;
  HBITMAP ahBitmaps[4] = {};  // set icons, their masks, kind icons, their masks
  ~TileBitmaps() {            // the module is unloaded
    for (HBITMAP h : ahBitmaps)
      if (h) DeleteObject(h);
  }
};
TileBitmaps g_tiles;

// Loads a picture on first use and returns the cached handle afterwards. The cache keeps
// ownership, so callers must not delete the result. A failed load leaves its slot null, and the
// next call tries again.
HBITMAP TileBitmap(int nId) {
  HINSTANCE hImg = GetImgResInstance();
  if (!hImg) return nullptr;
  // Handles loaded from another image module are dropped here, so that one set of slots never
  // mixes pictures of two modules.
  if (g_tiles.hModule != hImg) {
    for (HBITMAP& h : g_tiles.ahBitmaps) {
      if (h) DeleteObject(h);
      h = nullptr;
    }
    g_tiles.hModule = hImg;
  }
  const int slot = nId == kSetIconsId ? 0 : nId == kSetMasksId ? 1 : nId == kKindIconsId ? 2 : 3;
  if (!g_tiles.ahBitmaps[slot]) g_tiles.ahBitmaps[slot] = LoadBitmapW(hImg, MAKEINTRESOURCEW(nId));
  return g_tiles.ahBitmaps[slot];
}

// One 16 x 16 tile of a picture strip of ZEDQ_IMG: the mask with SRCAND, then the image with
// SRCINVERT. Nothing when either bitmap is missing.
void DrawTile(HDC hdc, LONG x, LONG y, int nImageId, int nMaskId, LONG lTile) {
  // Both pictures are fetched before anything is drawn, because a mask without its image would
  // leave a black shape on the item.
  HBITMAP hImage = TileBitmap(nImageId);
  HBITMAP hMask = TileBitmap(nMaskId);
  if (!hImage || !hMask) return;
  HDC hMem = CreateCompatibleDC(hdc);
  if (!hMem) return;
  // The mask keeps the background where it is white and blackens it where the picture goes; the
  // inverting copy then puts the image on the black. Tiles are stacked downwards, so tile 3 starts
  // at source row 48.
  HGDIOBJ hOld = SelectObject(hMem, hMask);
  BitBlt(hdc, x, y, kTile, kTile, hMem, 0, lTile * kTile, SRCAND);
  SelectObject(hMem, hImage);
  BitBlt(hdc, x, y, kTile, kTile, hMem, 0, lTile * kTile, SRCINVERT);
  // The cached bitmap has to leave the memory DC before that is deleted, since a bitmap can be
  // selected into only one DC at a time and the next call selects it again.
  SelectObject(hMem, hOld);
  DeleteDC(hMem);
}

}  // namespace

// Paints the kind tile, the optional set icon and the name. An item without an entry has no tiles,
// and its text is fetched from the control itself.
void DrawEasySetItem(HWND hWnd, const DRAWITEMSTRUCT* pItem, LONG lSource) {
  if (!pItem) return;
  if ((pItem->CtlType == ODT_COMBOBOX || pItem->CtlType == ODT_LISTBOX) && pItem->itemID != UINT(-1) &&
      (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    DrawItemBackground(pItem, 0);
    const EasySetEntry* pEntry = nullptr;
    // lSource tells what the item data points to: with 0 it is an EasySetEditItem that refers to
    // the entry, otherwise it is the entry itself.
    if (lSource == 0) {
      if (const auto* pEdit = reinterpret_cast<const EasySetEditItem*>(pItem->itemData))
        pEntry = pEdit->entry;
    } else {
      pEntry = reinterpret_cast<const EasySetEntry*>(pItem->itemData);
    }
    // Half the average width of a system font character serves as margin. With a width of 8, u is
    // 4: the kind tile starts at 4, the set icon at 22 and the text at 42 pixels from the item's
    // left edge.
    const LONG u = LOWORD(GetDialogBaseUnits()) / 2;
    const LONG x0 = pItem->rcItem.left + u;
    const LONG y = pItem->rcItem.top + (pItem->rcItem.bottom - pItem->rcItem.top - kTile) / 2;
    const SHORT iconOn = pEntry ? pEntry->header.iconOn : 0;
    if (pEntry) {
      DrawTile(pItem->hDC, x0, y, kKindIconsId, kKindMasksId,
               (pEntry->isDefault || pEntry->kind != EASYSET_KIND_PERSONAL) ? 0 : 1);
      if (iconOn) DrawTile(pItem->hDC, x0 + 18, y, kSetIconsId, kSetMasksId, pEntry->header.iconIndex);
    }
    const int colour = (pItem->itemState & ODS_SELECTED)   ? COLOR_HIGHLIGHTTEXT
                       : (pItem->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                           : COLOR_WINDOWTEXT;
    const COLORREF oldColour = SetTextColor(pItem->hDC, GetSysColor(colour));
    const int oldMode = SetBkMode(pItem->hDC, TRANSPARENT);
    // In a dropped list the names line up whether or not a set has an icon. The closed combo's
    // field closes the gap instead: with u = 4 the text starts at 24 without an icon, and at 4
    // without an entry.
    LONG left = x0 + 18 + u + kTile;
    if (pItem->itemState & ODS_COMBOBOXEDIT)
      left = !pEntry ? x0 : iconOn ? x0 + 18 + u + kTile : x0 + u + kTile;
    WCHAR text[256] = {};
    if (pEntry) {
      // Copies 31 characters at most, so the last one of the name field is left out and the zeroed
      // buffer keeps a terminator.
      std::memcpy(text, pEntry->header.name, sizeof pEntry->header.name - sizeof(WCHAR));
    } else {
      const UINT getText = pItem->CtlType == ODT_COMBOBOX ? CB_GETLBTEXT : LB_GETTEXT;
      const UINT getLen = pItem->CtlType == ODT_COMBOBOX ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
      const LRESULT len = SendMessageW(pItem->hwndItem, getLen, pItem->itemID, 0);
      // The length is asked first because the text messages take no buffer size. An error (-1) or
      // a text of 256 characters or more leaves the string empty.
      if (len >= 0 && len < 256)
        SendMessageW(pItem->hwndItem, getText, pItem->itemID, reinterpret_cast<LPARAM>(text));
    }
    RECT rc = pItem->rcItem;
    rc.left = left;
    DrawTextW(pItem->hDC, text, -1, &rc, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SetTextColor(pItem->hDC, oldColour);
    SetBkMode(pItem->hDC, oldMode);
  }
  if (pItem->itemAction == ODA_FOCUS || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
  (void)hWnd;
}

void DrawEasySetIconItem(HWND hWnd, const DRAWITEMSTRUCT* pItem) {
  (void)hWnd;
  if (!pItem) return;
  if (pItem->itemID != UINT(-1) && (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    DrawItemBackground(pItem, 0);
    WCHAR text[16] = {};
    const LRESULT len = SendMessageW(pItem->hwndItem, CB_GETLBTEXTLEN, pItem->itemID, 0);
    if (len >= 0 && len < 16)
      SendMessageW(pItem->hwndItem, CB_GETLBTEXT, pItem->itemID, reinterpret_cast<LPARAM>(text));
    // The tile comes from the item's text and not from its position, as the two differ once the
    // model leaves icons out. An unreadable text stays empty and gives icon 0.
    const LONG icon = EasySetIconNumberOf(text);
    const LONG x = pItem->rcItem.left + (pItem->rcItem.right - pItem->rcItem.left - kTile) / 2;
    const LONG y = pItem->rcItem.top + (pItem->rcItem.bottom - pItem->rcItem.top - kTile) / 2;
    DrawTile(pItem->hDC, x, y, kSetIconsId, kSetMasksId, icon);
  }
  if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

LONG EasySetIconNumberOf(LPCWSTR pszText) {
  LONG n = 0;
  // Stops at the first character that is not a digit, so "032" gives 32 and null gives 0. The
  // limit is tested before each multiplication, which keeps the result at 999999 or less.
  for (const WCHAR* p = pszText; p && *p >= u'0' && *p <= u'9' && n < 100000; ++p) n = n * 10 + (*p - u'0');
  return n;
}

// Without loaded capabilities both the stapling and the punching icons are withheld. The number is
// not checked against the strip's size; the callers here keep it in range.
LONG IsEasySetIconOffered(LONG lIcon) {
  const bool staple = g_pCmnDevCap && g_pCmnDevCap->Staple;
  const bool punch = g_pCmnDevCap && g_pCmnDevCap->HolePunch;
  if (lIcon == 6 || lIcon == 7 || (lIcon >= 32 && lIcon <= 43)) return staple ? 1 : 0;
  if ((lIcon >= 3 && lIcon <= 5) || (lIcon >= 44 && lIcon <= 55)) return punch ? 1 : 0;
  return 1;
}

LONG FillEasySetIconCombo(HWND hDlg, int nControlId) {
  const LONG count = GetEasySetIconCount();
  for (LONG i = 0; i < count; ++i) {
    if (!IsEasySetIconOffered(i)) continue;
    WCHAR text[8] = {};
    wsprintfW(text, u"%03d", static_cast<int>(i));
    SendDlgItemMessageW(hDlg, nControlId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  return count;
}

// Gives the position an icon has after FillEasySetIconCombo, by counting the offered icons before
// it. On a model that punches but does not staple, icon 8 is at position 6, because 6 and 7 are
// skipped.
LONG EasySetIconComboPos(LONG lIcon) {
  const LONG count = GetEasySetIconCount();
  if (lIcon < 0 || lIcon >= count || !IsEasySetIconOffered(lIcon)) return count - 1;
  LONG pos = 0;
  for (LONG i = 0; i < lIcon; ++i)
    if (IsEasySetIconOffered(i)) ++pos;
  return pos;
}
