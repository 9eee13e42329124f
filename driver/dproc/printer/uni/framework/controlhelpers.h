// Small helpers the pages and dialogs share: one-line wrappers of the standard controls' messages,
// the numeric edit filter, owner-draw backgrounds and focus rectangles, model-text lookups, and
// text and system utilities.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "dispstrings.h"

struct FaceNameList;
struct FaceNameNode;
struct SheetWorkArea;

LRESULT EditLimitText(HWND hDlg, int nId, LONG lLimit);
LRESULT ComboInsertString(HWND hDlg, int nId, LONG lIndex, LPCWSTR pszText);
LRESULT ComboSetItemData(HWND hDlg, int nId, LONG lIndex, LONG_PTR lData);
LRESULT ComboSetCurSel(HWND hDlg, int nId, LONG lIndex);
LRESULT ComboGetCurSel(HWND hDlg, int nId);
LRESULT ComboGetCount(HWND hDlg, int nId);
LRESULT ComboGetItemData(HWND hDlg, int nId, LONG lIndex);
LRESULT ComboResetContent(HWND hDlg, int nId);
// Combo boxes whose item data are model rows (OptionEntry): select the row of a value (no selection
// when no row has it), and read the selected row's value (FALSE without a selection or row).
void ComboSelectRowByValue(HWND hDlg, int nId, LONG lValue);
BOOL ComboGetSelectedRowValue(HWND hDlg, int nId, LONG* pValue);
LRESULT ComboGetLBText(HWND hDlg, int nId, LONG lIndex, LPWSTR pszBuffer);
LRESULT ButtonSetCheck(HWND hDlg, int nId, LONG lState);
LRESULT ButtonGetCheck(HWND hDlg, int nId);
LRESULT ListAddString(HWND hDlg, int nId, LPCWSTR pszText);
LRESULT ListInsertString(HWND hDlg, int nId, LONG lIndex, LPCWSTR pszText);
LRESULT ListSetItemData(HWND hDlg, int nId, LONG lIndex, LONG_PTR lData);
LRESULT ListSetCurSel(HWND hDlg, int nId, LONG lIndex);
LRESULT ListResetContent(HWND hDlg, int nId);
LRESULT ListGetCount(HWND hDlg, int nId);
LRESULT ListGetText(HWND hDlg, int nId, LONG lIndex, LPWSTR pszBuffer);
LRESULT ListDeleteString(HWND hDlg, int nId, LONG lIndex);
LRESULT SpinSetPos32(HWND hDlg, int nId, LONG lPos);
LRESULT TrackSetRange(HWND hDlg, int nId, LONG lMin, LONG lMax);
LRESULT TrackGetPos(HWND hDlg, int nId);
LRESULT TrackSetPageSize(HWND hDlg, int nId, LONG lSize);
LRESULT TrackSetLineSize(HWND hDlg, int nId, LONG lSize);

// Characters of the longer of the two values written as decimal numbers (a minus sign counts).
LONG GetMaxDigitCount(LONG a, LONG b);
LONG HundredthInchToTenthMm(LONG x);
LONG RoundTenth(LONG x);
// Cuts the text at its first character that is not a digit (or an allowed "-" or "."), writes it
// back into the edit with the caret at the cut; 0 when every character is allowed.
LRESULT FilterNumericEdit(HWND hDlg, int nEditId, LPWSTR pszText, BOOL bAllowMinus, BOOL bAllowPoint);

BOOL DrawItemFocus(const DRAWITEMSTRUCT* pItem, LONG lInflate);
void DrawItemBackground(const DRAWITEMSTRUCT* pItem, LONG lInflate);
// Width in the low half, height in the high half; 0 when the bitmap cannot be described.
ULONGLONG GetBitmapSize(HBITMAP hBitmap);
// Three 15 x 15 masked images cut from ZEDQ_IMG's bitmaps 10034 and 10035.
HIMAGELIST CreateListIconImageList();
#define LIST_ICON_IMAGES_ID 10034
#define LIST_ICON_MASKS_ID 10035

LONG MessageHasNumberField(LONG lEntry);
LONG GetDispString(const DispStringRow* pTable, LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut);
void GetHintText(LONG lEntry, LPWSTR pszOut, DWORD cchOut);

void ValidateControlArea(SheetWorkArea* pWork, HWND hDlg, int nId);
LONG CanRefreshHints(HWND hDlg, LPPROPSHEETPAGEW pPage);

void SplitAtComma(LPCWSTR pszText, LPWSTR pszFirst, DWORD cchFirst, LPWSTR pszSecond, DWORD cchSecond);
LPWSTR DupStringW(LPCWSTR pszText);
LPWSTR AppendStringW(LPWSTR pszText, LPCWSTR pszTail);
LONG IniKeyExists(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszFile);
FaceNameNode* GetFontListHead(const FaceNameList* pList);

// The page procedure of the pages this model does not have.
INT_PTR CALLBACK NullPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
