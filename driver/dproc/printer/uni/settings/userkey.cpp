// The per-user key of a printer.
#include "settings/userkey.h"
#include "modeldata/spoolerinfo.h"

#include <winspool.h>

BOOL BuildPrinterUserKeyPath(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName, LPWSTR pszOut,
                             DWORD cchOut, LPCWSTR pszTail) {
  if (!pszVendor || !pszPrinterName || !pszDriverName || !pszOut) return FALSE;
  if (!pszTail) pszTail = u"";
  while (*pszPrinterName == u'\\') ++pszPrinterName;
  // "Software", three backslashes and the zero.
  const size_t need = 12 + static_cast<size_t>(lstrlenW(pszVendor)) + lstrlenW(pszDriverName) +
                      lstrlenW(pszPrinterName) + lstrlenW(pszTail) + 1;
  if (need > cchOut) return FALSE;
  wsprintfW(pszOut, u"Software\\%s\\%s\\%s%s", pszVendor, pszDriverName, pszPrinterName, pszTail);
  return TRUE;
}

BOOL GetPrinterAndDriverName(HANDLE hPrinter, LPWSTR pszPrinter, LPWSTR pszDriver, DWORD cch) {
  if (!pszPrinter || !pszDriver || !cch) return FALSE;
  pszPrinter[0] = pszDriver[0] = 0;
  const std::vector<BYTE> block = QueryPrinterInfo(hPrinter, 2, sizeof(PRINTER_INFO_2W));
  const PRINTER_INFO_2W* pInfo = InfoRecord<PRINTER_INFO_2W>(block);
  if (!pInfo || !pInfo->pPrinterName || !pInfo->pDriverName) return FALSE;
  lstrcpynW(pszPrinter, pInfo->pPrinterName, static_cast<int>(cch));
  lstrcpynW(pszDriver, pInfo->pDriverName, static_cast<int>(cch));
  return TRUE;
}
