// The Layout page of the document sheet: pages per sheet and posters, page combination by the
// printer, rotation, blank pages, chapters, two-sided and booklet printing, the binding edge and
// the binding and shift switches. The page procedure serves the stand-alone page and the controls
// that the My Tab page hosts.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

#define LAYOUT_PAGE_ID 101
#define LAYOUT_CHAPTER_TEXT 512

// The page's tooltip window (made at initialisation unless My Tab hosts the page), and the
// Finishing page's, which the adhesive binding and tab image shift checks pass to the rules (null
// while no Finishing page has made one).
extern HWND LayoutTipWindow;
extern HWND FinishingTipWindow;

// The page procedure (exported by ZEDQ_PRC as Prc_DocPaper2Proc).
INT_PTR LayoutPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

void InitLayoutPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnLayoutSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage);
// 0 when the page may be left; 1 after a refusal (focus on the failing control).
LONG ValidateLayoutPage(HWND hDlg, LPPROPSHEETPAGEW pPage);
void RefreshLayoutAvailability(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The same refresh as My Tab calls it on its child window.
void RefreshLayoutEnables(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ResetLayoutToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The fields the rendering core reads, derived from what the page edits.
void DeriveLayoutPrintFields(OEMDEV* pOemDev);

// --- The controls (fill, show, commit; commits succeed without their control) ------------------
void FillNupList(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowNupKind(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitNupCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitNup(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillCombinationList(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowCombination(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitCombinationCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitCombination(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillDuplexList(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowDuplex(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitDuplex(HWND hDlg, LPPROPSHEETPAGEW pPage);
void FillBindingEdgeList(HWND hDlg, LPPROPSHEETPAGEW pPage);
void ShowBindingEdge(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitBindingEdge(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Check boxes bound to one 8-bit field each (1779, 1296 and the list commits excepted).
void ShowLayoutCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId);
BOOL CommitLayoutCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId);
void ShowChapterText(HWND hDlg, LPPROPSHEETPAGEW pPage);
// 1 when the chapter page list may be kept (or chapters are off); else a message was shown.
BOOL ValidateChapterPages(HWND hDlg, LPPROPSHEETPAGEW pPage);
// The edit's character limit for the model's chapter count.
LONG GetChapterEditLimit();

// --- The change handlers -------------------------------------------------------------------
void OnNupCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnNupKind(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnCombinationCheck(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnCombinationKind(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnSimpleLayoutCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId);
void OnChapterTextUpdate(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnDuplexKind(HWND hDlg, LPPROPSHEETPAGEW pPage);
void OnFinishingCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId);
void OnBindingEdge(HWND hDlg, LPPROPSHEETPAGEW pPage);

// The buttons that open a detail dialog (1124, 1128, 1052, 1212, 2307, 1204): TRUE when the id is
// one of them.
BOOL OnLayoutDialogButton(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId);

// Owner-drawn list items of 1025, 1031, 1046 and 1286.
void DrawLayoutListItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem);
// 1 when the model's N-up list enables none of the poster kinds.
LONG IsPosterNupAbsent();
