// The calling thread's last-error code.
#include <windows.h>

namespace {
thread_local DWORD tlsLastError = ERROR_SUCCESS;
}

ZPLAT_API DWORD WINAPI GetLastError(void) { return tlsLastError; }

ZPLAT_API void WINAPI SetLastError(DWORD dwErrCode) { tlsLastError = dwErrCode; }
