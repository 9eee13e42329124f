// The paper lists of an open property sheet: the model papers, the printer's custom papers and,
// when its settings allow them, the spooler's forms, built when the first page of the sheet is
// initialised and dropped when the pages are destroyed. While they exist, the paper controls of
// every page list them instead of the model's own lists.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/paperlists.h"
#include "sheetcontext/sheetcontext.h"

#pragma pack(push, 1)
// The sheet's paper-list fields, at the start of the reserved tail of its work area.
struct SheetPaperLists {
  CustomPaperData CustomPaperBuf;  // the sheet's copy of "CustomPaperData"
  DWORD bPaperListsBuilt;
  PaperListEntry* pPaperList;
  LONG nPaperList;
  PaperListEntry* pOutPaperList;
  LONG nOutPaperList;
  CustomPaperData* pCustomPaperAtOpen;  // the record as the Custom Paper Setting dialog opened it
};
#pragma pack(pop)
static_assert(sizeof(CustomPaperData) == 1002);
static_assert(sizeof(SheetPaperLists) <= sizeof(SheetWorkArea::PaperListArea));

// The paper-list fields of the page's sheet, null when the sheet has no work area.
SheetPaperLists* GetSheetPaperLists(LPPROPSHEETPAGEW pPage);

// The step of every document page's message chain: WM_INITDIALOG (lParam the page) builds the
// lists once per sheet, WM_DESTROY (the page from the dialog's user data) frees them and gives the
// paper controls the model's lists back. The result carries no meaning.
INT_PTR PagePaperListsProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The sheet's lists and their counts; null and 0 when there is none.
PaperListEntry* GetSheetPaperList(LPPROPSHEETPAGEW pPage);
PaperListEntry* GetSheetOutPaperList(LPPROPSHEETPAGEW pPage);
LONG GetSheetPaperCount(LPPROPSHEETPAGEW pPage);
LONG GetSheetOutPaperCount(LPPROPSHEETPAGEW pPage);
