// Helpers the pages share with the start-up pass: the tooltips of the property sheet's tabs.
#pragma once

#include <windows.h>

#include <cstddef>

#include "modeldata/modelfile.h"

#define SHEET_TAB_TIP_ROWS 9
#define SHEET_TAB_CAPTION_LENGTH 48
#define SHEET_TAB_TIP_LENGTH 512

#pragma pack(push, 1)
// One tab of the document sheet: where its caption and its tooltip lines stand in the model data,
// and both texts once the start-up read them.
struct SheetTabTipRow {
  CHAR szSection[32];
  CHAR szCaptionKey[32];
  WCHAR szCaption[SHEET_TAB_CAPTION_LENGTH];
  CHAR szTipSection[32];
  WCHAR szTip[SHEET_TAB_TIP_LENGTH];
};
#pragma pack(pop)
static_assert(sizeof(SheetTabTipRow) == 1216);
static_assert(offsetof(SheetTabTipRow, szCaption) == 64);
static_assert(offsetof(SheetTabTipRow, szTipSection) == 160);
static_assert(offsetof(SheetTabTipRow, szTip) == 192);

// The nine tabs, ended by an all-zero row.
extern SheetTabTipRow g_SheetTabTipRows[SHEET_TAB_TIP_ROWS + 1];

// Fills the captions and tooltip texts of the tabs from the open model file; run once at attach.
void LoadSheetTabTooltips(ModelDataFile* pFile);

// The tip text of the row whose caption is exactly the text of tab nIndex, null when none.
LPCWSTR GetSheetTabTooltipText(HWND hTab, int nIndex);

// Adds one tool per tab that has a tip text; the number of tabs.
int AddSheetTabTooltips(HWND hTab);
