// The common-UI item tables of a sheet context: one item, type and parameter record per page,
// carved out of one block of the context's item heap, and the page slots that describe each page
// to the common property-sheet library. The first error is recorded and reported once.
#pragma once

#include <windows.h>

#include "sheetcontext/sheetcontext.h"

// Item-table error codes (the context's item state while it is built).
enum SheetItemError : DWORD {
  SHEET_ITEM_OK = 0,
  SHEET_ITEM_TABLE_FULL = 1,
  SHEET_ITEM_TYPE_FULL = 2,
  SHEET_ITEM_PARAM_FULL = 3,
  SHEET_ITEM_TEXT_FULL = 4,
  SHEET_ITEM_SETUP_FULL = 5,
  SHEET_ITEM_EXTCHKBOX_FULL = 6,
  SHEET_ITEM_EXTPUSH_FULL = 7,
  SHEET_ITEM_PARAM_PENDING = 8,
  SHEET_ITEM_INVALID = 9,
};

// What an extended check box or push button of an item is made of. Texts may be resource ids.
struct ItemExtCheckBoxTemplate {
  WORD wFlags;
  LPCWSTR pszTitle;
  LPCWSTR pszSeparator;
  LPCWSTR pszCheckedName;
  ULONG_PTR IconID;
};
struct ItemExtPushTemplate {
  WORD wFlags;
  LPCWSTR pszTitle;
  ULONG_PTR IconID;
};
#define ITEM_EXT_NONE 0
#define ITEM_EXT_CHECKBOX 1
#define ITEM_EXT_PUSH 2
struct ItemTemplate {
  BYTE byLevel;
  LPCWSTR pszName;  // a text or a resource id
  DWORD dwHelpIndex;
  DWORD dwExtKind;  // ITEM_EXT_*
  const ItemExtCheckBoxTemplate* pExtCheckBox;
  const ItemExtPushTemplate* pExtPush;
};

// Creates the item heap and the zeroed block for the page count and the page table's extra counts;
// item state 0. FALSE when the heap or the block cannot be had.
BOOL AllocItemTables(SheetContext* pContext);
// The page's item (level 1, the library's name resource 64734, selection 64000, DMPubID id), then
// its state. Nothing while an error or the complete state is recorded.
void AddPageItem(SheetContext* pContext, BYTE byId);
// An item filled from the template with the selection and DMPubID id, committed into the next
// slot; FALSE when it could not be (the error is recorded).
BOOL AddItem(SheetContext* pContext, BYTE byId, const ItemTemplate* pTemplate, LONG lSelection);
// A resource id (nonzero, below 65536) as it is; otherwise a text slot holding the text (cut to the
// text length, empty for NULL). NULL when the texts are full or the tables are not being built.
LPWSTR AddText(SheetContext* pContext, LPCWSTR pszText);
PEXTCHKBOX AddExtCheckBox(SheetContext* pContext, const ItemExtCheckBoxTemplate* pTemplate);
PEXTPUSH AddExtPush(SheetContext* pContext, const ItemExtPushTemplate* pTemplate);
// Selection and flags of the first item with that DMPubID (flags 2 disabled, 8 hidden, 0x20
// extension disabled, 0x40 extension checked, 0x200 the type's bit 1); FALSE and error 9 when
// there is no such item.
BOOL SetItemState(SheetContext* pContext, BYTE byId, LONG lSelection, DWORD dwFlags);
// TRUE with the item state 0; otherwise a beep and a message box under "TreeViewMakeError" with the
// error's text, and FALSE.
BOOL ReportItemTableError(SheetContext* pContext);
// Slot i's page record and common-UI record: the page row's procedure and template, the items
// added since the previous slot. TRUE.
BOOL FillPageSlot(SheetContext* pContext, DWORD dwPage);
