// Small queries and conversions the pages, dialogs and settings rules share: the N-up table of a
// sheet, the poster division, the sheet's paper orientation, the page-number sample text, a palette
// from a DIB colour table, opening a document with the shell, a decimal parser for model values
// and the code-page-1252 to UTF-8 conversion of the passwords that go to the device.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "modeldata/optiontables.h"

struct OEMDEV;

// The N-up table of the sheets (2-up ... 4x4 with the model's names); null for a null page.
OptionEntry146* GetNupOptionTable(LPPROPSHEETPAGEW pPage);
// 2, 3 or 4 for the poster kinds 7, 8 and 9 of nNup (whether N-up is on or not), else 1.
LONG GetPosterDivision(const OEMDEV* pOemDev);
// IsPaperLandscape of the sheet's working record (0 without one).
LONG IsSheetPaperLandscape(LPPROPSHEETPAGEW pPage);
// The page-number sample of the record's format: "n/<total pages word>", "n", "-n-", "c-n" or "Pn"
// (n the start number, c the chapter number); cut to cchOut - 1 characters.
void FormatPageNumberPreview(const OEMDEV* pOemDev, LPWSTR pszOut, DWORD cchOut);
// Sets the control's text to the sample of the sheet's working record.
void SetPageNumberPreviewText(HWND hDlg, LPPROPSHEETPAGEW pPage, int nControlId);
// A palette from the colour table behind a header of 1, 4 or 8 bits per pixel; null otherwise.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* pHeader);
// Opens a file or address with the shell ("open", the current folder, shown); TRUE on success.
BOOL ShellOpen(HWND hWnd, LPCWSTR pszTarget);
// Leading blanks, an optional sign and the decimal digits up to the first other character.
LONG AsciiToInt(LPCSTR pszText);
// Code page 1252 text (cbText bytes) to UTF-8 in pszOut (cbOut bytes, terminated). An empty text
// leaves the output and answers TRUE; FALSE when nothing can be converted or memory runs out.
BOOL AnsiToUtf8(LPCSTR pszText, int cbText, LPSTR pszOut, int cbOut);
