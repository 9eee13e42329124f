/*
 * Turns calls that name a dialog and a control ID into the messages of the standard controls, and
 * adds the text, drawing and lookup work that pages need around them. The combo, list, button and
 * most track bar calls go through one local sender and return the control's own answer, so errors
 * such as CB_ERR reach the caller. The two row functions build on these wrappers and treat the
 * item data of a combo box as a pointer to its row. Strings made here come from LocalAlloc and
 * belong to the caller.
 */
#include "framework/controlhelpers.h"

#include <algorithm>
#include <cstdio>

#include "framework/controlwrappers.h"
#include "dialogstrings.h"
#include "messagetables.h"
#include "textmisses.h"
#include "modeldata/optionrows.h"
#include "overlay/facenames.h"
#include "pages/mytabhost.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {
LRESULT Send(HWND hDlg, int nId, UINT msg, WPARAM wp, LPARAM lp) {
  return SendDlgItemMessageW(hDlg, nId, msg, wp, lp);
}
// Widens by way of a signed type, so that -1 stays -1 in a 64-bit parameter; ComboSetCurSel relies
// on this to clear a selection.
WPARAM Signed(LONG v) {
  return static_cast<WPARAM>(static_cast<LONG_PTR>(v));
}
}  // namespace

LRESULT EditLimitText(HWND hDlg, int nId, LONG lLimit) {
  return Send(hDlg, nId, EM_LIMITTEXT, Signed(lLimit), 0);
}
LRESULT ComboInsertString(HWND hDlg, int nId, LONG lIndex, LPCWSTR pszText) {
  return Send(hDlg, nId, CB_INSERTSTRING, Signed(lIndex), reinterpret_cast<LPARAM>(pszText));
}
LRESULT ComboSetItemData(HWND hDlg, int nId, LONG lIndex, LONG_PTR lData) {
  return Send(hDlg, nId, CB_SETITEMDATA, Signed(lIndex), lData);
}
LRESULT ComboSetCurSel(HWND hDlg, int nId, LONG lIndex) {
  return Send(hDlg, nId, CB_SETCURSEL, Signed(lIndex), 0);
}
LRESULT ComboGetCurSel(HWND hDlg, int nId) {
  return Send(hDlg, nId, CB_GETCURSEL, 0, 0);
}
LRESULT ComboGetCount(HWND hDlg, int nId) {
  return Send(hDlg, nId, CB_GETCOUNT, 0, 0);
}
LRESULT ComboGetItemData(HWND hDlg, int nId, LONG lIndex) {
  return Send(hDlg, nId, CB_GETITEMDATA, Signed(lIndex), 0);
}
LRESULT ComboResetContent(HWND hDlg, int nId) {
  return Send(hDlg, nId, CB_RESETCONTENT, 0, 0);
}
// The message carries no buffer size: the buffer must hold the whole item text and its terminator.
// The same goes for ListGetText.
LRESULT ComboGetLBText(HWND hDlg, int nId, LONG lIndex, LPWSTR pszBuffer) {
  return Send(hDlg, nId, CB_GETLBTEXT, Signed(lIndex), reinterpret_cast<LPARAM>(pszBuffer));
}
LRESULT ButtonSetCheck(HWND hDlg, int nId, LONG lState) {
  return Send(hDlg, nId, BM_SETCHECK, Signed(lState), 0);
}
LRESULT ButtonGetCheck(HWND hDlg, int nId) {
  return Send(hDlg, nId, BM_GETCHECK, 0, 0);
}
LRESULT ListAddString(HWND hDlg, int nId, LPCWSTR pszText) {
  return Send(hDlg, nId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszText));
}
LRESULT ListInsertString(HWND hDlg, int nId, LONG lIndex, LPCWSTR pszText) {
  return Send(hDlg, nId, LB_INSERTSTRING, Signed(lIndex), reinterpret_cast<LPARAM>(pszText));
}
LRESULT ListSetItemData(HWND hDlg, int nId, LONG lIndex, LONG_PTR lData) {
  return Send(hDlg, nId, LB_SETITEMDATA, Signed(lIndex), lData);
}
LRESULT ListSetCurSel(HWND hDlg, int nId, LONG lIndex) {
  return Send(hDlg, nId, LB_SETCURSEL, Signed(lIndex), 0);
}
LRESULT ListResetContent(HWND hDlg, int nId) {
  return Send(hDlg, nId, LB_RESETCONTENT, 0, 0);
}
LRESULT ListGetCount(HWND hDlg, int nId) {
  return Send(hDlg, nId, LB_GETCOUNT, 0, 0);
}
LRESULT ListGetText(HWND hDlg, int nId, LONG lIndex, LPWSTR pszBuffer) {
  return Send(hDlg, nId, LB_GETTEXT, Signed(lIndex), reinterpret_cast<LPARAM>(pszBuffer));
}
LRESULT ListDeleteString(HWND hDlg, int nId, LONG lIndex) {
  return Send(hDlg, nId, LB_DELETESTRING, Signed(lIndex), 0);
}
LRESULT SpinSetPos32(HWND hDlg, int nId, LONG lPos) {
  return SendMessageW(GetDlgItem(hDlg, nId), UDM_SETPOS32, 0, lPos);
}
// Both limits share one parameter as 16-bit halves, the minimum in the low one, so they must fit
// 16 bits. TRUE redraws the bar at once.
LRESULT TrackSetRange(HWND hDlg, int nId, LONG lMin, LONG lMax) {
  return Send(hDlg, nId, TBM_SETRANGE, TRUE, MAKELPARAM(lMin, lMax));
}
LRESULT TrackGetPos(HWND hDlg, int nId) {
  return Send(hDlg, nId, TBM_GETPOS, 0, 0);
}
LRESULT TrackSetPageSize(HWND hDlg, int nId, LONG lSize) {
  return Send(hDlg, nId, TBM_SETPAGESIZE, 0, lSize);
}
LRESULT TrackSetLineSize(HWND hDlg, int nId, LONG lSize) {
  return Send(hDlg, nId, TBM_SETLINESIZE, 0, lSize);
}

