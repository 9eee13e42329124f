// The Font Setting dialog of the Quality page: the download format of TrueType fonts, their
// substitution by printer fonts and the substitution table.
#pragma once

#include <windows.h>
#include <prsht.h>

#define FONT_SETTING_DIALOG_ID 121

// The printer fonts of the font module, refilled at every opening of the dialog (rows beyond the
// current count keep what earlier fills left; an empty name ends the table).
#define PRINTER_FONT_ROWS 50
#define PRINTER_FONT_NAME 32
#pragma pack(push, 1)
struct PrinterFontEntry {
  WCHAR szName[PRINTER_FONT_NAME];
  BYTE byFamily;  // the family number in the font module (1-based)
  BYTE bySpare;
};
#pragma pack(pop)
static_assert(sizeof(PrinterFontEntry) == 66);
extern PrinterFontEntry PrinterFontTable[PRINTER_FONT_ROWS];

INT_PTR CALLBACK FontSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// 1 after OK, 2 after Cancel, another value when the dialog could not be shown.
INT_PTR OpenFontSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
