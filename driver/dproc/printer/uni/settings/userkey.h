// The per-user key of a printer under HKEY_CURRENT_USER, "Software\<vendor>\<driver>\<printer>",
// where the driver's modules keep what each user chose for the printer (authentication, Easy Sets,
// overlay forms, watermarks, the Excel job control). A remote printer's leading backslashes are
// not part of the key.
#pragma once

#include <windows.h>

// The key path, followed by the tail (a subkey starting with a backslash, or empty). FALSE when a
// name is missing or the path and its zero do not fit into cchOut characters.
BOOL BuildPrinterUserKeyPath(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName, LPWSTR pszOut,
                             DWORD cchOut, LPCWSTR pszTail = u"");

// The printer's name and its driver's name from a printer handle (printer information level 2).
// FALSE, with both texts empty, when the handle gives no names.
BOOL GetPrinterAndDriverName(HANDLE hPrinter, LPWSTR pszPrinter, LPWSTR pszDriver, DWORD cch);
