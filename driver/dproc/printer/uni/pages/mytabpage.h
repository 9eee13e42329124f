// The My Tab page (template 800): the child window (template 802) that holds the controls it
// re-creates from the other document pages, the waiting dialog (840) of a rebuild, and the
// services the other pages use while My Tab hosts their controls.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "pages/mytabhost.h"

#define MYTAB_PAGE_ID 800
#define MYTAB_CHILD_ID 802
#define MYTAB_WAIT_ID 840
#define MYTAB_EDIT_DLG_ID 820

// Record flag bits.
#define MYTAB_FLAG_REBUILD 0x1u
#define MYTAB_FLAG_COMMAND_REFRESH 0x2u
#define MYTAB_FLAG_KEEP_TAG 0x4u
#define MYTAB_FLAG_MENU_SHOWN 0x8u
#define MYTAB_FLAG_SETACTIVE_DISPATCH 0x10u

// One document page that My Tab can host: its id and the export name of its page procedure.
struct DocPageRow {
  LONG lPageId;
  const char* pszProcName;
  DLGPROC pfnProc;  // resolved on first use; null when the module has no such page
};
// The rows in the table order (Basics, Layout, Finish, Cover Page, Overlay, Quality, Other); null
// for an id without a row.
DocPageRow* FindDocPageRow(LONG lPageId);

INT_PTR MyTabPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR MyTabChildProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR MyTabWaitingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Builds the hosted controls of the child window from the record's catalogue and arrangement.
void BuildHostedControls(HWND hChild, LPPROPSHEETPAGEW pPage);
void AnnotateHostedTemplates(MyTabHostRecord* pRecord, void* pTemplateCopies, HostedControlTable* pTable);
void CreateHostedControls(HWND hChild, LPPROPSHEETPAGEW pPage, HostedControlTable* pTable);
// {control id, topic} of the first help table (pairs ended by id 0) that has the id; topic -1 else.
void LookupHelpId(DWORD* pPair, const DWORD* const* ppTables, LONG lControlId);
// Passes one message to the hosted pages' procedures; the last called procedure's result.
INT_PTR DispatchToHostedPages(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam, LPPROPSHEETPAGEW pPage);

// Moves the child window's view to a position (clamped) under the page's scroll bar.
void ScrollMyTabTo(HWND hScrollBar, MyTabHostRecord* pRecord, LONG lPos);
void AnimateWaitProgress(HWND hWaitDlg, LONG lCount);

// Rebuild (rebuild set), create the child window (create set), or destroy it.
void RebuildMyTabPage(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lRebuild, LONG lCreate);
LRESULT CALLBACK MyTabHostedControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The custom-drawn face of an icon push button (NM_CUSTOMDRAW at CDDS_PREPAINT): the icon 5 pixels
// right of the button's left edge and vertically centred, the text centred on one line in the
// button inset (3, 3, 2, 2) from 19 pixels right of its left edge, the accelerator prefix hidden
// unless the window shows accelerators, and a focus rectangle inset 3 pixels while focused.
void DrawIconButtonFace(HWND hButton, HDC hdc, const RECT* pRect, int nIconId);
// The owner-drawn form of the same button (WM_DRAWITEM): a push-button frame, pushed while
// selected, and inside it inset (3, 3, 2, 2) the icon at the left and the text beside it (icon id 0:
// no icon, the text across the whole inside).
void DrawOwnerIconButton(const DRAWITEMSTRUCT* pItem, int nIconId);
// The editing rule of the sheet's My Tab access: 1 when editing is allowed.
LONG MyTabEditAllowed(LPPROPSHEETPAGEW pPage);
// The My Tab context menu over a hosted control or a control of a stand-alone page: 1 when it
// handled the click, 0 when it offered no menu.
LONG TrackMyTabContextMenu(HWND hWnd, HWND hControl, LPARAM lParam);
// Changes the arrangement by one context-menu command (902 to left, 903 to right, 904 up, 905 down,
// 906 delete) for group lGroupId within the capacity; 1 when it changed.
LONG ApplyMyTabMenuCommand(LONG* pArrangement, LONG lCapacity, LONG lGroupId, UINT uCommand);
