// The My Tab page's hosting record as the other pages see it: whether My Tab hosts their controls
// at the moment, and where it placed a hosted control.
#pragma once

#include <windows.h>
#include <prsht.h>

#pragma pack(push, 1)
// One hosted control: its id and the item of its page's template copy, whose place fields hold the
// created control's rectangle in pixels once My Tab has created it.
struct HostedControlEntry {
  LONG lControlId;
  BYTE abyAlign[4];
  DLGITEMTEMPLATE* pItem;  // null until the template copy is annotated
};
struct HostedControlTable {
  LONG lCount;
  BYTE abyAlign[4];
  HostedControlEntry Entries[1];  // lCount entries, then a zero entry
};
#pragma pack(pop)

// The My Tab page's state while it hosts other pages' controls (one per sheet, owned by My Tab;
// natural alignment).
struct MyTabHostRecord {
  DWORD dwTag;            // MYTAB_HOST_TAG while My Tab is the active page and no sub-dialog is open
  DWORD dwFlags;
  HWND hChildWindow;      // the child window that holds the hosted controls
  LONG lControlCount;
  LONG lPageCount;
  LONG lScrollPos;
  LONG lScrollMax;
  LONG lScrollLine;
  LONG lScrollPage;
  LONG lContentHeight;
  DWORD dwPageResult;
  DWORD dwPopupOpen;
  void* pTemplateCopies;
  void* pHostedPages;
  LONG* pCatalogue;
  LONG* pArrangement;
  HostedControlTable* pControlTable;
  HWND* phControlWindows;
  WNDPROC* ppfnSavedProcs;
  BYTE* pAccessKind;
};
static_assert(sizeof(HostedControlEntry) == 16);
static_assert(offsetof(HostedControlTable, Entries) == 8);
static_assert(sizeof(MyTabHostRecord) == 120);
static_assert(offsetof(MyTabHostRecord, hChildWindow) == 8);
static_assert(offsetof(MyTabHostRecord, dwPopupOpen) == 48);
static_assert(offsetof(MyTabHostRecord, pTemplateCopies) == 56);
static_assert(offsetof(MyTabHostRecord, pControlTable) == 88);

#define MYTAB_HOST_TAG 0x544D4556u  // "VEMT" read as a little-endian 32-bit value

// The sheet's My Tab hosting record, null when the sheet has none. Without a page the page kept in
// the window's DWLP_USER is taken.
MyTabHostRecord* GetMyTabHostRecord(HWND hWnd, LPPROPSHEETPAGEW pPage);

// The place of a control My Tab hosts, for the rule icons that stand beside hosted controls: 1 and
// its x, its y less the scroll position, its width and its height (as the hosted-control table
// holds them) in pOut[0..3]; 0 when pOut is null, the sheet has no active My Tab with its template
// copies and control table, or the control is not hosted (first entry of the id).
LONG GetMyTabControlRect(HWND hWnd, LONG lControlId, LONG* pOut);
