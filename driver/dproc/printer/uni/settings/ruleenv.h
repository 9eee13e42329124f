// What the constraint engine reads of the property sheet and the system around it: the sheet's
// rule fields in its work area, the process values of the paper and custom-paper dialogs, the
// printer and system queries behind the engine's environment flags, the size class of a custom
// paper, the hint-line text join, the test for an optional control and the item tooltips of the
// option lists.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "framework/overlayfolder.h"
#include "modeldata/cmndcdata.h"
#include "settings/oemdev.h"
#include "settings/paperlists.h"
#include "sheetcontext/sheetcontext.h"

#pragma pack(push, 1)
// The rule fields of a sheet, kept in its work area (all zero while the sheet is new).
struct SheetRuleFields {
  FixSettingList FixSettings;  // the printer's fixed-setting list, read when the sheet opens
  LONG nDocPaperCode;          // the document and output paper codes the Basics page records
  LONG nOutPaperCode;
};
#pragma pack(pop)
#define SHEET_EDIT_FROM_RULES 0x80  // in the work area's DlgEditFlags
static_assert(sizeof(SheetRuleFields) <= sizeof(SheetWorkArea::RuleFieldArea));

// The page's rule fields, null without a sheet work area.
SheetRuleFields* GetSheetRuleFields(LPPROPSHEETPAGEW pPage);

// --- Process values of the paper and custom-paper dialogs -------------------------------------
// 1 while the auto-tray paper dialog is open, 2 while the Paper Setting dialog is open, else 0.
extern LONG PaperTrayDialogState;
// The row last selected in the Paper Setting dialog's tray list.
extern LONG SelectedTrayRow;
// nDefaultSource and nMediaType as they were when the Paper Setting dialog opened.
extern SHORT PaperSettingSavedSource;
extern SHORT PaperSettingSavedMediaType;
// The custom paper selected in the Custom Paper Setting dialog, null when none.
extern CustomPaperEntry* g_pSelectedCustomPaper;
CustomPaperEntry* GetSelectedCustomPaper(HWND hDlg);

// --- Printer and system -----------------------------------------------------------------------
BOOL GetPrinterNameOf(HANDLE hPrinter, LPWSTR pszOut, DWORD cchOut);
LONG HasPrinterAdminAccess(LPCWSTR pszPrinterName);
BOOL IsRawOnlyPrinter(HANDLE hPrinter);
// TRUE when the printer's key under the local Printers key does not exist.
BOOL IsPrinterConnectionOf(HANDLE hPrinter);
BOOL IsVistaOrLater();

// --- Paper ----------------------------------------------------------------------------------
// 2 inside the enabled long-length range, else 1 inside the custom-paper range, else 3 inside the
// enabled large-paper range, else 0 (0.1 mm).
LONG GetUserPaperClass(const CMNDCDATA* pCmn, LONG nWidth, LONG nLength);
LONG IsOemDevPaperLandscape(const OEMDEV* pOemDev);

// --- Texts and controls -----------------------------------------------------------------------
// Appends the text, preceded by CR LF when the buffer is not empty; never writes past capacity - 1
// characters and always leaves the last character zero.
void AppendHintLine(LPWSTR pszBuffer, DWORD cchCapacity, LPCWSTR pszText);
// TRUE when the dialog has a control with that id.
BOOL HasDlgItem(HWND hDlg, LONG lControlId);
// While an evaluation runs, the page's control ids are taken once and HasDlgItem answers for that
// page from them (other windows are asked as usual).
void BeginDlgItemSnapshot(HWND hDlg);
void EndDlgItemSnapshot();

// The tooltip texts of option-list items: one per (control, option keyword).
struct ComboTipText {
  LONG lControlId;
  CHAR szKeyword[32];
  WCHAR* pszText;
  DWORD cchText;
};
ComboTipText* FindComboTipText(LONG lControlId, LPCSTR pszKeyword);
ComboTipText* AddComboTipText(LONG lControlId, LPCSTR pszKeyword, DWORD cchText);
void FreeComboTipTexts();
