// The small window and control operations of every page and detail dialog: wrappers of list box,
// combo box, trackbar and up-down messages, the show and enable rules of controls, focus and key
// state, a message box from the message table, centring a window, and the drawing of owner-drawn
// list and combo box items (a system icon or a cell of an image strip of ZEDQ_IMG, then the text).
#pragma once

#include <windows.h>
#include <commctrl.h>

LRESULT ListGetCurSel(HWND hDlg, int nId);
LRESULT ListGetItemData(HWND hDlg, int nId, LONG lIndex);
LRESULT ComboAddString(HWND hDlg, int nId, LPCWSTR pszText);
LRESULT TrackSetPos(HWND hDlg, int nId, LONG lPos);
LRESULT SpinSetBuddy(HWND hDlg, int nSpinId, int nEditId);
// Sends UDM_SETBASE only when the base differs (its result); else the current base.
LRESULT SpinSetBase(HWND hDlg, int nSpinId, LONG lBase);
// The upper limit in the low and the lower limit in the high 16 bits.
LRESULT SpinSetRange(HWND hDlg, int nSpinId, LONG lUpper, LONG lLower);
// The position as 16 bits; the previous position sign-extended from 16 bits.
LONG SpinSetPos(HWND hDlg, int nSpinId, LONG lPos);
// The low 16 bits of the position, unsigned.
LONG SpinGetPos(HWND hDlg, int nSpinId);
// The control when it already has the focus; else the focus moves there and the result is null.
HWND FocusDlgItemOnce(HWND hDlg, int nId);
// The control's text (at most 95 characters) as the format of the two numbers; the result, cut to
// 95 characters, becomes its text. Only integer conversions take the numbers (the first two);
// any other conversion is written as it stands.
void FormatDlgItemText(HWND hDlg, int nId, LONG lFirst, LONG lSecond);
BOOL IsKeyDown(int nVirtualKey);
BOOL IsEnterKeyDown();
LPCWSTR NextWideChar(LPCWSTR pszText);
// Centres the window on the desktop window's client area; size, Z order and activation unchanged.
void CenterWindowOnDesktop(HWND hWnd);
// MessageStr entries (entry x 350 characters into the table) as caption and text of a message box;
// FALSE, and nothing shown, when either is empty.
BOOL ShowMessageStr(HWND hWnd, LONG lCaptionEntry, LONG lTextEntry, UINT uFlags);

// Show: shown and enabled; else hidden and disabled. A missing control is ignored.
void ShowDlgItem(HWND hDlg, int nId, BOOL bShow);
void ShowWindowItem(HWND hWnd, BOOL bShow);
// Enable: a visible control is enabled, a hidden one stays hidden and is disabled; else disabled.
void EnableDlgItem(HWND hDlg, int nId, BOOL bEnable);
void EnableWindowItem(HWND hWnd, BOOL bEnable);

// Owner-drawn items: into the item's device context and rectangle, the text in the colour of the
// item's state.
#define OWNER_ITEM_NO_ICON_COLUMN 0xFFFF
void DrawOwnerItem(const DRAWITEMSTRUCT* pItem, WORD wIconId, LPCWSTR pszText);
BOOL DrawOwnerItemText(const DRAWITEMSTRUCT* pItem, WORD wIconId, LPCWSTR pszText);
// wIconId 0: no icon, OWNER_ITEM_NO_ICON_COLUMN: no icon column; one cell of a vertical strip of
// ZEDQ_IMG (the source rectangle at (0, index x cell), strip width x cell) through its mask.
void DrawOwnerItemBitmap(const DRAWITEMSTRUCT* pItem, WORD wIconId, WORD wImageId, WORD wMaskId, LONG lIndex,
                         LPCWSTR pszText, LONG lCell, LONG lStripWidth);
void DrawOwnerItemImage(const DRAWITEMSTRUCT* pItem, WORD wImageId, WORD wMaskId, LONG lIndex,
                        LPCWSTR pszText);
// A 32 x 32 cell through its mask, the overlay pair's first cell over it, then the text.
void DrawOwnerItemOverlay(const DRAWITEMSTRUCT* pItem, WORD wImageId, WORD wMaskId, LONG lIndex,
                          LPCWSTR pszText, WORD wOverlayId, WORD wOverlayMaskId);