// Uses the length snprintf returns: -50 and 7 give 3. The longest 32-bit value has 11 characters,
// so 16 are enough.
LONG GetMaxDigitCount(LONG a, LONG b) {
  char text[16];
  const int la = std::snprintf(text, sizeof text, "%d", static_cast<int>(a));
  const int lb = std::snprintf(text, sizeof text, "%d", static_cast<int>(b));
  return la > lb ? la : lb;
}

// An inch is 25.4 mm, so 850 (8.5 inches) becomes 2159. MulDiv multiplies in 64 bits and rounds to
// the nearest whole number.
LONG HundredthInchToTenthMm(LONG x) {
  return MulDiv(x, 254, 100);
}
LONG RoundTenth(LONG x) {
  return MulDiv(x, 1, 10);
}

// Changes the caller's buffer as well as the edit: "12a4" becomes "12" with the caret at 2, and
// what follows the bad character is lost. If setting the text raises another change notice, the
// second pass finds nothing to cut and returns 0, which ends the cycle. The order of the
// characters is not checked.
LRESULT FilterNumericEdit(HWND hDlg, int nEditId, LPWSTR pszText, BOOL bAllowMinus, BOOL bAllowPoint) {
  if (!pszText) return 0;
  for (int i = 0; pszText[i]; ++i) {
    const WCHAR c = pszText[i];
    if ((c >= u'0' && c <= u'9') || (bAllowMinus && c == u'-') || (bAllowPoint && c == u'.')) continue;
    pszText[i] = 0;
    SetDlgItemTextW(hDlg, nEditId, pszText);
    return SendDlgItemMessageW(hDlg, nEditId, EM_SETSEL, i, i);
  }
  return 0;
}

// DrawFocusRect inverts pixels, so a second call with the same rectangle removes the focus frame
// again.
BOOL DrawItemFocus(const DRAWITEMSTRUCT* pItem, LONG lInflate) {
  RECT rc = pItem->rcItem;
  InflateRect(&rc, lInflate, lInflate);
  return DrawFocusRect(pItem->hDC, &rc);
}

void DrawItemBackground(const DRAWITEMSTRUCT* pItem, LONG lInflate) {
  RECT rc = pItem->rcItem;
  InflateRect(&rc, lInflate, lInflate);
  const bool selected = (pItem->itemState & ODS_SELECTED) != 0;
  int colour = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  // Disabled items outside list boxes get the grey pair of colours; a disabled list box item keeps
  // the normal ones.
  if ((pItem->itemState & ODS_DISABLED) && pItem->CtlType != ODT_LISTBOX)
    colour = selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE;
  HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
  FillRect(pItem->hDC, &rc, brush);
  DeleteObject(brush);
}

ULONGLONG GetBitmapSize(HBITMAP hBitmap) {
  BITMAP bm = {};
  if (GetObjectW(hBitmap, sizeof bm, &bm) != sizeof bm) return 0;
  // The casts to DWORD keep a sign from spreading into the other half. A 32 x 64 bitmap gives
  // 0x0000004000000020.
  return static_cast<ULONGLONG>(static_cast<DWORD>(bm.bmWidth)) |
         (static_cast<ULONGLONG>(static_cast<DWORD>(bm.bmHeight)) << 32);
}

