// Processes (platform/kernel): CreateProcessW starts a host program as a child process.
#pragma once

#include "windef.h"
#include "winerror.h"

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_UNICODE_ENVIRONMENT 0x00000400

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Starts the host file the application name (or, without one, the first token of the command
// line) names, a Windows path, as a child process. Its argv is the command line split by the
// Windows rules (without a command line: the application name alone); the child's current folder
// is lpCurrentDirectory or the caller's. Without bInheritHandles the child keeps only its standard
// streams. The process and thread handles (both signalled when the child ends, both closed with
// CloseHandle) are returned in lpProcessInformation. Not supported: an environment block of the
// caller's own (ERROR_NOT_SUPPORTED) and creation flags other than CREATE_UNICODE_ENVIRONMENT.
// Errors: ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (no such file), ERROR_ACCESS_DENIED (a
// folder or a file that may not be run), ERROR_DIRECTORY (no such current folder),
// ERROR_INVALID_PARAMETER (no program named, no start-up or process information).
ZPLAT_API BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                     LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                     LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                     DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                                     LPSTARTUPINFOW lpStartupInfo,
                                     LPPROCESS_INFORMATION lpProcessInformation);
// STILL_ACTIVE while the child runs, else its exit status.
ZPLAT_API BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
