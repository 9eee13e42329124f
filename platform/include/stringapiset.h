// Strings and code pages: lstr*, Char*, wsprintf*, MultiByteToWideChar, WideCharToMultiByte
// (platform/kernel).
#pragma once

#include <cstdarg>
#include <cstddef>

#include "windef.h"
#include "winerror.h"

// Code pages. CP_ACP is code page 1252 and CP_OEMCP code page 437 on this platform.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

// MultiByteToWideChar flags.
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

// WideCharToMultiByte flags.
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

ZPLAT_API int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                         LPWSTR lpWideCharStr, int cchWideChar);
ZPLAT_API int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                         LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                         LPBOOL lpUsedDefaultChar);

// Zero-terminated strings. A NULL string counts as empty; copies to or from NULL return NULL.
ZPLAT_API int WINAPI lstrlenW(LPCWSTR lpString);
ZPLAT_API LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
ZPLAT_API LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
ZPLAT_API LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
ZPLAT_API int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
ZPLAT_API int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);
ZPLAT_API int WINAPI lstrlenA(LPCSTR lpString);
ZPLAT_API LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
ZPLAT_API LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
ZPLAT_API LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2);
ZPLAT_API int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
ZPLAT_API int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

// Case mapping in place. A pointer whose high bits are zero is a single character in its low
// word: the converted character comes back in the low word of the result.
ZPLAT_API LPWSTR WINAPI CharUpperW(LPWSTR lpsz);
ZPLAT_API LPWSTR WINAPI CharLowerW(LPWSTR lpsz);
ZPLAT_API DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);
ZPLAT_API DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength);
ZPLAT_API LPSTR WINAPI CharUpperA(LPSTR lpsz);
ZPLAT_API LPSTR WINAPI CharLowerA(LPSTR lpsz);
ZPLAT_API LPWSTR WINAPI CharNextW(LPCWSTR lpsz);
ZPLAT_API LPWSTR WINAPI CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent);
ZPLAT_API LPSTR WINAPI CharNextA(LPCSTR lpsz);
ZPLAT_API LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);

// Formatting. wsprintf* write at most 1024 characters including the terminator. In the W forms %s
// is a wide string and %S an ANSI one; in the A forms the other way round; %ls / %hs are always
// wide / ANSI. _snprintf / _snwprintf write at most count characters and return -1 when the
// result (without its terminator) does not fit; a result of exactly count characters is not
// terminated.
ZPLAT_API int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
ZPLAT_API int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist);
ZPLAT_API int WINAPIV wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
ZPLAT_API int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);
ZPLAT_API int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
ZPLAT_API int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list argptr);
ZPLAT_API int _snprintf(char* buffer, size_t count, const char* format, ...);
ZPLAT_API int _vsnprintf(char* buffer, size_t count, const char* format, va_list argptr);
