// The media-type list of the paper dialogs and the Configure page: an owner-drawn report list view
// with one row per paper tray of the model (tray name, then paper size, orientation, media type and,
// where the model shows them, weight, colour and pre-punched), filled from the model tables and the
// printer's device-option record.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#define MEDIA_TYPE_LIST_MAX_TRAYS 10

// One column of the list: its caption and the model key that names it.
struct MediaTypeListColumn {
  WCHAR szCaption[32];
  CHAR szKey[32];
};
// Tray, Size, Orientation, Type, Weight, Colour, Hole, then a row with an empty key.
extern const MediaTypeListColumn g_MediaTypeListColumns[8];

// One listed tray: the head of its caption row and its caption.
struct MediaTypeListedTray {
  CHAR szKeyword[32];
  LONG nSourceId;
  LONG lSecond;  // nonzero: the tray's name carries the warning icon
  WCHAR szCaption[32];
};
struct MediaTypeListedTrays {
  MediaTypeListedTray Tray[MEDIA_TYPE_LIST_MAX_TRAYS];
  LONG lCount;
};
// Rebuilt by every fill, read by the drawing code.
extern MediaTypeListedTrays g_MediaTypeListedTrays;

// A fresh small image list (portrait mark, landscape mark, system warning icon) for the view, and
// no rows.
void InitMediaTypeListImages(HWND hDlg, int nListId);
// Headers that cannot be clicked; with bAddColumns the shown columns sized to their captions; no
// rows and a fresh image list.
void InitMediaTypeListColumns(HWND hDlg, int nListId, BOOL bAddColumns);
// One row per tray of the model (the automatic tray left out, at most ten), whose keyword and source
// id go to the device-option tray row of the same index. Returns the columns filled in the last row
// (0 when no tray is listed); the caller passes it to DrawMediaTypeListItem.
LONG FillMediaTypeList(HWND hDlg, LPPROPSHEETPAGEW pPage, int nListId);
// The item data of a row: its index in the listed-tray table.
LPARAM GetMediaTypeListItemParam(HWND hDlg, int nItem, int nSubItem, int nListId);
// The WM_DRAWITEM handler of the view.
void DrawMediaTypeListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, LONG lColumns, int nListId,
                           BOOL bDrawFocus);
void DrawMediaTypeListRow(HWND hDlg, const DRAWITEMSTRUCT* pItem, LONG lColumns, HBRUSH hBrush,
                          BOOL bDrawFocus, int nListId);
void DrawMediaTypeListIcon(HWND hDlg, const DRAWITEMSTRUCT* pItem, int nColumn, LONG lWarning, int nListId);
// 1 when the tray attribute named by a column key is shown and taken over by the paper dialogs.
BOOL IsMediaTypeAttrUsed(LPCSTR pszKey);