// Each strip holds its images one below the other, so image i starts at row i * 15. If a strip
// cannot be loaded the list is returned empty, and the caller destroys it in either case.
HIMAGELIST CreateListIconImageList() {
  HIMAGELIST list = ImageList_Create(15, 15, ILC_COLOR4 | ILC_MASK, 3, 0);
  if (!list) return nullptr;
  HINSTANCE img = GetImgResInstance();
  HBITMAP images = LoadBitmapW(img, MAKEINTRESOURCEW(LIST_ICON_IMAGES_ID));
  HBITMAP masks = LoadBitmapW(img, MAKEINTRESOURCEW(LIST_ICON_MASKS_ID));
  if (images && masks) {
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    for (int i = 0; i < 3; ++i) {
      HBITMAP cut[2] = {CreateCompatibleBitmap(screen, 15, 15), CreateBitmap(15, 15, 1, 1, nullptr)};
      HBITMAP source[2] = {images, masks};
      for (int k = 0; k < 2; ++k) {
        HGDIOBJ oldFrom = SelectObject(from, source[k]);
        HGDIOBJ oldTo = SelectObject(to, cut[k]);
        BitBlt(to, 0, 0, 15, 15, from, 0, i * 15, SRCCOPY);
        // Both bitmaps must leave their contexts here: the image list cannot take a bitmap that is
        // still selected, nor can it be deleted then.
        SelectObject(to, oldTo);
        SelectObject(from, oldFrom);
      }
      ImageList_Add(list, cut[0], cut[1]);
      DeleteObject(cut[0]);
      DeleteObject(cut[1]);
    }
    DeleteDC(to);
    DeleteDC(from);
    ReleaseDC(nullptr, screen);
  }
  if (images) DeleteObject(images);
  if (masks) DeleteObject(masks);
  return list;
}

// Searches a zeroed copy with one spare character, so the text is terminated. It looks for exactly
// "%d"; a form with a width such as "%3d" is not found. A failed allocation gives 0.
LONG MessageHasNumberField(LONG lEntry) {
  WCHAR* copy = static_cast<WCHAR*>(LocalAlloc(LPTR, (MESSAGE_ENTRY_LENGTH + 1) * sizeof(WCHAR)));
  if (!copy) return 0;
  GetMessageText(lEntry, copy, MESSAGE_ENTRY_LENGTH);
  LONG found = 0;
  for (int i = 0; i + 1 < MESSAGE_ENTRY_LENGTH && copy[i]; ++i)
    if (copy[i] == u'%' && copy[i + 1] == u'd') found = 1;
  LocalFree(copy);
  return found;
}

// The table ends at the row whose first control ID is 0, and the first row with the key wins. A
// row with an empty text still returns 1 but is noted as missing. Without a match the output is
// left as it was; a null output makes this a plain test for the key.
LONG GetDispString(const DispStringRow* pTable, LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut) {
  if (!pTable || !pszKey) return 0;
  for (const DispStringRow* row = pTable; row->alControlIds[0] != 0; ++row) {
    if (lstrcmpA(row->szKey, pszKey) != 0) continue;
    if (pszOut && cchOut) lstrcpynW(pszOut, row->szText, static_cast<int>(cchOut));
    if (!row->szText[0]) NoteMissingDispString(pTable, pszKey);
    return 1;
  }
  NoteMissingDispString(pTable, pszKey);
  return 0;
}

void GetHintText(LONG lEntry, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  for (DWORD i = 0; i < cchOut; ++i) pszOut[i] = 0;
  HGLOBAL table = GetHintStrTable();
  const auto* t = table ? static_cast<const WCHAR*>(GlobalLock(table)) : nullptr;
  if (!t || lEntry < 0 || lEntry >= MESSAGE_TABLE_ENTRIES) {
    if (t) GlobalUnlock(table);
    return;
  }
  const WCHAR* e = GetMessageEntry(t, lEntry);
  DWORD n = 0;
  for (; n + 1 < cchOut && n < MESSAGE_ENTRY_LENGTH && e[n]; ++n) pszOut[n] = e[n];
  GlobalUnlock(table);
  // The table spells a line break as a backslash and an "n". Replacing the two by a space and a
  // newline keeps the length, so nothing has to move.
  for (DWORD i = 0; i + 1 < n; ++i) {
    if (pszOut[i] == u'\\' && pszOut[i + 1] == u'n') {
      pszOut[i] = u' ';
      pszOut[i + 1] = u'\n';
    }
  }
}

