// Decimal numbers as the pages show and read them, and two small dialog helpers.
#pragma once

#include <windows.h>

// Leading blanks, an optional sign, digits and at most two (three) decimals, times 100 (1000);
// further decimals are cut off. "1.5" gives 150, "-0.25" gives -25, "abc" gives 0.
LONG TextToHundredths(LPCWSTR pszText);
LONG TextToThousandths(LPCWSTR pszText);
LONG ParseDecimal1(LPCWSTR pszText);  // tenths (hundredths / 10, truncated toward zero)
LONG ParseDecimal2(LPCWSTR pszText);  // hundredths
LONG ParseDecimal3(LPCWSTR pszText);  // thousandths
// The value with one, two or three decimals ("-" before negative values), cut to cchOut - 1.
void FormatDecimal1(LONG lValue, LPWSTR pszOut, DWORD cchOut);
void FormatDecimal2(LONG lValue, LPWSTR pszOut, DWORD cchOut);
void FormatDecimal3(LONG lValue, LPWSTR pszOut, DWORD cchOut);

// Moves the keyboard focus to the dialog's control.
void FocusDlgItem(HWND hDlg, int nControlId);
// Sets an up-down control's 32-bit range.
void SpinSetRange32(HWND hDlg, int nSpinId, LONG lUpper, LONG lLower);
