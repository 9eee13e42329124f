// Printer and driver facts by a numeric code, printer-data wrappers, option locks and code-page
// conversions.
#pragma once

#include <windows.h>

#define OPTION_LOCK_OUTPUT_METHOD 1
#define OPTION_LOCK_SELECT_COLOR 2

// 1 when the code was answered into the (cleared) output, 0 otherwise.
BOOL GetPrinterInfoByCode(HANDLE hPrinter, LPCWSTR unused, BYTE* out, DWORD outSize, DWORD code);
BOOL GetPrinterDataValue(HANDLE hPrinter, LPCWSTR unused, LPCWSTR name, BYTE* buffer, DWORD size,
                         DWORD* needed);
BOOL SetPrinterDataValue(HANDLE hPrinter, LPCWSTR unused, LPCWSTR name, DWORD type, const BYTE* data,
                         DWORD size);
// Copies one byte unless its kind (1 output method, 2 colour selection) is locked.
BOOL SetLockedByte(BYTE* dst, const BYTE* src, DWORD kind, DWORD locks);
// The printer's option locks from its fixed-setting list (OPTION_LOCK_* bits).
DWORD GetOptionLocks(HANDLE hPrinter);
BOOL SetOptionIfUnlocked(BYTE* dst, const BYTE* src, DWORD kind, HANDLE hPrinter);
// Opens (or creates) a sub key in the hive of the user the job is printed for; the registry's error.
LONG OpenJobUserKey(HANDLE hPrinter, DWORD jobId, BOOL create, LPCWSTR subKey, HKEY* key);
int WideToCodePage(LPCWSTR text, int length, CHAR* out, int outBytes, int codePage);
int CodePageToWide(LPCSTR text, int length, WCHAR* out, int outBytes, int codePage);