// Takes the control's rectangle out of the pending repaint of the dialog, or of the root window
// when the work area has a tab host with the right tag. The rectangle must be in the target's
// client coordinates, hence the mapping from the screen.
void ValidateControlArea(SheetWorkArea* pWork, HWND hDlg, int nId) {
  HWND control = GetDlgItem(hDlg, nId);
  HWND target = hDlg;
  if (pWork && pWork->pMyTabHost && pWork->pMyTabHost->dwTag == MYTAB_HOST_TAG)
    target = GetAncestor(hDlg, GA_ROOT);
  if (!control || !target) return;
  RECT rc;
  GetWindowRect(control, &rc);
  MapWindowPoints(nullptr, target, reinterpret_cast<POINT*>(&rc), 2);
  ValidateRect(target, &rc);
}

LONG CanRefreshHints(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const bool enterDown = IsEnterKeyDown() != FALSE;
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (enterDown && work && work->pMyTabHost && work->pMyTabHost->dwPopupOpen) return 0;
  return 1;
}

// "Tray,Auto" gives "Tray" and "Auto"; later commas stay in the second part. Without a comma both
// outputs are empty, and a null text leaves them untouched.
void SplitAtComma(LPCWSTR pszText, LPWSTR pszFirst, DWORD cchFirst, LPWSTR pszSecond, DWORD cchSecond) {
  if (!pszText) return;
  if (pszFirst && cchFirst) pszFirst[0] = 0;
  if (pszSecond && cchSecond) pszSecond[0] = 0;
  int comma = 0;
  while (pszText[comma] && pszText[comma] != u',') ++comma;
  if (!pszText[comma]) return;
  if (pszFirst && cchFirst)
    lstrcpynW(pszFirst, pszText, static_cast<int>(std::min<DWORD>(cchFirst, comma + 1)));
  if (pszSecond && cchSecond) lstrcpynW(pszSecond, pszText + comma + 1, static_cast<int>(cchSecond));
}

LPWSTR DupStringW(LPCWSTR pszText) {
  if (!pszText) return nullptr;
  const int n = lstrlenW(pszText);
  auto* copy = static_cast<LPWSTR>(LocalAlloc(LPTR, (n + 2) * sizeof(WCHAR)));
  if (copy) lstrcpyW(copy, pszText);
  return copy;
}

// Frees the first string, even when the allocation fails, so it must come from LocalAlloc and the
// caller must go on with the result alone. With a null argument nothing is freed.
LPWSTR AppendStringW(LPWSTR pszText, LPCWSTR pszTail) {
  if (!pszText || !pszTail) return nullptr;
  const int a = lstrlenW(pszText), b = lstrlenW(pszTail);
  auto* joined = static_cast<LPWSTR>(LocalAlloc(LPTR, (a + b + 1) * sizeof(WCHAR)));
  if (joined) {
    lstrcpyW(joined, pszText);
    lstrcpyW(joined + a, pszTail);
  }
  LocalFree(pszText);
  return joined;
}

// One default is not enough, since the key could really hold "Default01". In that case the second
// read returns "Default01" again instead of "Default02" and proves the key is there. An empty
// value also counts as present.
LONG IniKeyExists(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszFile) {
  WCHAR value[260];
  GetPrivateProfileStringW(pszSection, pszKey, u"Default01", value, 260, pszFile);
  if (lstrcmpW(value, u"Default01") != 0) return 1;
  GetPrivateProfileStringW(pszSection, pszKey, u"Default02", value, 260, pszFile);
  return lstrcmpW(value, u"Default02") != 0 ? 1 : 0;
}

FaceNameNode* GetFontListHead(const FaceNameList* pList) {
  return pList ? pList->pHead : nullptr;
}

INT_PTR CALLBACK NullPageProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// The first row with the value wins. Item data of 0 or CB_ERR is passed over, because the rest is
// used as a row pointer; the rows must therefore outlive their use in the box.
void ComboSelectRowByValue(HWND hDlg, int nId, LONG lValue) {
  for (LONG i = 0, n = static_cast<LONG>(ComboGetCount(hDlg, nId)); i < n; ++i) {
    const LRESULT d = ComboGetItemData(hDlg, nId, i);
    if (d != CB_ERR && d && reinterpret_cast<const OptionEntry*>(d)->nValue == lValue) {
      ComboSetCurSel(hDlg, nId, i);
      return;
    }
  }
  ComboSetCurSel(hDlg, nId, -1);
}

BOOL ComboGetSelectedRowValue(HWND hDlg, int nId, LONG* pValue) {
  const LRESULT i = ComboGetCurSel(hDlg, nId);
  if (i == CB_ERR) return FALSE;
  const LRESULT d = ComboGetItemData(hDlg, nId, static_cast<LONG>(i));
  if (d == CB_ERR || !d) return FALSE;
  *pValue = reinterpret_cast<const OptionEntry*>(d)->nValue;
  return TRUE;
}
