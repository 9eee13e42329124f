// The start-of-document check of jobs that print with a host overlay form: the printer-interface
// module calls the export CheckFormFile with the job's settings and device options and cancels the
// job on 0.
#pragma once

#include <windows.h>

#include "settings/oemdev.h"

// 1 to let the job go on; 0 (after a message) when the job names a form of the shared folder while
// the printer's shared folder is off, when its selected "Form%d" value does not exist, or when a
// selected form inside the shared folder is missing or damaged. 1 at once on models without the
// shared overlay folder and for jobs that print no host form.
BOOL CheckFormFileImpl(HANDLE hPrinter, const OEMDEV* pOemDev, const DEVOPTION* pDevOption);

// 1 when the form at the 0-based index is one of the shared folder's ("SharedFormCount" of the
// printer's user list, 0 when absent, is above the index).
BOOL IsSharedFormIndex(HANDLE hPrinter, LONG lIndex);
// The path stored as "Form<index + 1>" in the printer's user list (at most cchOut - 1 characters):
// FALSE when it is missing (in the INI store also when it is empty).
BOOL GetFormPathByIndex(HANDLE hPrinter, LONG lIndex, LPWSTR pszOut, DWORD cchOut);
// 0 when the stored form at the index is missing, or lies in the printer's shared folder and is not
// a readable form file; else 1.
BOOL IsFormEntryUsable(const OEMDEV* pOemDev, const DEVOPTION* pDevOption, HANDLE hPrinter, LONG lIndex);
