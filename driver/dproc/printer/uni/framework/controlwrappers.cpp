/*
 * Sends messages to list, spin and track bar controls, shows and enables dialog items, and paints
 * owner-drawn ones. The painting functions share local helpers: one loads a strip bitmap, one
 * copies a cell of it through its mask, and one writes the text in the colour of the item's state.
 * Bitmaps are loaded for each paint and deleted before the function returns, so no drawing state
 * is kept between calls. Messages and number texts are read from the shared message table or from
 * the control itself.
 */
#include "framework/controlwrappers.h"

#include <initializer_list>

#include "framework/numtext.h"
#include "messagetables.h"
#include "startup.h"

namespace {

LRESULT Send(HWND hDlg, int nId, UINT msg, WPARAM wp, LPARAM lp) {
  return SendDlgItemMessageW(hDlg, nId, msg, wp, lp);
}

WPARAM Signed(LONG v) {
  return static_cast<WPARAM>(static_cast<LONG_PTR>(v));
}

// The colour of an item's text by its state.
COLORREF ItemTextColour(UINT state) {
  if (state & ODS_SELECTED) return GetSysColor(COLOR_HIGHLIGHTTEXT);
  if (state & ODS_DISABLED) return GetSysColor(COLOR_GRAYTEXT);
  return GetSysColor(COLOR_WINDOWTEXT);
}

// The item text, transparent, in the colour of the item's state; the TextOutW result.
BOOL ItemText(const DRAWITEMSTRUCT* pItem, int x, int y, LPCWSTR pszText) {
  HDC hdc = pItem->hDC;
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, ItemTextColour(pItem->itemState));
  const BOOL done = TextOutW(hdc, x, y, pszText, lstrlenW(pszText));
  SetBkMode(hdc, oldMode);
  return done;
}

void SystemIcon(HDC hdc, WORD wIconId, int x, int y, int size) {
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(wIconId));
  if (!icon) return;
  DrawIconEx(hdc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

// A cell of a vertical strip, through its mask when there is one, with black text and white
// background colours for the copy (so that monochrome strips come out as drawn).
void BlitCell(HDC hdc, HBITMAP hImage, HBITMAP hMask, int x, int y, int cell, int srcY, int stripWidth) {
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return;
  const COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(hdc, RGB(255, 255, 255));
  // The mask goes first: its black parts clear the shape and its white parts keep the background.
  // The XOR then puts the image into the cleared shape, so the image should be black outside it.
  // Without a mask the AND lets white parts of the image show the background. The order of the two
  // copies matters.
  auto copy = [&](HBITMAP bitmap, DWORD rop) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    if (stripWidth == cell)
      BitBlt(hdc, x, y, cell, cell, mem, 0, srcY, rop);
    else
      StretchBlt(hdc, x, y, cell, cell, mem, 0, srcY, stripWidth, cell, rop);
    SelectObject(mem, old);
  };
  if (hMask) copy(hMask, SRCAND);
  if (hImage) copy(hImage, hMask ? SRCINVERT : SRCAND);
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBack);
  DeleteDC(mem);
}

HBITMAP ImageBitmap(WORD wId) {
  return wId ? LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(wId)) : nullptr;
}

int BaseUnit() {
  return LOWORD(GetDialogBaseUnits());
}

// The text's top when it is centred vertically on the font's height.
int CentredTextTop(const DRAWITEMSTRUCT* pItem) {
  TEXTMETRICW tm = {};
  GetTextMetricsW(pItem->hDC, &tm);
  return pItem->rcItem.top + (pItem->rcItem.bottom - pItem->rcItem.top - tm.tmHeight) / 2;
}

