// The date stamp dialogs: the date and time format dialog (2083) that edits one of the two date
// format records of the working settings, and the date, time and page edit dialogs (2055 and 191)
// behind the Overlay page's Date/Time Setting button, with the pieces the numbering variant (224)
// shares: the date sample, the position list drawing and the start-number limits handed to the
// page number start dialog.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

#define DATETIME_FORMAT_DLG_ID 2083
#define DATETIME_PAGE_EDIT_DLG_ID 2055           // DateTimePage_DlgType 1
#define DATETIME_PAGE_EDIT_PLAIN_DLG_ID 191      // any other DateTimePage_DlgType but 4
#define NUMBERING_DATETIME_PAGE_EDIT_DLG_ID 224  // DateTimePage_DlgType 4

// Values of the work area's DateTimeDlgTarget: which record the format dialog edits.
#define DATETIME_EDIT_TARGET_COPY_PROTECT 1  // CP_DateTime
#define DATETIME_EDIT_TARGET_PAGE_EDIT 2     // DPE_DateTime (so is any value but 1)

// The format record the format dialog edits (chosen by the work area's DateTimeDlgTarget), null
// without a page context.
DATETIMEFORMAT* GetDateTimeFormatInfo(LPPROPSHEETPAGEW pPage);

// "<date> <time>": the display name of the date row without its first and last character, and
// when bTime is set one blank and the time row's name cut the same way, into pszOut (cchOut
// characters, at least 1). FALSE (pszOut unchanged) when the date row is missing, or the time
// row while bTime is set.
BOOL BuildDateTimeSample(WORD wDateId, BOOL bTime, WORD wTimeId, LPWSTR pszOut, DWORD cchOut);

INT_PTR CALLBACK DateTimeFormatDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DateTimePageEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The openers: 1 after OK, 2 after Cancel, any other value when the dialog was not shown. The
// format dialog's opener sets DateTimeDlgTarget first.
INT_PTR OpenDateTimeDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
// Template 224 with the numbering variant for DateTimePage_DlgType 4, else 2055 for type 1 and 191
// for any other type.
INT_PTR OpenPageEditDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
// The template the page edit opener shows for the model's DateTimePage_DlgType.
LONG PageEditTemplateId(LONG lDateTimePageType);

// The sample of DPE_DateTime into control 2059 (left as it is when a format row is missing).
void ShowDpeDateTimeSample(HWND hDlg, LPPROPSHEETPAGEW pPage);
// One item of a position list (items 32 high): the position's picture and its name.
void DrawStampPositionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);

// The start-number range {minimum, maximum} the page number start dialog offers; set by the page
// edit dialog just before it opens that dialog.
extern LONG PageNumStartNumLimits[2];

// The numbering variant and the page number start dialog (their own source files).
INT_PTR CALLBACK NumberingDateTimePageEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR OpenPageNumStartNumDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
