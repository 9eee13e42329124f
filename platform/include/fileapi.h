// Files, folders and Windows paths (platform/kernel).
//
// Paths are Windows paths: drive Z: is the Linux root, C: the host state's drive_c folder, both
// separators are accepted (see zplat/paths.h). A name that does not exist exactly is matched
// case-insensitively within its folder, as Windows would. Sharing modes are checked between the
// handles of this process. The attributes READONLY, HIDDEN, SYSTEM, ARCHIVE, TEMPORARY, OFFLINE
// and NOT_CONTENT_INDEXED are kept with the file (READONLY also clears its write permissions).
#pragma once

#include "windef.h"
#include "winerror.h"
#include "handleapi.h"

// Access rights (shared with other families, hence the guards).

#define FILE_READ_DATA 0x0001
#define FILE_LIST_DIRECTORY 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_ADD_FILE 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_READ_EA 0x0008
#define FILE_WRITE_EA 0x0010
#define FILE_EXECUTE 0x0020
#define FILE_READ_ATTRIBUTES 0x0080
#define FILE_WRITE_ATTRIBUTES 0x0100
#define FILE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1FF)
#define FILE_GENERIC_READ (READ_CONTROL | FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_READ_EA | SYNCHRONIZE)
#define FILE_GENERIC_WRITE \
  (READ_CONTROL | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA | FILE_APPEND_DATA | SYNCHRONIZE)
#define FILE_GENERIC_EXECUTE (READ_CONTROL | FILE_READ_ATTRIBUTES | FILE_EXECUTE | SYNCHRONIZE)

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_SPARSE_FILE 0x00000200
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800
#define FILE_ATTRIBUTE_OFFLINE 0x00001000
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x00002000
#define FILE_ATTRIBUTE_ENCRYPTED 0x00004000

#define FILE_FLAG_WRITE_THROUGH 0x80000000
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_FLAG_POSIX_SEMANTICS 0x01000000
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

// Offsets for ReadFile and WriteFile. Handles are synchronous: with an OVERLAPPED the transfer
// happens at its offset before the call returns.
typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  union {
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    };
    PVOID Pointer;
  };
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;
static_assert(sizeof(OVERLAPPED) == 32);

typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);

// Opening and creating. CREATE_ALWAYS and OPEN_ALWAYS set ERROR_ALREADY_EXISTS when the file was
// there (and ERROR_SUCCESS when not); CREATE_NEW fails with ERROR_FILE_EXISTS. A folder opens only
// with FILE_FLAG_BACKUP_SEMANTICS. FILE_FLAG_DELETE_ON_CLOSE deletes the file when its last handle
// closes (other opens need FILE_SHARE_DELETE); a file left open at process exit stays.
ZPLAT_API HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                    LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                    DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
ZPLAT_API HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                    LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                    DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// At the end of the file ReadFile succeeds with 0 bytes read; with an OVERLAPPED offset at or
// past the end it fails with ERROR_HANDLE_EOF.
ZPLAT_API BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                               LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
ZPLAT_API BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
ZPLAT_API DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                      DWORD dwMoveMethod);
ZPLAT_API BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                       PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod);
ZPLAT_API BOOL WINAPI SetEndOfFile(HANDLE hFile);
ZPLAT_API BOOL WINAPI FlushFileBuffers(HANDLE hFile);
// What an open handle is: FILE_TYPE_DISK for a file or folder, FILE_TYPE_CHAR for a device,
// FILE_TYPE_PIPE for a pipe or socket; FILE_TYPE_UNKNOWN (with ERROR_INVALID_HANDLE) otherwise.
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003
ZPLAT_API DWORD WINAPI GetFileType(HANDLE hFile);
// Byte-range locks that hold between processes as well as between handles of one process (each
// open of a file is its own owner). A lock is released by UnlockFileEx, by closing the handle and
// when the process ends. Without LOCKFILE_FAIL_IMMEDIATELY the call waits for the range; with it a
// range held by another owner fails with ERROR_LOCK_VIOLATION. The range starts at the
// OVERLAPPED's offset.
#define LOCKFILE_FAIL_IMMEDIATELY 0x00000001
#define LOCKFILE_EXCLUSIVE_LOCK 0x00000002
ZPLAT_API BOOL WINAPI LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                                 DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped);
ZPLAT_API BOOL WINAPI UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
                                   DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped);
ZPLAT_API DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
ZPLAT_API BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
ZPLAT_API BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                                  LPFILETIME lpLastWriteTime);

// Attributes and whole files.
ZPLAT_API DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
ZPLAT_API DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
ZPLAT_API BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                           LPVOID lpFileInformation);
ZPLAT_API BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);
ZPLAT_API BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
ZPLAT_API BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
// The copy is written beside the destination and renamed into place, so that a failed copy leaves
// no partial file. A read-only or hidden destination is not overwritten (ERROR_ACCESS_DENIED).
ZPLAT_API BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
ZPLAT_API BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);

// Folders.
ZPLAT_API BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
ZPLAT_API BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName);
// Wildcards * and ? in the last component, matched without regard to case ("*.*" matches every
// name). Entries come in name order, "." and ".." included below a drive's root.
ZPLAT_API HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
ZPLAT_API BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
ZPLAT_API BOOL WINAPI FindClose(HANDLE hFindFile);

// Well-known folders, as Z: paths of the host state: temp (with a trailing backslash), windows and
// windows\system32. Strings come back as Windows returns them: the length when the buffer holds
// it with its terminator, else the size needed including the terminator.
ZPLAT_API DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// "<path>\<first three characters of prefix><hexadecimal number>.TMP". With uUnique 0 a free
// number is chosen and the file created (exclusively, empty); otherwise only the name is made.
ZPLAT_API UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                                       LPWSTR lpTempFileName);
ZPLAT_API DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer,
                                        LPWSTR* lpFilePart);
ZPLAT_API UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
ZPLAT_API UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
ZPLAT_API DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
ZPLAT_API BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName);
