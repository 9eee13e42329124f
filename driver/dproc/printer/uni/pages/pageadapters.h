// What every document page shares: where its results go (a stand-alone page, or controls that the
// My Tab page hosts), the My Tab access of the sheet, and whether the model offers a control.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "pages/mytabhost.h"

// The three bytes of the sheet's My Tab access: open mode, edit mode and connection kind (0 local
// administrator, 1 local user, 2 printer connection).
#define MYTAB_ACCESS_KIND_SIZE 3

// The document pages in their table order: Basics, Layout, Finish, Quality, Cover Page, Overlay,
// Other (0 ends the table).
extern const LONG DocPageIds[8];

// Where a control lies on its stand-alone page (client coordinates); an array ends with id 0.
struct PageControlRect {
  LONG lControlId;
  RECT rc;
};
static_assert(sizeof(PageControlRect) == 20);

// The sheet's hosting record; without a page the page kept in the window's DWLP_USER is taken.
MyTabHostRecord* GetMyTabRecord(HWND hWnd, LPPROPSHEETPAGEW pPage);
// 1 while the My Tab page is the active page and no sub-dialog of it is open.
LONG IsHostedInMyTab(LPPROPSHEETPAGEW pPage);
// The sheet's "carries My Tab" field of the page kept in the window; 0 without one.
DWORD IsMyTabSheet(HWND hPageWnd);
// The position of the page in DocPageIds, -1 when it is not there.
LONG PageIndexOf(LONG lPageId);
// At WM_INITDIALOG of a stand-alone page of a sheet that carries My Tab: records where the page's
// controls that My Tab offers lie (the offered ones of its catalogue groups), for the My Tab
// context menu of a right click on the page. Nothing while My Tab hosts the page or for a page id
// outside DocPageIds.
void RecordPageControlRects(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lPageId);
// At WM_DESTROY: frees what RecordPageControlRects recorded for the page.
void FreePageControlRects(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lPageId);
// The My Tab context menu (window the menu belongs to, control, WM_CONTEXTMENU's packed screen
// point) -> nonzero when it was shown and handled. The My Tab code registers it when the module
// starts; without it the pages offer context help only.
using MyTabContextMenuProc = LONG (*)(HWND hWnd, HWND hControl, LPARAM lPos);
void RegisterMyTabContextMenu(MyTabContextMenuProc pfnMenu);
// The control-to-topic help table of a document page (pairs ended by id 0), kept for My Tab, whose
// hosted controls take their topics from their own pages: each page registers its table when the
// module starts. GetDocPageHelpIds gives null for a page without one.
void RegisterDocPageHelpIds(LONG lPageId, const DWORD* pHelpIds);
const DWORD* GetDocPageHelpIds(LONG lPageId);
// At WM_CONTEXTMENU of a stand-alone page of a sheet that carries My Tab: offers the My Tab menu
// for the control under the point (also a disabled or hidden one that My Tab offers), creating the
// My Tab page first when the sheet has not shown it yet. Nonzero when the menu was shown and
// handled; the page shows its context help when it returns 0.
LONG ShowPageContextMenu(HWND hPageWnd, LONG lPageId, HWND hClicked, LPARAM lPos);
// WM_HELP and WM_CONTEXTMENU of a document page (0 for any other message): the help topic of the
// control from the page's help-id table (pairs ended by 0, 0), or My Tab's menu at the context
// menu when the page offers it.
void ShowPageItemHelp(HWND hPageWnd, LONG lPageId, UINT uMsg, WPARAM wParam, LPARAM lParam,
                      const DWORD* pHelpIds);
// PSM_CHANGED for the page: to the property-sheet frame for the My Tab page while My Tab hosts the
// page's controls, else to the page's own sheet.
LRESULT SendPageChanged(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
// The result bits a hosted page reports while it handles a message; 0 without a record.
LONG SetMyTabPageResult(HWND hWnd, LPPROPSHEETPAGEW pPage, DWORD dwValue);
// SetWindowLongPtrW on the page window, or on its parent while My Tab hosts the page.
LONG_PTR SetPageWindowLong(HWND hPageWnd, LPPROPSHEETPAGEW pPage, int nIndex, LONG_PTR lValue);
// Builds the access bytes on first use and copies min(cb, 3) of them; 0 without a record.
LONG GetMyTabAccessKind(LPPROPSHEETPAGEW pPage, BYTE* pOut, LONG cb);
// 1 when the user may edit the printer's shared My Tab arrangement.
LONG CanEditSharedMyTab(LPPROPSHEETPAGEW pPage);
// 1 when the model offers the control of that id (ids the model does not decide on are offered);
// some controls need a page.
LONG IsControlAvailable(LPPROPSHEETPAGEW pPage, LONG lControlId);
