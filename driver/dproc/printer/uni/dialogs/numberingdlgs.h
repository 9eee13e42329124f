// The numbering and page-number detail dialogs behind the Overlay page: the Numbering dialog (kind,
// pages, colour and first number of the printed running number), the page-number start dialog
// (format, chapter number and first number of the page numbers, opened from the date, time and
// page edit dialog) and the numbering, date, time and page edit dialog of the models that print
// a running number beside the date and the page numbers.
#pragma once

#include <windows.h>
#include <prsht.h>

#define NUMBERING_DLG_ID 193
#define PAGE_NUM_START_DLG_ID 2551
#define NUMBERING_DATE_PAGE_DLG_ID 224

INT_PTR CALLBACK NumberingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PageNumStartNumDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NumberingDateTimePageEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The openers: the dialog over the parent window with the page as its context; 1 after OK, 2 after
// Cancel, any other value when the dialog was not shown.
INT_PTR OpenNumberingDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
INT_PTR OpenPageNumStartNumDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