// The format with only its first two integer conversions kept: every other "%" is doubled, so
// that a text that names a string or a third number cannot read beyond the two numbers given.
void SafeIntegerFormat(LPCWSTR in, LPWSTR out, size_t cchOut) {
  size_t n = 0;
  int used = 0;
  auto put = [&](WCHAR c) {
    if (n + 1 < cchOut) out[n++] = c;
  };
  for (LPCWSTR p = in; *p; ++p) {
    if (*p != u'%') {
      put(*p);
      continue;
    }
    // An escaped percent sign is copied as a pair; otherwise its second half would be read as the
    // start of a conversion.
    if (p[1] == u'%') {
      put(u'%');
      put(u'%');
      ++p;
      continue;
    }
    // Flags, width and precision, then the type.
    LPCWSTR q = p + 1;
    while (*q == u'-' || *q == u'+' || *q == u' ' || *q == u'#' || *q == u'0') ++q;
    while (*q >= u'0' && *q <= u'9') ++q;
    if (*q == u'.')
      for (++q; *q >= u'0' && *q <= u'9';) ++q;
    if (*q == u'l' || *q == u'h') ++q;
    const bool integer = *q == u'd' || *q == u'i' || *q == u'u' || *q == u'x' || *q == u'X';
    if (integer && used < 2) {
      ++used;
      for (; p <= q; ++p) put(*p);
      // The copy loop stops one past the type letter, and the outer loop steps on again, so one
      // step is taken back.
      --p;
    } else {
      // Only the percent sign is doubled, and the rest follows as plain text: in "%d of %d, %s"
      // the last part becomes "%%s" and prints as "%s".
      put(u'%');
      put(u'%');
    }
  }
  out[n] = 0;
}

}  // namespace

LRESULT ListGetCurSel(HWND hDlg, int nId) {
  return Send(hDlg, nId, LB_GETCURSEL, 0, 0);
}
LRESULT ListGetItemData(HWND hDlg, int nId, LONG lIndex) {
  return Send(hDlg, nId, LB_GETITEMDATA, Signed(lIndex), 0);
}
LRESULT ComboAddString(HWND hDlg, int nId, LPCWSTR pszText) {
  return Send(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszText));
}
LRESULT TrackSetPos(HWND hDlg, int nId, LONG lPos) {
  return Send(hDlg, nId, TBM_SETPOS, TRUE, lPos);
}
LRESULT SpinSetBuddy(HWND hDlg, int nSpinId, int nEditId) {
  return Send(hDlg, nSpinId, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, nEditId)), 0);
}
// Returns the current base when nothing changes, otherwise the answer to UDM_SETBASE.
LRESULT SpinSetBase(HWND hDlg, int nSpinId, LONG lBase) {
  const LRESULT current = Send(hDlg, nSpinId, UDM_GETBASE, 0, 0);
  if (current == lBase) return current;
  return Send(hDlg, nSpinId, UDM_SETBASE, Signed(lBase), 0);
}
// The upper limit goes into the low word, the reverse of TrackSetRange, and both must fit 16 bits.
LRESULT SpinSetRange(HWND hDlg, int nSpinId, LONG lUpper, LONG lLower) {
  return Send(hDlg, nSpinId, UDM_SETRANGE, 0,
              MAKELPARAM(static_cast<WORD>(lUpper), static_cast<WORD>(lLower)));
}
LONG SpinSetPos(HWND hDlg, int nSpinId, LONG lPos) {
  const LRESULT previous = Send(hDlg, nSpinId, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(lPos), 0));
  // The old position comes back as a 16-bit word; the SHORT restores its sign, so 0xFFFB is -5.
  return static_cast<SHORT>(static_cast<WORD>(previous));
}
LONG SpinGetPos(HWND hDlg, int nSpinId) {
  // Keeps the low word, which is the position, and drops the error flag in the high word.
  return static_cast<LONG>(static_cast<WORD>(Send(hDlg, nSpinId, UDM_GETPOS, 0, 0)));
}

// Returns the control if it already had the focus; null means that the focus was requested just
// now or that there is no such control.
HWND FocusDlgItemOnce(HWND hDlg, int nId) {
  HWND control = GetDlgItem(hDlg, nId);
  if (control && GetFocus() == control) return control;
  FocusDlgItem(hDlg, nId);
  return nullptr;
}

