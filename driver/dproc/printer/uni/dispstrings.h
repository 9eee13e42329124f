// Display-string tables: each page and dialog names its controls by key in a built-in table of
// rows; the start-up pass pours the texts of the model's section for that page or dialog into the
// rows, and the page or dialog writes them into its caption and controls when it opens.
#pragma once

#include <windows.h>

#include <cstddef>

#include "modeldata/modelfile.h"

#define DISP_STRING_IDS 17
#define DISP_STRING_TEXT 96
#define DISP_STRING_NOCONTROL (-1)  // a row code takes its text from; written to no control

#pragma pack(push, 1)
struct DispStringRow {
  LONG alControlIds[DISP_STRING_IDS];  // ends at the first 0; row 0: the dialog's template id
  WCHAR szText[DISP_STRING_TEXT];      // 95 characters and the terminator
  CHAR szKey[32];                      // the item key in the section (row 0: the section name)
};
#pragma pack(pop)
static_assert(sizeof(DispStringRow) == 292);
static_assert(offsetof(DispStringRow, szText) == 68);
static_assert(offsetof(DispStringRow, szKey) == 260);

// The common table of the controls every page shares (section "Property_0"); its rows 0 to 5 are
// the preview toggle's texts, one per preview mode.
extern DispStringRow g_CommonDispStrings[];
#define COMMON_ROW_VIEW_FIRST 0
#define COMMON_ROW_VIEW_LAST 5

// Pours the section's texts into the table: each item fills the first row (before the first row
// with an empty key) whose key equals the item's key without regard to ASCII case; texts longer
// than 95 characters are cut; an empty text leaves the row. FALSE when the section is missing.
BOOL LoadDispStringTable(ModelDataFile* pFile, LPCSTR pszSection, DispStringRow* pTable);

// Writes the table into a dialog: row 0 to the window caption, every other row to its controls;
// rows with an empty text and control ids of -1 are skipped. 1.
BOOL ReplaceDlgDispString(HWND hDlg, const DispStringRow* pTable);
// Writes the common table into a page: as above, except that rows 1 to 5 are skipped and row 0
// goes to its control. The page id and context are not used. 1.
BOOL ReplaceDlgDispStringCmnItem(HWND hDlg, const DispStringRow* pTable, LONG lPageId, void* pContext);

// One text of the model file beside the module instance: the first item of the section whose key
// equals the wanted one without regard to case goes to out (at most 350 characters and the
// terminator; pszOut must hold MODEL_STRING_SIZE units). 1 found, 0 not (out then unchanged).
BOOL SetDispStringSingle(HINSTANCE hInstance, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut);
// The same on a file that is already open; 0 for a null file.
BOOL FindSectionText(ModelDataFile* pFile, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut);
// The text of item i goes to out + i x stride bytes (at most 350 characters each; the caller
// provides room for every item). With stride 0 every item writes the same buffer, so the last
// non-empty text stays. FALSE when the section is missing.
BOOL LoadStringList(ModelDataFile* pFile, LPCSTR pszSection, BYTE* pOut, DWORD dwStride);

// The help data that page and dialog procedures pass to the help function: the help-id table's
// address at full width.
ULONG_PTR HelpIdsToData(const DWORD* pHelpIds);
