// Values of the job header that come from the running system: the user name with its fallback to
// the spooler job's owner.
#pragma once

#include <windows.h>

#define PJL_FORM_UTF8 1
#define PJL_FORM_ANSI 2

// The owner of the spooler job into pszOut (at most nChars - 1 characters); TRUE when found.
BOOL GetJobOwnerName(HANDLE hPrinter, DWORD dwJobId, WCHAR* pszOut, DWORD nChars);
// The calling thread's user name, or the job owner's when the thread runs as the system account,
// converted (nForm) into pOut and cut to nLimit - 1 bytes. Always 1; an empty value when no name
// can be read or nLimit is 0.
INT GetPjlUserName(HANDLE hPrinter, CHAR* pOut, INT nLimit, INT nForm, DWORD dwJobId);