// The control's own text is the format: "%d to %d" with 1 and 99 becomes "1 to 99". The result
// replaces the format, so a later call finds no fields unless the text is set anew. Doubling each
// of at most 95 characters still fits the format buffer.
void FormatDlgItemText(HWND hDlg, int nId, LONG lFirst, LONG lSecond) {
  WCHAR text[96] = {};
  GetDlgItemTextW(hDlg, nId, text, 96);
  WCHAR format[2 * 96] = {};
  SafeIntegerFormat(text, format, 2 * 96);
  WCHAR result[1025] = {};  // wsprintfW writes at most 1024 characters
  wsprintfW(result, format, lFirst, lSecond);
  result[95] = 0;
  SetDlgItemTextW(hDlg, nId, result);
}

BOOL IsKeyDown(int nVirtualKey) {
  // The high bit means down; the low bit is the toggle state and is ignored.
  return (GetKeyState(nVirtualKey) & 0x8000) ? TRUE : FALSE;
}
BOOL IsEnterKeyDown() {
  return IsKeyDown(VK_RETURN);
}
LPCWSTR NextWideChar(LPCWSTR pszText) {
  return pszText + 1;
}

void CenterWindowOnDesktop(HWND hWnd) {
  RECT desk = {}, win = {};
  GetClientRect(GetDesktopWindow(), &desk);
  GetWindowRect(hWnd, &win);
  const int w = win.right - win.left, h = win.bottom - win.top;
  // On a 1920 x 1080 desktop a 400 x 300 window goes to 760, 390.
  const int x = (desk.left + desk.right) / 2 - w / 2;
  const int y = (desk.top + desk.bottom) / 2 - h / 2;
  SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ShowMessageStr(HWND hWnd, LONG lCaptionEntry, LONG lTextEntry, UINT uFlags) {
  HGLOBAL table = GetMessageStrTable();
  const auto* base = table ? static_cast<const WCHAR*>(GlobalLock(table)) : nullptr;
  if (!base) return FALSE;
  LPCWSTR caption = GetMessageEntry(base, lCaptionEntry);
  LPCWSTR text = GetMessageEntry(base, lTextEntry);
  BOOL shown = FALSE;
  // Caption and text point into the locked table, so it is unlocked after the box has closed. An
  // empty entry shows no box and returns FALSE.
  if (caption[0] && text[0]) {
    MessageBoxW(hWnd, text, caption, uFlags);
    shown = TRUE;
  }
  GlobalUnlock(table);
  return shown;
}

void ShowDlgItem(HWND hDlg, int nId, BOOL bShow) {
  ShowWindowItem(GetDlgItem(hDlg, nId), bShow);
}

void ShowWindowItem(HWND hWnd, BOOL bShow) {
  if (!hWnd) return;
  ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
  EnableWindow(hWnd, bShow ? TRUE : FALSE);
}

void EnableDlgItem(HWND hDlg, int nId, BOOL bEnable) {
  EnableWindowItem(GetDlgItem(hDlg, nId), bEnable);
}

void EnableWindowItem(HWND hWnd, BOOL bEnable) {
  if (!hWnd) return;
  if (!bEnable) {
    EnableWindow(hWnd, FALSE);
    return;
  }
  // ShowWindow tells whether the window was visible before, which serves as the test here. A
  // control that was hidden is hidden again and left disabled, so enabling does not bring back one
  // that ShowWindowItem has removed.
  if (ShowWindow(hWnd, SW_SHOW)) {
    EnableWindow(hWnd, TRUE);
  } else {
    ShowWindow(hWnd, SW_HIDE);
    EnableWindow(hWnd, FALSE);
  }
}

void DrawOwnerItem(const DRAWITEMSTRUCT* pItem, WORD wIconId, LPCWSTR pszText) {
  DrawOwnerItemText(pItem, wIconId, pszText);
}

BOOL DrawOwnerItemText(const DRAWITEMSTRUCT* pItem, WORD wIconId, LPCWSTR pszText) {
  if (!pItem) return FALSE;
  const RECT& rc = pItem->rcItem;
  if (wIconId) SystemIcon(pItem->hDC, wIconId, rc.left, rc.top, rc.bottom - rc.top);
  if (!pszText) return TRUE;
  // Text starts 20 pixels in to clear the icon, and keeps that indent in the list without one; the
  // edit part of a combo box without an icon uses 4.
  const int x = (!wIconId && (pItem->itemState & ODS_COMBOBOXEDIT)) ? rc.left + 4 : rc.left + 20;
  return ItemText(pItem, x, rc.top + 1, pszText);
}

// An icon ID of 0 leaves its column empty, while OWNER_ITEM_NO_ICON_COLUMN removes the column.
// With a base unit of 8 and a strip 32 wide, the icon is at 4, the image at 24 and the text at 60;
// without the column the image is at 4 and the text at 40.
void DrawOwnerItemBitmap(const DRAWITEMSTRUCT* pItem, WORD wIconId, WORD wImageId, WORD wMaskId, LONG lIndex,
                         LPCWSTR pszText, LONG lCell, LONG lStripWidth) {
  if (!pItem) return;
  const RECT& rc = pItem->rcItem;
  const int base = BaseUnit();
  const int top = rc.top + (rc.bottom - rc.top - lCell) / 2;
  const bool column = wIconId != OWNER_ITEM_NO_ICON_COLUMN;
  if (wIconId && column) SystemIcon(pItem->hDC, wIconId, rc.left + base / 2, top, lCell);
  HBITMAP image = ImageBitmap(wImageId);
  HBITMAP mask = ImageBitmap(wMaskId);
  if (image || mask) {
    const int x = rc.left + base / 2 + (column ? base / 2 + 16 : 0);
    BlitCell(pItem->hDC, image, mask, x, top, lCell, lIndex * lCell, lStripWidth);
  }
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
  if (pszText)
    ItemText(pItem, rc.left + lStripWidth + base + (column ? base / 2 + 16 : 0), CentredTextTop(pItem),
             pszText);
}

void DrawOwnerItemImage(const DRAWITEMSTRUCT* pItem, WORD wImageId, WORD wMaskId, LONG lIndex,
                        LPCWSTR pszText) {
  DrawOwnerItemBitmap(pItem, OWNER_ITEM_NO_ICON_COLUMN, wImageId, wMaskId, lIndex, pszText, 32, 32);
}

void DrawOwnerItemOverlay(const DRAWITEMSTRUCT* pItem, WORD wImageId, WORD wMaskId, LONG lIndex,
                          LPCWSTR pszText, WORD wOverlayId, WORD wOverlayMaskId) {
  if (!pItem) return;
  const RECT& rc = pItem->rcItem;
  const int base = BaseUnit();
  HBITMAP image = ImageBitmap(wImageId);
  HBITMAP mask = ImageBitmap(wMaskId);
  HBITMAP overlay = nullptr, overlayMask = nullptr;
  if (wOverlayId && wOverlayMaskId) {
    overlay = ImageBitmap(wOverlayId);
    overlayMask = ImageBitmap(wOverlayMaskId);
  }
  // The base image needs both its bitmaps, and the overlay is drawn after it at the same place,
  // from the first cell of its own strip. The text is written even when no image could be loaded.
  if (image && mask) {
    const int x = rc.left + base / 2;
    const int y = rc.top + (rc.bottom - rc.top - 32) / 2;
    BlitCell(pItem->hDC, image, mask, x, y, 32, lIndex * 32, 32);
    if (overlay && overlayMask) BlitCell(pItem->hDC, overlay, overlayMask, x, y, 32, 0, 32);
  }
  for (HBITMAP b : {image, mask, overlay, overlayMask})
    if (b) DeleteObject(b);
  if (pszText) ItemText(pItem, rc.left + 32 + base, CentredTextTop(pItem), pszText);
}
