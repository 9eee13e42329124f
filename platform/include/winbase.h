// Kernel family (platform/kernel): memory, strings and code pages, files, modules, threads, time and system information.
#pragma once

#include "windef.h"
#include "winerror.h"

// Reasons of a module's DllMain.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

ZPLAT_API DWORD WINAPI GetLastError(void);
ZPLAT_API void WINAPI SetLastError(DWORD dwErrCode);
#include "heapapi.h"
#include "stringapiset.h"
#include "sysinfoapi.h"
#include "fileapi.h"
#include "libloaderapi.h"
#include "synchapi.h"
#include "processthreadsapi.h"

// (a * b) / c in 64-bit precision, rounded to the nearest integer (halves away from zero);
// -1 when c is 0 or the result does not fit in 32 bits.
ZPLAT_API int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);
