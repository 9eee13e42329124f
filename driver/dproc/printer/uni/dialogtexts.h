// Texts the pages and dialogs take from their display-string rows after the start-up pass: list
// column titles, preview labels, file-dialog titles and value labels, each with its built-in text.
#pragma once

#include <windows.h>

#define DIALOG_TEXT_TITLE 48  // units of a column title or label
#define DIALOG_TEXT_LABEL 96  // units of a long label

#pragma pack(push, 1)
struct ColumnTitleRow {  // 128 bytes
  WCHAR szTitle[DIALOG_TEXT_TITLE];
  CHAR szKey[32];
};
struct PerPageTitleRow {  // 132 bytes
  WCHAR szTitle[DIALOG_TEXT_TITLE];
  CHAR szKey[32];
  DWORD dwReserved;
};
#pragma pack(pop)
static_assert(sizeof(ColumnTitleRow) == 128);
static_assert(sizeof(PerPageTitleRow) == 132);

// Tables ended by a row with an empty key.
extern PerPageTitleRow g_PerPageColumnTitles[10];
extern ColumnTitleRow g_TabPaperViewLabels[5];
extern ColumnTitleRow g_OvlFormListTitles[4];
extern ColumnTitleRow g_ProfileListTitles[7];

// Labels of the per-page and tab-paper previews (empty while the model names none).
enum PerPageLabel {
  PPLIST_PRINT_TYPE_START,
  PPLIST_PRINT_TYPE_END,
  PPVIEW_PRINT_TYPE,
  PPVIEW_TAB_POSITION,
  PPVIEW_PAGE_NUMBER,
  PPVIEW_TAB_POSITION_NUM,
  PER_PAGE_LABEL_COUNT
};
extern WCHAR g_aszPerPageLabels[PER_PAGE_LABEL_COUNT][DIALOG_TEXT_LABEL];

// File-dialog titles of the overlay forms.
extern WCHAR g_szCreateOvlFormTitle[DIALOG_TEXT_LABEL];
extern WCHAR g_szImportOvlFormTitle[DIALOG_TEXT_LABEL];
// Labels of the overlay information, in the order of their keys "OvlInfo_FormName" ...
#define OVERLAY_INFO_LABELS 9
extern WCHAR g_aszOverlayInfoLabels[OVERLAY_INFO_LABELS][DIALOG_TEXT_TITLE];
extern WCHAR g_szPrinterFontNotUse[DIALOG_TEXT_TITLE];
extern WCHAR g_szVersionLabel[DIALOG_TEXT_TITLE];

// Takes the texts from the filled display-string tables of the pages and dialogs.
void ApplyDialogRowTexts();
// Every text back to its built-in value.
void ResetDialogRowTexts();
