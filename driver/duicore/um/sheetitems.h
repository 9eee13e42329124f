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
  SHEET_ITEM_PARAM_PENDING = 8,
  SHEET_ITEM_INVALID = 9,
};

// Creates the item heap and the zeroed block for the page count and the page table's extra counts;
// item state 0. FALSE when the heap or the block cannot be had.
BOOL AllocItemTables(SheetContext* pContext);
// The page's item (level 1, the library's name resource 64734, selection 64000, DMPubID id), then
// its state. Nothing while an error or the complete state is recorded.
void AddPageItem(SheetContext* pContext, BYTE byId);
// TRUE with the item state 0; otherwise a beep and a message box under "TreeViewMakeError" with the
// error's text, and FALSE.
BOOL ReportItemTableError(SheetContext* pContext);
// Slot i's page record and common-UI record: the page row's procedure and template, the items
// added since the previous slot. TRUE.
BOOL FillPageSlot(SheetContext* pContext, DWORD dwPage);
