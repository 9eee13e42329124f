// Per-user storage of the driver: the registry hive of the user the calling thread acts for, the
// printer part of a per-user key path (Client Side Rendering connections included), the per-page
// lists, the Excel job control, the printer's default records in printer data, and the printer
// queries every key path needs.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"

struct OEMDEV;

#define INTERSHEET_NAME_SIZE 17
#define INTERSHEET_ENTRY_SIZE 578
#define INTERSHEET_TAB_SIZE 36

// One per-page list in memory; the entries (entry count x 578 bytes, global memory) belong to it.
struct INTERSHEETLIST {
  WCHAR szName[INTERSHEET_NAME_SIZE];
  DWORD dwCount;
  BYTE* pEntries;
  BYTE abTabSetting[INTERSHEET_TAB_SIZE];
};

// The SID text of the token's user into pszOut (*pcch characters); *pcch then holds the length
// needed with the zero. A Win32 error code (ERROR_INSUFFICIENT_BUFFER when it does not fit).
LONG GetTokenUserSid(HANDLE hToken, LPWSTR pszOut, DWORD* pcch);
// The SID as "S-1-..." in a new block (LocalFree); null when the SID cannot be converted.
LPWSTR ConvertSidToText(PSID pSid);
// The SID text formatted here, for when the system cannot convert it: the identifier authority in
// hexadecimal when either of its first two bytes is set, else in decimal (LocalFree).
LPWSTR FormatSidText(PSID pSid);
// The subkey (null: none) below the hive of the user the calling thread acts for (its thread
// token, else the process token, else HKEY_CURRENT_USER), opened with full access or created.
LONG OpenUserHive(BOOL bCreate, LPCWSTR pszSubKey, HKEY* phKey);
// The same below the hive of a named account (the plain name first, then "server\name").
LONG OpenAccountUserKey(LPCWSTR pszUser, LPCWSTR pszServer, BOOL bCreate, LPCWSTR pszSubKey, HKEY* phKey);

// The printer part of a per-user key path: leading backslashes skipped; "CSR|server\printer"
// names a Client Side Rendering connection and becomes "server\" and the printer name the
// connection stores; any other name gets the machine prefix (when given and not already there).
LONG ResolvePrinterKeyName(LPCWSTR pszPrinter, LPCWSTR pszPrefix, LPWSTR pszOut, DWORD cchOut);
// The same with the local computer's name as prefix when a server other than this computer is
// given.
LONG GetPrinterKeyName(LPCWSTR pszPrinter, LPCWSTR pszServer, LPWSTR pszOut, DWORD cchOut);

// The printer's name (level 1) and its driver's name; FALSE when the query fails.
BOOL GetPrinterNameOf(HANDLE hPrinter, LPWSTR pszOut, DWORD cchOut);
BOOL GetDriverNameOf(HANDLE hPrinter, LPWSTR pszOut, DWORD cchOut);
// TRUE when the printer has no key of its own under the local print key (a connection).
BOOL IsPrinterConnection(HANDLE hPrinter);

// The per-page list n of the user for the printer: an empty list when none is stored; null only
// when memory runs out.
INTERSHEETLIST* ReadUserInterSheetList(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, int nList);
// Stores the list; TRUE when every value was stored.
BOOL WriteUserInterSheetList(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, int nList,
                             const INTERSHEETLIST* pList);
INTERSHEETLIST* CopyInterSheetList(const INTERSHEETLIST* pList);
void FreeInterSheetList(INTERSHEETLIST* pList);

// The user's Excel job control for the printer: *pdwValue is the model default first; TRUE when
// the user has a value.
BOOL ReadExcelJobCtrl(const CMNDCDATA* pCmn, HANDLE hPrinter, DWORD* pdwValue, LPCWSTR pszVendor);
// Stores it in the user's existing key of the printer; TRUE when stored.
BOOL WriteExcelJobCtrl(HANDLE hPrinter, DWORD dwValue, LPCWSTR pszVendor);
// The printer's default Excel job control (1 or 0), else the model default.
DWORD GetDefaultExcelJobCtrl(const CMNDCDATA* pCmn, HANDLE hPrinter);
// 1 when the printer's "DefaultOEMDEV" holds exactly one record (copied to pOut when given).
BOOL ReadDefaultOemDev(HANDLE hPrinter, OEMDEV* pOut);
