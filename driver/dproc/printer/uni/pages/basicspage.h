// The Basics page of the document property sheet: paper, orientation, zoom, paper source and type,
// output method, copies, collate, offset and paper options. The frame (messages, initialisation,
// activation, validation, availability, Default and drawing) lives in basicspage.cpp, the control
// groups in basicspaper.cpp (orientation, paper sizes, zoom) and basicsoutput.cpp (paper source and
// type, output method, copies and check boxes). Every show, commit and handler does nothing for a
// control the page window does not have (a commit then succeeds), so that the same code serves the
// stand-alone page and the controls the My Tab page hosts.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

#define BASICS_PAGE_ID 100
#define BASICS_AUTO_TRAY 7  // the value of the built-in option row "InTrayAuto"

// The fields of the sheet's work area that the document pages share while they validate and open
// detail dialogs.
#pragma pack(push, 1)
struct DocPageWorkFields {
  DWORD ValidatingPage;   // 1 while a page's PSN_KILLACTIVE validation runs
  DWORD DialogModeBits;   // why a detail dialog was opened (DOC_DIALOG_MODE_*)
  LONG PrevPaperSize;     // nPaperSize before the last paper size change
  LONG PrevOutPaperSize;  // nOutPaperSize before the last output paper size change
};
#pragma pack(pop)
#define DOC_PAGE_WORK_OFFSET 3900
static_assert(DOC_PAGE_WORK_OFFSET >= 3212 && DOC_PAGE_WORK_OFFSET + sizeof(DocPageWorkFields) <= 3984,
              "the page fields lie in the work area's free block before the My Tab fields");
#define DOC_DIALOG_MODE_OUTPUT_PAPER 2
#define DOC_DIALOG_MODE_PAPER_SIZE 4
#define DOC_DIALOG_MODE_PASSWORD 8
#define DOC_DIALOG_MODE_USER_DATA 16

// The page fields of the page's sheet, null without a work area.
DocPageWorkFields* GetDocPageWork(LPPROPSHEETPAGEW pPage);

// The tooltip window of the Basics page initialised last (one per process).
extern HWND BasicsTipWindow;

// The dialog procedure ZEDQ_UIC's page trampoline calls (exported by name).
extern "C" INT_PTR WINAPI Prc_DocPaper1Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// --- Frame -------------------------------------------------------------------------------------
void InitBasicsPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnBasicsSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage);
// 0 when the page may be left; 1 after refusing the change of page.
LONG ValidateBasicsPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Fills the option lists and shows every control's value.
void RefreshBasicsControls(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Enables and shows the controls from the current settings.
void RefreshBasicsAvailability(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The same for the My Tab page, which hosts the page's controls in its own window.
void RefreshBasicsEnables(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ResetBasicsToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- What every handler of the page shares ------------------------------------------------------
// DoConstraints for a change of the control (0: the whole sheet) with the page's tooltip window.
LONG TestBasicsChange(HWND hDlg, WORD wControlId);
// Tells the sheet (or the My Tab page) that settings changed and that they match no Easy Set.
void NoteBasicsChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Refreshes the availability and redraws the page (the preview follows).
void FinishBasicsChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The hint line of the page.
void RefreshBasicsHints(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The page window, or the top-level window while My Tab hosts the page, invalidated without
// erasing; then the up-down control's area is validated and the control redrawn.
void InvalidateAfterEdit(HWND hDlg, LPPROPSHEETPAGEW pPage, int nUpDownId);
// The option row kept as an item's data, null for none; its value.
const BYTE* GetItemRow(HWND hDlg, int nId, LONG lIndex);
LONG RowValue(const BYTE* pRow);
// Selects the item whose row value equals the value; -1 (no selection) when none.
LONG SelectItemByValue(HWND hDlg, int nId, LONG lValue);
// The value of the selected item; FALSE when nothing is selected.
BOOL GetSelectedValue(HWND hDlg, int nId, LONG* pValue);

// --- Orientation and paper sizes ----------------------------------------------------------------
void FillPaperSizeList(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillOutPaperSizeList(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowOutPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowOrientation(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitOutPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitOrientation(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The derived paper geometry (paper size, margins and output size in 0.1 mm); also PSN_APPLY.
void RefreshPaperGeometry(LPPROPSHEETPAGEW pPage);
// The list position of the item of nPaperSize (nOutPaperSize), -1 when none.
LONG FindPaperSizeItem(HWND hDlg, LPPROPSHEETPAGEW pPage);
LONG FindOutPaperSizeItem(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnOrientationChange(HWND hDlg, LPPROPSHEETPAGEW pPage, WORD wClickedId);
void OnPaperSizeChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnOutPaperSizeChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
void DrawPaperSizeItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem);

// --- Zoom ---------------------------------------------------------------------------------------
void ShowZoomMode(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowZoomValue(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitZoomMode(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitZoomValue(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The zoom at which the document paper fits the output paper; 100 when it cannot be computed.
LONG GetSheetAutoZoom(LPPROPSHEETPAGEW pPage);
// The up-down range of the zoom: [1, max] in automatic mode, else the model's range.
void SetZoomRange(HWND hDlg, BOOL bAuto);
void OnZoomModeChange(HWND hDlg, LPPROPSHEETPAGEW pPage, WORD wClickedId);
void OnZoomValueChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnZoomTest(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Writes a number into the zoom edit (its change handler stores it).
void WriteZoomText(HWND hDlg, LONG lZoom);
// Set while the page itself writes a number into the zoom or copies edit, so that the edit's change
// handler does not take the shown value for a typed one.
BOOL IsShowingBasicsNumber();
void SetShowingBasicsNumber(BOOL bShowing);

// --- Paper source and paper type ----------------------------------------------------------------
void FillPaperSourceList(HWND hDlg);
void FillPaperTypeList(HWND hDlg);
void ShowPaperSource(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowPaperType(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitPaperSource(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitPaperType(HWND hDlg, LPPROPSHEETPAGEW pPage);
// With per-tray paper types: the current paper type into the chosen tray's entry.
void StoreTrayPaperType(OEMDEV* pOemDev);
void OnPaperSourceChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnPaperTypeChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The buttons of the tray media dialogs: Paper Setting (1287) and Auto Paper Setting (1898).
void OnPaperSettingButton(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnAutoPaperSettingButton(HWND hDlg, LPPROPSHEETPAGEW pPage);

// --- Output method, copies and check boxes ------------------------------------------------------
void FillOutputMethodList(HWND hDlg);
void ShowOutputMethod(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowCopies(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowBasicsChecks(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitOutputMethod(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitCopies(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitBasicsCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
void OnOutputMethodChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
// FALSE when the typed number could not be committed (the command is then not handled).
BOOL OnCopiesChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnBasicsCheckChange(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
// The full-bleed check box 2500 of a page that hosts it (16-bit field nFullBleed): shown checked
// while the field is 1 (the old reserved bytes of earlier records read as off), committed as 1 or 0, changed
// under the settings rules with the hint line of the Layout page (200). Nothing without the control; the
// commit then succeeds.
void ShowFullBleed(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitFullBleed(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnFullBleedChange(HWND hDlg, LPPROPSHEETPAGEW pPage);
void DrawOutputMethodItem(const DRAWITEMSTRUCT* pItem);
// The settings field of a check box of the page, null for another id.
BYTE* BasicsCheckField(OEMDEV* pOemDev, int nId);
