// Kernel object handles (platform/kernel): files, find handles, events, mutexes, semaphores and
// threads live in one process-wide table behind HANDLE.
#pragma once

#include "windef.h"
#include "winerror.h"

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

// FALSE with ERROR_INVALID_HANDLE for NULL, unknown, already closed and find handles (FindClose
// closes those). The pseudo handles of the current process and thread close successfully.
ZPLAT_API BOOL WINAPI CloseHandle(HANDLE hObject);
// Within this process only (both process handles must be GetCurrentProcess()). The new handle
// refers to the same object: a duplicated file handle shares the file position. The pseudo handle
// of the current thread becomes a real handle of that thread.
ZPLAT_API BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                                      HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                                      DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);
